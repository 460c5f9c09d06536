/*
 * Checks which font files FontLibrary picks for a family and style, in which order it falls back,
 * and what it logs when fonts are lacking. Each test builds a FontFolders tree of empty files,
 * points a library at one or both folders and compares the paths in the chain. Where messages
 * matter, a callback collects them in a vector.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/text/font_library.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// Two font folders with empty files named as Debian names them; only names are read.
struct FontFolders {
    // The folder is named after the running test, so this must be built inside a test body, where
    // GoogleTest has a current test, and tests here need different names.
    FontFolders() {
        // The name is the same on every run, so files left by an aborted run are cleared first.
        fs::remove_all(root);
        for (const char* name :
             {"first/Loma.ttf", "first/Loma-Bold.ttf", "first/Loma-Oblique.ttf", "first/NotoSansThai-Regular.ttf",
              "first/NotoSansThai-Bold.ttf", "second/NotoSans-Regular.ttf", "second/NotoSans-Italic.ttf",
              "second/Loma.ttf", "second/NotoColorEmoji.ttf", "second/readme.txt"}) {
            fs::create_directories((root / name).parent_path());
            std::ofstream(root / name) << "";
        }
    }
    ~FontFolders() { fs::remove_all(root); }
    // Gives the full path as a string, the form in which a face's file is compared.
    std::string File(const char* name) const { return (root / name).string(); }
    // One folder per test: ctest runs the tests side by side.
    fs::path root = fs::temp_directory_path() /
                    ("tq-fonts-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST(FontLibrary, ChainPairsThaiAndLatinFamiliesAndEndsWithEmoji) {
    FontFolders folders;
    // Declared before the library because the callback holds a reference to it.
    std::vector<std::string> log;
    FontLibrary library({folders.root / "first", folders.root / "second"},
                        [&](const std::string& l) { log.push_back(l); });

    auto chain = library.Chain("NotoSansThai", false, false);
    // Loma lies in both folders but appears once.
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0].file, folders.File("first/NotoSansThai-Regular.ttf"));
    EXPECT_EQ(chain[1].file, folders.File("second/NotoSans-Regular.ttf"));
    EXPECT_EQ(chain[2].file, folders.File("first/Loma.ttf")); // the first folder wins
    EXPECT_EQ(chain[3].file, folders.File("second/NotoColorEmoji.ttf"));
    EXPECT_TRUE(chain[3].emoji);

    // Names are compared without case, spaces or dashes; no name at all is Loma.
    EXPECT_EQ(library.Chain("noto sans-thai", false, false)[0].file, chain[0].file);
    EXPECT_EQ(library.Chain("", false, false)[0].file, folders.File("first/Loma.ttf"));
    // Neither the loose spelling nor the empty name counts as a missing family.
    EXPECT_TRUE(log.empty());
}

TEST(FontLibrary, FakesOnlyTheFacesAFamilyLacks) {
    FontFolders folders;
    FontLibrary library({folders.root / "first", folders.root / "second"});
    struct Case {
        const char* family;
        bool bold, italic;
        const char* file;
        bool fakeBold, fakeItalic;
    };
    // With both styles asked and no file for the pair, one real face is used and the other style
    // is faked: Loma has a bold file, so italic is faked, while NotoSans has only an italic one,
    // so bold is. Oblique serves as italic.
    const Case cases[] = {
        {"Loma", true, false, "first/Loma-Bold.ttf", false, false},
        {"Loma", false, true, "first/Loma-Oblique.ttf", false, false},
        {"Loma", true, true, "first/Loma-Bold.ttf", false, true},
        {"NotoSansThai", false, true, "first/NotoSansThai-Regular.ttf", false, true},
        {"NotoSans", true, true, "second/NotoSans-Italic.ttf", true, false},
    };
    for (const auto& c : cases) {
        FontFace face = library.Chain(c.family, c.bold, c.italic)[0];
        EXPECT_EQ(face.file, folders.File(c.file)) << c.family;
        EXPECT_EQ(face.synthesizeBold, c.fakeBold) << c.family;
        EXPECT_EQ(face.synthesizeItalic, c.fakeItalic) << c.family;
    }
}

TEST(FontLibrary, MissingFamilyIsReportedOnceAndDrawnWithLoma) {
    FontFolders folders;
    std::vector<std::string> log;
    FontLibrary library({folders.root / "first"}, [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(library.Chain("Comic Sans", false, false)[0].file, folders.File("first/Loma.ttf"));
    // The replacement keeps the requested style, and this second request for the same family adds
    // no line.
    EXPECT_EQ(library.Chain("Comic Sans", true, false)[0].file, folders.File("first/Loma-Bold.ttf"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Font 'Comic Sans' is not installed; drawing the text with Loma instead");
    // Only the first folder is searched here, and the emoji font is in the second.
    EXPECT_TRUE(library.Emoji().file.empty());

    // A new library keeps its own record of what it has reported but writes to the same log, so
    // its two lines bring the count from 1 to 3.
    FontLibrary empty({folders.root / "nowhere"}, [&](const std::string& l) { log.push_back(l); });
    EXPECT_TRUE(empty.Chain("Loma", false, false).empty());
    EXPECT_TRUE(empty.Chain("Loma", false, false).empty());
    ASSERT_EQ(log.size(), 3u); // the missing family, then no fonts at all, each once
    EXPECT_NE(log[2].find("No font files found in"), std::string::npos);
}

} // namespace
} // namespace tq
