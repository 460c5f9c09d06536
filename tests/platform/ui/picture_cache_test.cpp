#include <gtest/gtest.h>

#include "platform/ui/picture_cache.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

// 2x1, a white and a red pixel; and 3x2, all blue.
const std::string
    kTwoByOne("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08"
              "\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0f\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f"
              "\x08\x19\x00\x0f\xf9\x02\xfe\x2d\x47\x81\xf4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
              72);
const std::string
    kThreeByTwo("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08"
                "\x06\x00\x00\x00\x9d\x74\x66\x1a\x00\x00\x00\x10\x49\x44\x41\x54\x78\xda\x63\x60\x60\xf8\xff\x1f"
                "\x81\x91\x38\x00\x8f\x8a\x0b\xf5\x3f\xca\x35\xfd\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                73);

TEST(PictureCache, DecodesAFileOnceUntilItIsRewritten) {
    uitest::TempContent content("cache");
    content.Write("a.png", kTwoByOne);
    PictureCache cache(1 << 20);
    std::string error;
    auto first = cache.Find(content.Root() / "a.png", error);
    auto again = cache.Find(content.Root() / "a.png", error);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(cache.Decodes(), 1u);
    EXPECT_EQ(cache.HeldBytes(), 8u);

    content.Write("a.png", kThreeByTwo);
    auto changed = cache.Find(content.Root() / "a.png", error);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->width, 3);
    EXPECT_EQ(cache.Decodes(), 2u);
    EXPECT_EQ(cache.HeldBytes(), 24u) << "the old picture is no longer held";
    EXPECT_EQ(first->width, 2) << "a sprite still holding the old picture keeps it";
}

TEST(PictureCache, TheLeastRecentlyUsedLeaveWhenTheBudgetIsFull) {
    uitest::TempContent content("budget");
    for (const char* name : {"a.png", "b.png", "c.png"}) content.Write(name, kTwoByOne);
    PictureCache cache(16); // two 2x1 pictures
    std::string error;
    auto find = [&](const char* name) { return cache.Find(content.Root() / name, error); };
    find("a.png");
    find("b.png");
    find("a.png"); // a is now the more recent
    find("c.png"); // b leaves
    EXPECT_EQ(cache.Decodes(), 3u);
    EXPECT_EQ(cache.HeldBytes(), 16u);
    find("a.png");
    find("c.png");
    EXPECT_EQ(cache.Decodes(), 3u);
    find("b.png");
    EXPECT_EQ(cache.Decodes(), 4u);

    cache.SetBudget(0);
    EXPECT_EQ(cache.HeldBytes(), 0u);
    ASSERT_TRUE(find("a.png")) << "a picture larger than the budget is still decoded, only not kept";
    EXPECT_EQ(cache.HeldBytes(), 0u);
}

TEST(PictureCache, ABrokenFileIsReportedEachTimeAndReadOnceMended) {
    uitest::TempContent content("broken");
    content.Write("bad.png", "not a picture");
    PictureCache cache(1 << 20);
    for (int i = 0; i < 2; ++i) {
        std::string error;
        EXPECT_FALSE(cache.Find(content.Root() / "bad.png", error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(cache.Find(content.Root() / "missing.png", error));
    EXPECT_EQ(cache.HeldBytes(), 0u);
    content.Write("bad.png", kThreeByTwo);
    auto mended = cache.Find(content.Root() / "bad.png", error);
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->height, 2);
}

// A second runtime on the same content, as each test or run makes one, decodes nothing.
TEST(PictureCache, ANewRuntimeFindsTheScenesPicturesDecoded) {
    uitest::TempContent content("runtimes");
    content.Write("art/dot.png", kTwoByOne);
    const std::string scene = std::string(R"({ "objects": [ )") + uitest::kCanvas + R"(,
      { "id": "dot", "parent": "canvas", "components": [ { "class": "RectLayout" },
          { "class": "UiImage", "sprite": "art/dot.png" } ] } ] })";
    std::shared_ptr<const ImageData> shown[2];
    const uint64_t before = PictureCache::Shared().Decodes();
    for (auto& image : shown) {
        TestWorld world(content.Root());
        world.Load(scene);
        ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
        image = world.Find("dot")->GetComponent<UiImage>()->sprite->Image();
    }
    EXPECT_EQ(PictureCache::Shared().Decodes() - before, 1u);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[1]->width, 2);
}

} // namespace
} // namespace tq
