/*
 * Reads the list of generated files in the content folder, then opens what it names with the SDL
 * loaders and measures it: visible pixels for a picture, format and loudness for a sound. The
 * loaders turn both kinds into plain arrays in memory, so the tests work on numbers and never open
 * a window or a sound device. The list is read afresh in each test that needs it, and the loop
 * test goes straight to its two music files.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kGenerated = TQ_GENERATED_DIR;

// A missing list file is not reported here: the first getline fails and the result is empty.
// Callers must check for that, or a loop over the paths would pass without testing anything.
std::vector<std::string> ListedAssets() {
    std::vector<std::string> paths;
    std::ifstream in(kGenerated / "generated_assets.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) paths.push_back(line);
    return paths;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Returns null both when the file does not decode and when the conversion fails, so one check by
// the caller covers both. The picture as loaded is freed on return; the converted copy is what the
// caller owns.
Surface LoadRgba(const std::filesystem::path& file) {
    Surface loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
    if (!loaded) return Surface(nullptr, SDL_FreeSurface);
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
}

struct Wav {
    SDL_AudioSpec spec{};
    std::vector<int16_t> samples;
};

// Copies the bytes out so that SDL's buffer can be freed here. Two bytes make one sample and an
// odd last byte is dropped: 5 bytes give 2 samples. The values mean something only for 16-bit
// data, which the caller checks through spec.
bool LoadWav(const std::filesystem::path& file, Wav& out) {
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &out.spec, &buffer, &length)) return false;
    out.samples.resize(length / 2);
    std::memcpy(out.samples.data(), buffer, out.samples.size() * 2);
    SDL_FreeWAV(buffer);
    return true;
}

TEST(GeneratedContent, NamesTheScenesUseAreThere) {
    std::vector<std::string> listed = ListedAssets();
    for (const char* wanted :
         {"art/mouth.png", "art/food_apple.png", "art/food_candy.png", "art/tooth_good.png", "art/tooth_bad.png",
          "art/boy_happy.png", "art/girl_sad.png", "art/star_lit.png", "art/report_5.png", "art/map_bg.png",
          "art/title_bg.png", "art/btn_play.png", "sounds/right.wav", "sounds/wrong.wav", "sounds/win.wav",
          "sounds/music_title.wav", "sounds/music_stage.wav"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), wanted), listed.end()) << wanted;
}

// Every generated picture decodes as the game will read it and shows something; every
// sound is 16-bit mono PCM that is neither silent nor clipped.
TEST(GeneratedContent, EveryAssetExistsAndDecodes) {
    std::vector<std::string> listed = ListedAssets();
    // Stops the test when the list is missing or cut short, since the loop below would then have
    // little or nothing to fail on.
    ASSERT_GT(listed.size(), 100u) << "no list at " << (kGenerated / "generated_assets.txt");
    for (const std::string& path : listed) {
        std::filesystem::path file = kGenerated / path;
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << path << " was not generated";
        if (file.extension() == ".png") {
            Surface image = LoadRgba(file);
            ASSERT_TRUE(image) << path << ": " << IMG_GetError();
            EXPECT_GE(image->w, 16) << path;
            EXPECT_GE(image->h, 16) << path;
            const auto* pixels = static_cast<const uint8_t*>(image->pixels);
            // Rows are pitch bytes apart, which may be more than width times 4. In RGBA32 the
            // fourth byte of a pixel is alpha, hence the + 3; a pixel counts when it is more than
            // about half opaque.
            int opaque = 0;
            for (int y = 0; y < image->h; ++y)
                for (int x = 0; x < image->w; ++x) opaque += pixels[y * image->pitch + x * 4 + 3] > 128;
            // At least about one pixel in fifty must show. For a 16 by 16 picture 256 / 50 is 5,
            // so 6 pixels are enough.
            EXPECT_GT(opaque, image->w * image->h / 50) << path << " is (almost) empty";
        } else {
            ASSERT_EQ(file.extension(), ".wav") << path;
            Wav wav;
            ASSERT_TRUE(LoadWav(file, wav)) << path << ": " << SDL_GetError();
            EXPECT_EQ(wav.spec.format, AUDIO_S16LSB) << path;
            EXPECT_EQ(wav.spec.channels, 1) << path;
            EXPECT_TRUE(wav.spec.freq == 44100 || wav.spec.freq == 22050) << path;
            ASSERT_FALSE(wav.samples.empty()) << path;
            int peak = 0;
            // Widened to int before abs, because -32768 has no positive 16-bit partner. It gives a
            // peak of 32768, which fails the clipping check below just as 32767 does.
            for (int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
            EXPECT_GT(peak, 3000) << path << " is nearly silent";
            EXPECT_LT(peak, 32767) << path << " clips";
        }
    }
}

// A music loop must run on from its last sample into its first with no click: the step
// across the seam is no bigger than the steps inside the sound.
TEST(GeneratedContent, MusicLoopsJoinWithoutAClick) {
    for (const char* name : {"sounds/music_title.wav", "sounds/music_stage.wav"}) {
        Wav wav;
        ASSERT_TRUE(LoadWav(kGenerated / name, wav)) << name;
        // For mono sound this is more than one second at 44100 Hz or two at 22050. It also
        // guarantees that front and back exist below.
        ASSERT_GT(wav.samples.size(), 44100u) << name;
        // The loudest jump between neighbours sets the limit, so a busy piece may have a larger
        // seam than a quiet one.
        int inside = 0;
        for (size_t i = 1; i < wav.samples.size(); ++i)
            inside = std::max(inside, std::abs(wav.samples[i] - wav.samples[i - 1]));
        int seam = std::abs(wav.samples.front() - wav.samples.back());
        EXPECT_LE(seam, inside) << name;
    }
}

} // namespace
