/*
 * Checks how scene text in JSON becomes linked objects and components, and which log lines come
 * out when the text is wrong. A test hands text to TestWorld's Load, then compares the returned
 * objects and the collected log with what it expects. Tests that need files on disk fill a
 * ContentFolder first and give its root to the world. For doubtful bytes the expected result is
 * computed on the spot with Json::parse, so the loader is held to the library and not to a fixed
 * table. The template tests at the end go through the runtime's FindTemplate and Instantiate
 * instead of Load.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "platform/core/random_source.h"
#include "support/test_world.h"

namespace tq {
namespace {

// A throw-away content folder with a few files in it.
class ContentFolder {
public:
    // The random number in the folder name keeps tests that run at the same time out of each
    // other's files. The three subfolders are made here because opening an output file does not
    // create missing folders.
    ContentFolder() {
        root = std::filesystem::temp_directory_path() / ("tq-content-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "sounds");
    }
    // Deletes the whole tree. Tests declare the folder before the world, and locals are destroyed
    // in reverse order, so the files outlast the world that reads them.
    ~ContentFolder() { std::filesystem::remove_all(root); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next line runs. The path is relative to root, and its folder must already exist.
    void Write(const std::string& relative, const std::string& text) const { std::ofstream(root / relative) << text; }
    std::filesystem::path root;
};

TEST(SceneLoader, BuildsObjectsComponentsFieldsAndLinks) {
    ContentFolder content;
    // Four bytes hold no sound, yet the clip is expected to link without a log line, so this test
    // depends on the file's presence and name, not on playable content.
    content.Write("sounds/ding.wav", "RIFF");
    TestWorld world(content.root);
    // The kid uses several spellings of a value: an enum as a number (13) and as a name
    // ("Divide"), and links by object id ("root") and by component id ("label").
    auto objects = world.Load(R"({
      // comments are allowed
      "objects": [
        { "id": "root", "name": "Root", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
          "components": [ { "class": "TextLabel", "id": "label", "text": "สวัสดี" },
                          { "class": "UiImage", "color": [1, 0, 0] } ] },
        { "id": "kid", "parent": "root", "active": false, "position": [0, 0, 1],
          "components": [
            { "class": "EventActivator", "startCondition": "None", "enabled": false },
            { "class": "EventSetting", "type": 13, "math": "Divide", "target": "root", "showText": "label",
              "imageVar": "root", "audiClip": "sounds/ding.wav", "vector2Var": [3, 4], "colorVar2": [0.5, 0.5, 0.5, 0.25] } ] }
      ]
    })");
    // An empty log comes first, since a field the loader rejected would show up here with its
    // reason, before the checks below fail without one.
    EXPECT_EQ(world.LogText(), "");
    ASSERT_EQ(objects.size(), 2u);
    SceneObject& root = *objects[0];
    SceneObject& kid = *objects[1];
    EXPECT_EQ(root.name, "Root");
    // The kid has no "name" key, so its id stands in.
    EXPECT_EQ(kid.name, "kid");
    EXPECT_EQ(root.tag, "Player");
    EXPECT_EQ(kid.transform.Parent(), &root.transform);
    EXPECT_FALSE(kid.ActiveSelf());
    // The local offset (0, 0, 1) is turned by the parent's 90 degrees about y into (1, 0, 0), then
    // added to the parent's (1, 2, 3), which gives x = 2. A loader that ignored the parent's
    // rotation would give 1.
    EXPECT_NEAR(kid.transform.Position().x, 2.0f, 1e-5f);

    auto* step = kid.GetComponent<EventSetting>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->type, ParametersType::ControlVariable);
    EXPECT_EQ(step->math, IntValueSet::Divide);
    EXPECT_EQ(step->target.Get(), &root);
    // The link named a component's own id, while imageVar below named the object "root" and gets
    // the component of the field's type found on it.
    EXPECT_EQ(step->showText.Get(), root.GetComponent<TextLabel>());
    EXPECT_EQ(step->imageVar.Get(), root.GetComponent<UiImage>());
    ASSERT_TRUE(step->audiClip);
    // The clip's name is the file name without folder or extension: "sounds/ding.wav" gives
    // "ding".
    EXPECT_EQ(step->audiClip->name, "ding");
    EXPECT_EQ(step->vector2Var, Vec2(3, 4));
    EXPECT_EQ(step->colorVar2, (Color{0.5f, 0.5f, 0.5f, 0.25f}));
    EXPECT_EQ(step->floatVar, 2.0f) << "unset fields keep their class defaults";
    EXPECT_FALSE(kid.GetComponent<EventActivator>()->Enabled());
    // Only three numbers were given for the color, so alpha becomes 1.
    EXPECT_EQ(root.GetComponent<UiImage>()->color, (Color{1, 0, 0, 1}));
}

// Each fixture has one problem; it must give exactly one line naming where it is, and
// everything else in the file must still load.
struct BadContent {
    // Describes the problem in failure messages and, stripped to letters and digits, names the
    // test. Two rows must not strip to the same name, since GoogleTest needs them unique.
    const char* what;
    // JSON text pasted as it is into the component list of the object "door".
    const char* component;
    // The complete log line, compared for equality, so a change to the loader's wording has to be
    // made here too.
    const char* expectedLine;
};

class SceneLoaderErrors : public ::testing::TestWithParam<BadContent> {};

// The faulty component sits on the second object, "door", while "good" before it has nothing
// wrong. Getting both objects back shows that a bad component does not cost its owner or its
// neighbour.
TEST_P(SceneLoaderErrors, OneClearLinePerProblem) {
    const BadContent& bad = GetParam();
    TestWorld world;
    std::string text = std::string(R"({ "objects": [
        { "id": "good", "components": [ { "class": "TextLabel", "text": "ok" } ] },
        { "id": "door", "components": [ )") +
                       bad.component + R"( ] } ] })";
    auto objects = world.Load(text);
    // An ASSERT, because the next line reads element 0, which an empty log does not have.
    ASSERT_EQ(world.LogLines().size(), 1u) << bad.what << "\n" << world.LogText();
    EXPECT_EQ(world.LogLines()[0], bad.expectedLine) << bad.what;
    ASSERT_EQ(objects.size(), 2u) << bad.what;
    EXPECT_EQ(objects[0]->GetComponent<TextLabel>()->text, "ok");
}

// Rows differ in how far the loader gets before it gives up. 3000000000 is a whole number but
// exceeds 2147483647, the largest 32-bit int, so it is out of range and not of the wrong type. For
// "showText": "door" the object is found and only its TextLabel is lacking. A component without a
// class has no name to report, so its position, #0, is used. "enabled" is accepted on
// EventActivator in the first test but is no field of SoundPlayer.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderErrors,
    ::testing::Values(
        BadContent{"wrong field type", R"({ "class": "EventSetting", "intVar": "three" })",
                   "fixture: object 'door': component EventSetting: field 'intVar': expected a whole number, got text"},
        BadContent{"unknown class", R"({ "class": "Teleporter" })",
                   "fixture: object 'door': component Teleporter: unknown class 'Teleporter'"},
        BadContent{"link to a missing object", R"({ "class": "EventSetting", "target": "nowhere" })",
                   "fixture: object 'door': component EventSetting: field 'target': no object with id 'nowhere'"},
        BadContent{"missing link: the object lacks the component", R"({ "class": "EventSetting", "showText": "door" })",
                   "fixture: object 'door': component EventSetting: field 'showText': object 'door' has no TextLabel"},
        BadContent{"link of the wrong kind", R"({ "class": "EventSetting", "lightVar": "good" })",
                   "fixture: object 'door': component EventSetting: field 'lightVar': object 'good' has no Light"},
        BadContent{"unknown field", R"({ "class": "EventSetting", "florp": 1 })",
                   "fixture: object 'door': component EventSetting: field 'florp': no such field"},
        BadContent{"unknown enum name", R"({ "class": "EventSetting", "math": "Modulo" })",
                   "fixture: object 'door': component EventSetting: field 'math': unknown value 'Modulo' (known: "
                   "Equal, Plus, Minus, Multiply, Divide)"},
        BadContent{"number out of range", R"({ "class": "EventSetting", "intVar": 3000000000 })",
                   "fixture: object 'door': component EventSetting: field 'intVar': whole number out of range"},
        BadContent{"vector of the wrong size", R"({ "class": "EventSetting", "vector3Var": [1, 2] })",
                   "fixture: object 'door': component EventSetting: field 'vector3Var': expected a list of 3 numbers, "
                   "got a list"},
        BadContent{
            "missing template", R"({ "class": "EventSetting", "objectVar": "NoSuchThing" })",
            "fixture: object 'door': component EventSetting: field 'objectVar': no template named 'NoSuchThing'"},
        BadContent{"missing asset", R"({ "class": "EventSetting", "audiClip": "sounds/none.wav" })",
                   "fixture: object 'door': component EventSetting: field 'audiClip': no such file 'sounds/none.wav'"},
        BadContent{"asset outside the content folder", R"({ "class": "EventSetting", "audiClip": "/etc/passwd" })",
                   "fixture: object 'door': component EventSetting: field 'audiClip': asset path '/etc/passwd' must "
                   "stay inside the content folder"},
        BadContent{"component without a class", R"({ "type": 3 })",
                   "fixture: object 'door': component #0: expected an object with a \"class\" name"},
        BadContent{"enabled on a plain component", R"({ "class": "SoundPlayer", "enabled": false })",
                   "fixture: object 'door': component SoundPlayer: field 'enabled': no such field"}),
    [](const ::testing::TestParamInfo<BadContent>& param) {
        // GoogleTest allows only letters, digits and underscores in these names, so spaces and
        // punctuation are dropped: "wrong field type" becomes "wrongfieldtype".
        std::string name;
        for (const char* p = param.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST(SceneLoader, ObjectLevelProblems) {
    struct Case {
        const char* text;
        const char* line;
    };
    // Each text has one fault outside any component. In the loop case a is put under b first, so
    // the line falls on b, whose link would close the circle. An object that is no object has no
    // id and is named by index, #0. The last text is 15 bytes long, and the error at byte 16 means
    // the end came too early.
    const Case cases[] = {
        {R"({ "objects": [ { "id": "a" }, { "id": "a" } ] })", "fixture: object 'a': id 'a' is used twice"},
        {R"({ "objects": [ { "id": "a", "parent": "b" } ] })",
         "fixture: object 'a': field 'parent': no object with id 'b'"},
        {R"({ "objects": [ { "id": "a", "parent": "b" }, { "id": "b", "parent": "a" } ] })",
         "fixture: object 'b': field 'parent': would make a loop"},
        {R"({ "objects": [ { "id": "a", "colour": 1 } ] })", "fixture: object 'a': unknown key 'colour'"},
        {R"({ "objects": [ { "id": "a", "active": "yes" } ] })",
         "fixture: object 'a': field 'active': expected true or false, got text"},
        {R"({ "objects": [ 7 ] })", "fixture: object #0: expected an object, got a whole number"},
        {R"({ "objects": [ ], "extra": 1 })", "fixture: unknown key 'extra'"},
        {R"({ "objects": { } })", "fixture: expected an object with an \"objects\" list"},
        {R"({ "objects": [ )", "fixture: not valid JSON (byte 16)"},
    };
    for (const Case& c : cases) {
        // A new world for each case starts with an empty log, so the count of one belongs to this
        // text alone.
        TestWorld world;
        world.Load(c.text);
        ASSERT_EQ(world.LogLines().size(), 1u) << c.text << "\n" << world.LogText();
        EXPECT_EQ(world.LogLines()[0], c.line) << c.text;
    }
}

TEST(SceneLoader, GarbageNeverCrashes) {
    // Bytes and shapes no editor writes.
    const char* inputs[] = {
        "",
        "\xff\xfe",
        "null",
        "[]",
        R"({"objects":[{"components":[null,1,[],{"class":7}]}]})",
        R"({"objects":[{"id":"x","components":[{"class":"EventSetting","type":{"a":1},"target":["x"]}]}]})"};
    for (const char* text : inputs) {
        TestWorld world;
        world.Load(text);
        // Surviving is not enough: even the empty text must leave at least one line in the log.
        EXPECT_FALSE(world.LogLines().empty()) << text;
    }
}

TEST(SceneLoader, MangledCopiesOfARealSceneNeverCrash) {
    std::ifstream in(std::filesystem::path(TQ_CONTENT_DIR) / "scenes" / "EventDemo.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string, and the rounds below would then have
    // nothing to damage and prove little.
    ASSERT_FALSE(original.empty());
    // The fixed seed is there to make a failing round come back on the next run.
    RandomSource random(99);
    // Mostly characters that carry JSON structure, so that an edit tends to change the shape of
    // the text and not just a word in it.
    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', '0', '-', 'x', ' ', '\\'};
    for (int round = 0; round < 300; ++round) {
        // Each round damages a fresh copy, so edits do not pile up from one round to the next.
        std::string text = original;
        int edits = random.Range(1, 6);
        // Erasing can use up the text, and an empty one has no position left to edit.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            // Range must leave out its upper bound: the result indexes the text here and the
            // replacements below, where the size itself would be one past the last element.
            auto at = static_cast<size_t>(random.Range(0, static_cast<int>(text.size())));
            // Erase cuts its count at the end of the string, so a start near the end is fine.
            if (random.Range(0, 2) == 0) text.erase(at, static_cast<size_t>(random.Range(1, 12)));
            else text[at] = replacements[random.Range(0, static_cast<int>(sizeof replacements))];
        }
        TestWorld world;
        world.Load(text);
        world.Step(3); // whatever loaded also runs
    }
}

// The loader reads most files with a fast streaming parser and leaves the verdict on
// what is JSON, and how it reads, to the project's JSON library. Each text here is one
// the two could read differently.
TEST(SceneLoader, ReadsTextsAsTheJsonLibraryDoes) {
    struct Case {
        const char* what;
        // A std::string because one row contains a NUL byte, at which a const char* would end.
        std::string text;
        std::vector<std::string> ids;   // of the objects built, in order
        std::vector<std::string> lines; // logged
        // Optional. A row without it is judged by ids and lines alone.
        std::function<void(const std::vector<SceneObject*>&)> check = nullptr;
    };
    // The NUL row passes its length, 43, since the literal would otherwise end at the NUL. That
    // byte is number 38 and closes the comment; after a space, the j of "junk" at byte 40 is the
    // first wrong token. The surrogate is refused at its last hex digit, byte 30, and 1e400 at its
    // last digit, byte 46.
    const Case cases[] = {
        {"a byte-order mark is skipped", "\xEF\xBB\xBF{ \"objects\": [ { \"id\": \"a\" } ] }", {"a"}, {}},
        {"a lone carriage return ends a line comment",
         "{ \"objects\": [ { \"id\": \"a\" } // note\r, { \"id\": \"b\" }\n ] }",
         {"a", "b"},
         {}},
        {"a NUL byte ends a line comment, not the text",
         std::string("{ \"objects\": [ { \"id\": \"a\" } ] } // c\0 junk", 43),
         {},
         {"fixture: not valid JSON (byte 40)"}},
        {"a lone low surrogate is refused",
         R"({ "objects": [ { "id": "\uDC00" } ] })",
         {},
         {"fixture: not valid JSON (byte 30)"}},
        {"a number beyond any float is refused, not thrown",
         R"({ "objects": [ { "id": "a", "position": [1e400, 0, 0] } ] })",
         {},
         {"fixture: not valid JSON (byte 46)"}},
        {"repeated keys keep their last value, at every level",
         R"({ "objects": [ { "id": "a" } ], "objects": [ { "id": "b", "id": "c", "components": [ { "class": "Nope" } ],
              "components": [ { "class": "TextLabel", "class": "UiImage" } ] } ] })",
         {"c"},
         {},
         [](const std::vector<SceneObject*>& objects) {
             // One component, not two: the later "components" list replaces the earlier one, so
             // "Nope" is not even reported. This ASSERT leaves only the lambda, and the loop over
             // the cases goes on.
             ASSERT_EQ(objects[0]->Components().size(), 1u);
             EXPECT_EQ(objects[0]->Components()[0]->Class().name, "UiImage");
         }},
        {"keys in any order: lines still name the object by its id",
         R"({ "objects": [ { "components": [ { "florp": 1, "class": "TextLabel" } ], "id": "late" } ] })",
         {"late"},
         {"fixture: object 'late': component TextLabel: field 'florp': no such field"}},
        {"a link may point forward, to an object and a component not yet read",
         R"({ "objects": [ { "id": "a", "components": [ { "class": "EventSetting", "target": "b", "showText": "lab" } ] },
                           { "id": "b", "components": [ { "class": "TextLabel", "id": "lab" } ] } ] })",
         {"a", "b"},
         {},
         [](const std::vector<SceneObject*>& objects) {
             // When the first object is read, neither "b" nor "lab" has appeared, so links can
             // only be settled after the objects they name.
             auto* step = objects[0]->GetComponent<EventSetting>();
             EXPECT_EQ(step->target.Get(), objects[1]);
             EXPECT_EQ(step->showText.Get(), objects[1]->GetComponent<TextLabel>());
         }},
    };
    for (const Case& c : cases) {
        TestWorld world;
        auto objects = world.Load(c.text);
        std::vector<std::string> ids;
        for (SceneObject* object : objects) ids.push_back(object->FileId());
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(world.LogLines(), c.lines) << c.what;
        // The checks index into objects, so they run only when the expected ids were built. The
        // trace adds the row's name to failures inside the lambda.
        if (c.check && ids == c.ids) {
            SCOPED_TRACE(c.what);
            c.check(objects);
        }
    }
}

// Bytes around the edges of UTF-8, in an id and in a comment: the library's verdict and
// byte hold, and text that is whole arrives as it was written.
TEST(SceneLoader, JudgesUtf8AsTheJsonLibraryDoes) {
    // Whole characters and broken ones, with no verdict noted beside them, because the library
    // gives it below.
    const std::pair<const char*, std::string> sequences[] = {
        {"Thai with its marks", "\xE0\xB8\x9F\xE0\xB8\xB1\xE0\xB8\x99"},
        {"a four-byte emoji", "\xF0\x9F\xA6\xB7"},
        {"the last code point", "\xF4\x8F\xBF\xBF"},
        {"past the last code point", "\xF4\x90\x80\x80"},
        {"an overlong slash", "\xC0\xAF"},
        {"an overlong three-byte form", "\xE0\x80\xAF"},
        {"an encoded surrogate", "\xED\xA0\x80"},
        {"a lone continuation byte", "\x80"},
        {"a character cut short", "\xE0\xB8"},
        {"a byte that never starts one", "\xFF"},
        {"eight plain letters then a cut character", "abcdefgh\xE0"},
    };
    for (const auto& [what, bytes] : sequences) {
        // The same bytes are tried inside a string and inside a comment. The line break ends the
        // comment, so the object after it is still read if the bytes are accepted; its id is then
        // plain "a".
        const std::string texts[] = {
            R"({ "objects": [ { "id": "a)" + bytes + R"(" } ] })",
            "{ \"objects\": [ // " + bytes + "\n { \"id\": \"a\" } ] }",
        };
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(what) + ": " + text);
            std::string line;
            std::string id;
            try {
                // The arguments are no callback, exceptions on and comments ignored. The last must
                // stay true, or the library would refuse the comment texts for the comment itself.
                Json parsed = Json::parse(text, nullptr, true, true);
                id = parsed["objects"][0]["id"];
            } catch (const Json::parse_error& e) {
                line = "fixture: not valid JSON (byte " + std::to_string(e.byte) + ")";
            }
            TestWorld world;
            auto objects = world.Load(text);
            // An empty line means that the library accepted the text. The id it read must then
            // match the loader's byte for byte.
            if (line.empty()) {
                ASSERT_EQ(objects.size(), 1u) << world.LogText();
                EXPECT_EQ(objects[0]->FileId(), id);
                EXPECT_TRUE(world.LogLines().empty()) << world.LogText();
            } else {
                EXPECT_TRUE(objects.empty());
                EXPECT_EQ(world.LogLines(), std::vector<std::string>{line});
            }
        }
    }
}

// Far more objects than the text's size suggests, so the ids' table grows while it is
// filled: every id still finds its object, and a repeated one is still caught.
TEST(SceneLoader, ManySmallObjectsKeepTheirIdsAndParents) {
    constexpr int kCount = 4000;
    std::string text = R"({"objects":[{"id":"0"})";
    // Object i hangs under i / 2, so 7 goes under 3 and 3999 under 1999. Each parent stands
    // earlier in the text, and the tree stays shallow: 3999 is twelve steps below 0.
    for (int i = 1; i < kCount; ++i)
        text += R"(,{"id":")" + std::to_string(i) + R"(","parent":")" + std::to_string(i / 2) + R"("})";
    // Two clashes on purpose: a second object "77", and a component whose id is already an
    // object's. The latter shows that objects and components share one set of ids.
    text += R"(,{"id":"77"},{"id":"c","components":[{"class":"TextLabel","id":"3999"}]}]})";
    TestWorld world;
    auto objects = world.Load(text);
    // Both offenders are still built, hence 4000 + 2.
    ASSERT_EQ(objects.size(), kCount + 2u);
    // Starts at 1 because object 0 has no parent.
    for (int i = 1; i < kCount; ++i) {
        Transform* parent = objects[static_cast<size_t>(i)]->transform.Parent();
        ASSERT_TRUE(parent) << i;
        EXPECT_EQ(parent->Object().FileId(), std::to_string(i / 2));
    }
    EXPECT_EQ(world.LogLines(),
              (std::vector<std::string>{"fixture: object '77': id '77' is used twice",
                                        "fixture: object 'c': component TextLabel: id '3999' is used twice"}));
}

// Cut and garbled copies of a real scene: the library's verdict holds, a text that is
// not JSON gives one line with the library's byte and builds nothing, and the rest loads.
TEST(SceneLoader, TruncatedAndGarbledScenesAreJudgedAsTheJsonLibraryJudges) {
    std::ifstream in(std::filesystem::path(TQ_CONTENT_DIR) / "scenes" / "EventDemo.json");
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(original.empty());
    std::vector<std::string> texts;
    // The step grows with the cut: 0, 1, 2 and so on up to 8, then 10, 12, 14. Early cuts are
    // tried densely, later ones sparsely, so a long scene does not need one load per byte.
    for (size_t cut = 0; cut < original.size(); cut += 1 + cut / 8) texts.push_back(original.substr(0, cut));
    RandomSource random(7);
    // A char array with listed elements gets no terminator, so sizeof counts exactly the entries,
    // the '\0' included.
    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', '0', '-', 'e', '/', '*', '\\', '\r', '\0'};
    for (int round = 0; round < 150; ++round) {
        std::string text = original;
        auto at = static_cast<size_t>(random.Range(0, static_cast<int>(text.size())));
        text[at] = replacements[random.Range(0, static_cast<int>(sizeof replacements))];
        texts.push_back(text);
    }
    int refused = 0;
    for (const std::string& text : texts) {
        TestWorld world;
        auto objects = world.Load(text);
        bool isJson = true;
        // Only a beginning at first. A parse error completes it with the byte; another library
        // exception leaves it open, and the comparison below then covers just this prefix.
        std::string line = "fixture: not valid JSON (byte ";
        try {
            Json ignored = Json::parse(text, nullptr, true, true);
        } catch (const Json::parse_error& e) {
            isJson = false;
            line += std::to_string(e.byte) + ")";
        } catch (const Json::exception&) {
            isJson = false; // a number out of range: the library names no byte
        }
        if (!isJson) {
            ++refused;
            EXPECT_TRUE(objects.empty());
            ASSERT_EQ(world.LogLines().size(), 1u) << world.LogText();
            EXPECT_EQ(world.LogLines()[0].substr(0, line.size()), line);
        } else {
            // The log may hold other lines here: an edit inside a key or a value can leave valid
            // JSON that names an unknown field.
            EXPECT_FALSE(world.Logged("not valid JSON")) << world.LogText();
        }
    }
    // Without this the loop could pass while hardly ever reaching the branch for refused texts.
    EXPECT_GT(refused, 50) << "the cuts and edits should mostly break the text";
}

TEST(Templates, InstantiateClonesAndRemapsInternalLinks) {
    ContentFolder content;
    content.Write("templates/Lamp.json", R"({ "objects": [
        { "id": "lamp", "tag": "Lamp", "components": [
            { "class": "EventActivator", "startCondition": "None" },
            { "class": "EventSetting", "type": "SendMessage", "target": "bulb", "msgString": "Glow" } ] },
        { "id": "bulb", "parent": "lamp", "position": [0, 1, 0], "components": [ { "class": "Light", "intensity": 2 } ] }
    ] })");
    content.Write("templates/Broken.json",
                  R"({ "objects": [ { "id": "b", "components": [ { "class": "Nope" } ] } ] })");
    TestWorld world(content.root);
    std::string error;
    auto lamp = world.runtime.FindTemplate("Lamp", error);
    ASSERT_TRUE(lamp) << error;

    // Two copies at different places, so that a link leading into the wrong copy can be told from
    // a right one.
    SceneObject* a = world.runtime.Instantiate(*lamp, {5, 0, 0}, IdentityQuat());
    SceneObject* b = world.runtime.Instantiate(*lamp, {-5, 0, 0}, IdentityQuat());
    ASSERT_TRUE(a && b);
    auto* stepA = a->GetComponent<EventSetting>();
    SceneObject& bulbA = a->transform.Children().at(0)->Object();
    EXPECT_EQ(stepA->target.Get(), &bulbA) << "links inside the template point at the copy";
    EXPECT_NE(stepA->target.Get(), b->GetComponent<EventSetting>()->target.Get());
    // The bulb sits at (0, 1, 0) under a lamp placed at (5, 0, 0), so its world position is (5, 1,
    // 0).
    EXPECT_NEAR(bulbA.transform.Position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(bulbA.transform.Position().y, 1.0f, 1e-5f);
    bulbA.GetComponent<Light>()->intensity = 9;
    EXPECT_EQ(lamp->objects[1]->GetComponent<Light>()->intensity, 2.0f) << "the template itself is untouched";
    // The tag search finds the first copy, neither the later one nor the template's own object,
    // which carries the same tag.
    EXPECT_EQ(world.runtime.FindWithTag("Lamp"), a);

    // A broken template still loads what it can, with one line.
    auto broken = world.runtime.FindTemplate("Broken", error);
    ASSERT_TRUE(broken);
    // Lines about a template begin with its path, where scene text loaded by Load has "fixture".
    // Comparing the whole log also shows that Lamp was read without complaint.
    EXPECT_EQ(world.LogLines(),
              std::vector<std::string>{"templates/Broken.json: object 'b': component Nope: unknown class 'Nope'"});
}

TEST(Templates, ATemplateThatContainsItselfIsRefused) {
    ContentFolder content;
    content.Write("templates/Loop.json", R"({ "objects": [
        { "id": "x", "components": [ { "class": "EventSetting", "objectVar": "Loop" } ] } ] })");
    TestWorld world(content.root);
    std::string error;
    auto loop = world.runtime.FindTemplate("Loop", error);
    // The refusal concerns the field only: the template itself is still returned.
    ASSERT_TRUE(loop);
    EXPECT_TRUE(world.Logged("field 'objectVar': template 'Loop' contains itself")) << world.LogText();
}

} // namespace
} // namespace tq
