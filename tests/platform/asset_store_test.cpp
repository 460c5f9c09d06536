/*
 * Checks how AssetStore turns an asset path into a file: the content folder is tried before the
 * generated one, and paths leading out of them are refused. Folders builds both on disk for the
 * test to compare against.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/asset.h"

namespace tq {
namespace {

// The process id in the name keeps parallel runs apart. base has to be declared first, because the
// other two paths are built from it.
struct Folders {
    std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("tq-asset-store-" + std::to_string(getpid()));
    std::filesystem::path content = base / "content";
    std::filesystem::path generated = base / "generated";
    Folders() {
        // Clears what an aborted run with the same process id may have left.
        std::filesystem::remove_all(base);
        for (const char* file : {"art/hand.png", "sounds/both.wav"}) Put(content / file);
        for (const char* file : {"art/made.png", "sounds/both.wav", "secret.txt"}) Put(generated / file);
    }
    ~Folders() { std::filesystem::remove_all(base); }
    static void Put(const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
};

TEST(AssetStore, ContentFolderFirstThenGeneratedFolder) {
    Folders f;
    AssetStore store(f.content, f.generated);
    auto make = [] { return std::make_shared<Asset>(); };
    struct Case {
        const char* path;
        std::filesystem::path file; // empty: not found
    } cases[] = {
        {"art/hand.png", f.content / "art/hand.png"},
        {"art/made.png", f.generated / "art/made.png"},
        {"sounds/both.wav", f.content / "sounds/both.wav"}, // an edited copy in content wins
        {"art/none.png", {}},
        {"../generated/secret.txt", {}}, // the fallback does not open a way out
        {"/etc/passwd", {}},
    };
    // The two paths leading out name files that can really exist: secret.txt is created above, and
    // joining an absolute path to a folder with std::filesystem drops the folder. A plain
    // existence test would therefore let them through.
    for (const Case& c : cases) {
        std::string error;
        auto asset = store.Find(c.path, make, error);
        if (c.file.empty()) {
            EXPECT_EQ(asset, nullptr) << c.path;
            EXPECT_NE(error, "") << c.path;
        } else {
            ASSERT_NE(asset, nullptr) << c.path << ": " << error;
            EXPECT_EQ(asset->file, c.file) << c.path;
            EXPECT_EQ(asset->path, c.path);
        }
    }
    std::string error;
    store.Find("art/none.png", make, error);
    EXPECT_EQ(error, "no such file 'art/none.png'");

    // Without a generated folder only the content folder counts.
    AssetStore plain(f.content);
    EXPECT_EQ(plain.Find("art/made.png", make, error), nullptr);
    EXPECT_EQ(plain.Locate("art/hand.png"), f.content / "art/hand.png");
    // Locate reports a refusal as an empty path.
    EXPECT_EQ(plain.Locate("../x"), std::filesystem::path());
}

} // namespace
} // namespace tq
