/*
 * Runs the SVG, emoji and sound tools on small inputs in scratch folders and checks their exit
 * codes, error text and the files they leave. ReadPicture turns a written picture into plain RGBA
 * bytes, so that single pixels can be compared. The recipe reader and the renderer are also called
 * directly, where note numbers and sample counts can be checked exactly. Several tests put good
 * entries beside bad ones, because a faulty entry must be reported without losing the others.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "synth/sound_recipe.h"
#include "synth/synth.h"
#include "tools/tool_run.h"

namespace tq {
namespace {

using test::RunTool;
using test::ScratchDir;
using Rgba = std::array<int, 4>;

// Pixels row by row from the top without padding, four bytes each in the order red, green, blue,
// alpha.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The range is not checked, so x and y must lie inside the picture. In a picture 4 wide, (1,
    // 1) starts at byte (1 * 4 + 1) * 4 = 20.
    Rgba At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Returns false, with out untouched, when the file cannot be loaded or converted. The conversion
// gives one byte order whatever format the file was stored in.
bool ReadPicture(const std::filesystem::path& file, Picture& out) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    // Copied row by row, since a surface's pitch may be larger than its width * 4 bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

// Allows a difference of 2 for rounding: an opacity of 0.5 is 127.5 of 255 and may come out as 127
// or 128.
void ExpectNear(const Rgba& got, const Rgba& want, const std::string& what) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 2) << what << " channel " << c;
}

// Half-transparent red, opaque blue, quarter-transparent green and a hidden white part,
// each one pixel wide: catches premultiplied output, swapped channels and lost variants.
const char* kFixture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2" viewBox="0 0 4 2">
  <style>.opt { display: none; }</style>
  <rect x="0" width="1" height="2" fill="#ff0000" fill-opacity="0.5"/>
  <rect x="1" width="1" height="2" fill="#0000ff"/>
  <rect x="2" width="1" height="2" fill="#00ff00" fill-opacity="0.25"/>
  <rect id="extra" class="opt" x="3" width="1" height="2" fill="#ffffff"/>
</svg>)";

TEST(SvgRender, WritesStraightAlphaRgbaWithVariants) {
    ScratchDir dir("tq-svg-render");
    auto svg = dir.Write("fixture.svg", kFixture);
    // Straight alpha keeps colour at full strength: half-transparent red is 255, 0, 0, 128, where
    // premultiplied output would have about 128 in red too. A silhouette turns the colours black
    // but must keep each part's alpha.
    struct Case {
        std::vector<std::string> options;
        int width, height;
        Rgba red, blue, green, extra;
    } cases[] = {
        {{}, 4, 2, {255, 0, 0, 128}, {0, 0, 255, 255}, {0, 255, 0, 64}, {0, 0, 0, 0}},
        {{"--show", "extra"}, 4, 2, {255, 0, 0, 128}, {0, 0, 255, 255}, {0, 255, 0, 64}, {255, 255, 255, 255}},
        {{"--silhouette"}, 4, 2, {0, 0, 0, 128}, {0, 0, 0, 255}, {0, 0, 0, 64}, {0, 0, 0, 0}},
        {{"--size", "8x4"}, 8, 4, {255, 0, 0, 128}, {0, 0, 255, 255}, {0, 255, 0, 64}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::string label = c.options.empty() ? "plain" : c.options[0];
        std::vector<std::string> args = {svg.string(), (dir.path / "out.png").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto result = RunTool(TQ_SVG_RENDER_BIN, args, dir.path);
        ASSERT_EQ(result.exitCode, 0) << label << ": " << result.errors;
        Picture picture;
        ASSERT_TRUE(ReadPicture(dir.path / "out.png", picture)) << label;
        ASSERT_EQ(picture.width, c.width) << label;
        ASSERT_EQ(picture.height, c.height) << label;
        // One fixture unit in pixels: 1 at width 4, 2 at width 8. The four parts then start at 0,
        // step, 2 * step and 3 * step.
        int step = c.width / 4;
        ExpectNear(picture.At(0, 0), c.red, label + " red");
        ExpectNear(picture.At(step, 0), c.blue, label + " blue");
        ExpectNear(picture.At(2 * step, 0), c.green, label + " green");
        // For a hidden part only the alpha counts; the colour of a fully transparent pixel is not
        // compared.
        if (c.extra[3] > 0) ExpectNear(picture.At(3 * step, 0), c.extra, label + " extra");
        else EXPECT_EQ(picture.At(3 * step, 0)[3], 0) << label << " extra should stay hidden";
    }
}

TEST(SvgRender, FailsWithALineNamingTheFile) {
    ScratchDir dir("tq-svg-render-bad");
    // Ends inside the opening tag, so it cannot be parsed.
    auto broken = dir.Write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"");
    // Well formed, but the root has no width, height or viewBox to take a picture size from.
    auto sizeless =
        dir.Write("sizeless.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\" height=\"1\"/></svg>");
    auto good = dir.Write("good.svg", kFixture);
    std::string out = (dir.path / "out.png").string();
    // Each case breaks one thing and names the words the error must contain. In the last one
    // good.svg is a file, so it cannot serve as the folder of x.png and the write has to fail.
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{(dir.path / "missing.svg").string(), out}, "missing.svg"},
        {{broken.string(), out}, "broken.svg"},
        {{sizeless.string(), out}, "width and height"},
        {{good.string(), out, "--size", "0x9"}, "--size"},
        {{good.string(), out, "--colour"}, "unknown option"},
        {{good.string(), (dir.path / "good.svg" / "x.png").string()}, "cannot write"},
    };
    for (const Case& c : cases) {
        auto result = RunTool(TQ_SVG_RENDER_BIN, c.args, dir.path);
        EXPECT_EQ(result.exitCode, 1) << c.mentions;
        EXPECT_NE(result.errors.find(c.mentions), std::string::npos) << result.errors;
    }
}

TEST(EmojiRender, RendersListedPicturesAndReportsBadLines) {
    ScratchDir dir("tq-emoji-render");
    auto list = dir.Write("list.txt", "# comment line\n"
                                      "apple U+1F34E\n"
                                      "small_heart U+2764 U+FE0F 64   # a size and a comment\n"
                                      "letter U+0041\n"
                                      "broken U+ZZZZ\n"
                                      "Upper U+1F34E\n"
                                      "nothing\n");
    // The exit code is 1 because of the bad lines, yet the good pictures must still be written, as
    // the checks below show.
    auto result = RunTool(TQ_EMOJI_RENDER_BIN, {TQ_EMOJI_FONT, list.string(), dir.path.string()}, dir.path);
    EXPECT_EQ(result.exitCode, 1);
    for (const char* line : {"list.txt:4: the font has no picture for 'letter'", "list.txt:5: 'U+ZZZZ'",
                             "list.txt:6: picture name 'Upper'", "list.txt:7: 'nothing' lists no code point"})
        EXPECT_NE(result.errors.find(line), std::string::npos) << line << "\n" << result.errors;

    Picture apple, heart;
    ASSERT_TRUE(ReadPicture(dir.path / "apple.png", apple));
    EXPECT_EQ(apple.width, 128);
    EXPECT_EQ(apple.height, 128);
    // Colour survived: the apple is mostly red, not a white mask.
    Rgba middle = apple.At(64, 72);
    EXPECT_GT(middle[0], 150);
    EXPECT_LT(middle[2], 120);
    EXPECT_EQ(middle[3], 255);
    ASSERT_TRUE(ReadPicture(dir.path / "small_heart.png", heart));
    EXPECT_EQ(heart.width, 64);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "letter.png"));
}

// The number is (octave + 1) * 12 plus the semitone above C: A4 is 5 * 12 + 9 = 69 and Bb3 is 4 *
// 12 + 10 = 58. Octaves run from 0 to 8 as a single digit, the letter must be a capital from A to
// G, and anything else gives -1.
TEST(SoundRecipe, NoteNames) {
    struct Case {
        const char* text;
        int note;
    } cases[] = {{"A4", 69}, {"C4", 60}, {"F#5", 78}, {"Bb3", 58}, {"C0", 12}, {"B8", 119},
                 {"H4", -1}, {"C", -1},  {"C#", -1},  {"C9", -1},  {"c4", -1}, {"C44", -1}};
    for (const Case& c : cases) EXPECT_EQ(tools::NoteNumber(c.text), c.note) << c.text;
}

// Ten of the eleven sounds have one fault each, and each must be reported with its name, plus the
// layer or track where the fault lies in one. Only "good" may come back as a recipe. In "long", a
// note of 3 beats overruns a loop of 2.
TEST(SoundRecipe, ProblemsNameTheSoundAndPart) {
    auto file = nlohmann::json::parse(R"({ "sounds": {
        "good":   { "layers": [ { "wave": "sine", "length": 0.1 } ] },
        "wave":   { "layers": [ { "wave": "kazoo" } ] },
        "note":   { "tracks": [ { "notes": "C4 X9" } ] },
        "length": { "tracks": [ { "notes": "C4/0" } ] },
        "loop":   { "loop": true, "tracks": [ { "notes": "C4" } ] },
        "long":   { "loop": true, "beats": 2, "tracks": [ { "notes": "C4/3" } ] },
        "typo":   { "layers": [ { "lenght": 1 } ] },
        "range":  { "layers": [ { "volume": 9 } ] },
        "empty":  { },
        "drum":   { "tracks": [ { "drum": "cowbell", "notes": "x" } ] },
        "Bad Name": { "layers": [ { "length": 0.1 } ] }
    } })");
    std::vector<std::string> errors;
    auto recipes = tools::ReadRecipes(file, errors);
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_EQ(recipes[0].name, "good");
    std::string all;
    // Joined into one text, so the checks do not depend on the order of the errors.
    for (const auto& e : errors) all += e + "\n";
    for (const char* line :
         {"sound 'wave': layer 0: 'wave' must be one of", "sound 'note': track 0: 'X9' is not a note",
          "sound 'length': track 0: note 'C4/0' has a bad length", "sound 'loop': a loop needs 'beats'",
          "sound 'long': its notes run past 'beats'", "sound 'typo': layer 0: unknown key 'lenght'",
          "sound 'range': layer 0: 'volume' must lie", "sound 'empty': has neither layers nor notes",
          "sound 'drum': track 0: 'drum' must be", "sound 'Bad Name': a name may hold only"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
}

TEST(SoundRecipe, LoopTailsWrapToTheStartAndPeakIsScaled) {
    // One beat of 0.5 s; a note starts half way and (gate 2) sounds for a whole beat, so
    // its second half belongs at the start of the loop.
    auto file = nlohmann::json::parse(R"({ "rate": 22050, "sounds": {
        "loop": { "loop": true, "tempo": 120, "beats": 1, "peak": 0.5,
                  "tracks": [ { "wave": "sine", "attack": 0, "release": 0, "gate": 2, "notes": "-/0.5 A4/0.5" } ] },
        "once": { "tempo": 120, "peak": 0.5,
                  "tracks": [ { "wave": "sine", "attack": 0, "release": 0, "gate": 2, "notes": "-/0.5 A4/0.5" } ] }
    } })");
    std::vector<std::string> errors;
    auto recipes = tools::ReadRecipes(file, errors);
    // errors[0] is evaluated only when the assertion fails, and then the list is not empty.
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(recipes.size(), 2u);
    // Picked by name, so the test does not rely on the order in which ReadRecipes returns them.
    const tools::Recipe& loop = recipes[0].name == "loop" ? recipes[0] : recipes[1];
    const tools::Recipe& once = recipes[0].name == "loop" ? recipes[1] : recipes[0];

    std::vector<float> looped = tools::Render(loop);
    // At tempo 120 a beat lasts 0.5 s, and 0.5 * 22050 = 11025 samples.
    ASSERT_EQ(looped.size(), 11025u); // exactly one beat
    float loudest = 0, early = 0;
    for (float s : looped) loudest = std::max(loudest, std::abs(s));
    // The note starts at sample 5512 or so and lasts 11025, so its second half fills the start of
    // the loop. These first 2000 samples would be silent if the tail were cut off.
    for (size_t i = 0; i < 2000; ++i) early = std::max(early, std::abs(looped[i]));
    EXPECT_NEAR(loudest, 0.5f, 1e-4f);
    EXPECT_GT(early, 0.4f) << "the tail did not wrap round";
    // The end must run on into the start without a click. A4 is 440 Hz, so at peak 0.5
    // neighbouring samples differ by at most 0.5 * 2 * pi * 440 / 22050, about 0.063.
    EXPECT_LE(std::abs(looped.front() - looped.back()), 0.08f); // one step of the sine

    std::vector<float> single = tools::Render(once);
    // Half a beat of rest and one beat of sound make 1.5 * 11025 = 16537.5 samples, rounded up.
    EXPECT_EQ(single.size(), 16538u); // 1.5 beats, nothing cut
    // Without a loop nothing wraps, so the opening rest stays exactly zero.
    for (size_t i = 0; i < 2000; ++i) EXPECT_EQ(single[i], 0.0f);
}

// One bad recipe makes the exit code 1, but beep.wav must still be written and oops.wav must not.
TEST(SoundSynth, WritesGoodSoundsAndFailsOnBadOnes) {
    ScratchDir dir("tq-sound-synth");
    auto recipes = dir.Write("sounds.json", R"({ "sounds": {
        "beep": { "layers": [ { "wave": "square", "from": 880, "length": 0.05 } ] },
        "oops": { "tracks": [ { "notes": "Q1" } ] } } })");
    auto result = RunTool(TQ_SOUND_SYNTH_BIN, {recipes.string(), dir.path.string()}, dir.path);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("sound 'oops': track 0: 'Q1' is not a note"), std::string::npos) << result.errors;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    ASSERT_TRUE(SDL_LoadWAV((dir.path / "beep.wav").c_str(), &spec, &buffer, &length)) << SDL_GetError();
    EXPECT_EQ(spec.freq, 44100);
    // SDL gives the length in bytes: 0.05 s * 44100 = 2205 samples of two bytes each.
    EXPECT_EQ(length, 2205u * 2);
    SDL_FreeWAV(buffer);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "oops.wav"));

    // Cut off after the key, so the whole file is refused before any sound is read.
    auto notJson = dir.Write("broken.json", "{ \"sounds\": ");
    result = RunTool(TQ_SOUND_SYNTH_BIN, {notJson.string(), dir.path.string()}, dir.path);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("not valid JSON"), std::string::npos) << result.errors;
}

} // namespace
} // namespace tq
