/*
 * Checks how decoded pictures are kept, dropped and shared. The first three tests give a
 * PictureCache of their own real files through Find, and read Decodes and HeldBytes to tell a hit
 * from a new decode. The last two load whole scenes in a TestWorld, to see when a sprite's file is
 * decoded and when a bad one is reported. The scene test that counts decodes reads the
 * process-wide PictureCache::Shared(), so it compares differences, not totals.
 */
#include <gtest/gtest.h>

#include "platform/ui/picture_cache.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

// 2x1, a red pixel and a clear one; and 3x2, all blue.
const std::string
    kTwoByOne("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08"
              "\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0f\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f"
              "\x08\x19\x00\x0f\xf9\x02\xfe\x2d\x47\x81\xf4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
              72);
// The length is passed because the bytes hold zeros: built from the bare literal, the string would
// end at the first one. Bytes and length have to change together.
const std::string
    kThreeByTwo("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08"
                "\x06\x00\x00\x00\x9d\x74\x66\x1a\x00\x00\x00\x10\x49\x44\x41\x54\x78\xda\x63\x60\x60\xf8\xff\x1f"
                "\x81\x91\x38\x00\x8f\x8a\x0b\xf5\x3f\xca\x35\xfd\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                73);

TEST(PictureCache, DecodesAFileOnceUntilItIsRewritten) {
    uitest::TempContent content("cache");
    content.Write("a.png", kTwoByOne);
    // A budget of 1 MiB is far more than these pictures need, so nothing leaves here for lack of
    // room.
    PictureCache cache(1 << 20);
    std::string error;
    auto first = cache.Find(content.Root() / "a.png", error);
    auto again = cache.Find(content.Root() / "a.png", error);
    ASSERT_TRUE(first);
    // This compares the pointers, not the pixels: the second Find has to hand out the very same
    // picture.
    EXPECT_EQ(first, again);
    EXPECT_EQ(cache.Decodes(), 1u);
    // 2 x 1 pixels at 4 bytes each.
    EXPECT_EQ(cache.HeldBytes(), 8u);

    // The same path now holds other content, and the next Find has to notice. The two pictures
    // differ in width, so the width tells which one came back.
    content.Write("a.png", kThreeByTwo);
    auto changed = cache.Find(content.Root() / "a.png", error);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->width, 3);
    EXPECT_EQ(cache.Decodes(), 2u);
    // 3 x 2 x 4 = 24. A result of 32 would mean the old picture's 8 bytes were still counted.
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
    // Four finds but three decodes, as the second find of a was a hit. That hit also made b the
    // oldest, so b had to make room when c would have brought the total to 24 bytes.
    EXPECT_EQ(cache.Decodes(), 3u);
    EXPECT_EQ(cache.HeldBytes(), 16u);
    // Both are still held, so the count stays at 3. The find of b that follows has to decode
    // again, which shows that b was the one to leave.
    find("a.png");
    find("c.png");
    EXPECT_EQ(cache.Decodes(), 3u);
    find("b.png");
    EXPECT_EQ(cache.Decodes(), 4u);

    // Lowering the budget drops what is held at once, without waiting for the next Find.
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
        // A fresh string each round, so the second failure has to fill in its own message and
        // can't pass on the first one's text.
        std::string error;
        EXPECT_FALSE(cache.Find(content.Root() / "bad.png", error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(cache.Find(content.Root() / "missing.png", error));
    EXPECT_EQ(cache.HeldBytes(), 0u);
    // This path has failed twice already. An earlier failure must not stop the new content from
    // being read.
    content.Write("bad.png", kThreeByTwo);
    auto mended = cache.Find(content.Root() / "bad.png", error);
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->height, 2);
}

// Loading a scene decodes nothing: the size comes from the file's header, the pixels
// when the picture is first drawn, and a second runtime on the same content (as each
// test or run makes one) finds them decoded.
TEST(PictureCache, PicturesAreDecodedOnceWhenFirstDrawn) {
    uitest::TempContent content("runtimes");
    content.Write("art/dot.png", kTwoByOne);
    const std::string scene = std::string(R"({ "objects": [ )") + uitest::kCanvas + R"(,
      { "id": "dot", "parent": "canvas", "components": [ { "class": "RectLayout" },
          { "class": "UiImage", "sprite": "art/dot.png", "preserveAspect": true } ] } ] })";
    // These pointers outlive the worlds of the loop, so the pictures of both rounds can be
    // compared at the end.
    std::shared_ptr<const ImageData> shown[2];
    const uint64_t before = PictureCache::Shared().Decodes();
    for (auto& image : shown) {
        const uint64_t atStart = PictureCache::Shared().Decodes();
        TestWorld world(content.Root());
        world.Load(scene);
        ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
        world.Step(3);
        // The size and the aspect are asked for before the decode count is checked: reading them
        // must not cost a decode either.
        const Sprite& sprite = *world.Find("dot")->GetComponent<UiImage>()->sprite;
        EXPECT_EQ(sprite.Width(), 2);
        EXPECT_FLOAT_EQ(sprite.Aspect(), 2.0f);
        EXPECT_EQ(PictureCache::Shared().Decodes(), atStart) << "nothing drawn yet";
        // Building the draw list is the step that needs the pixels. The first round decodes here,
        // the second finds the picture in the shared cache.
        const std::vector<UiQuad> quads =
            uitest::QuadsOf(uitest::DrawList(world), world.Find("dot")->GetComponent<UiImage>());
        ASSERT_EQ(quads.size(), 1u);
        image = quads[0].image;
        ASSERT_TRUE(image);
        // The picture is twice as wide as it is high, so a width of 100 leaves a height of 50.
        EXPECT_EQ(quads[0].size, Vec2(100, 50)) << "its shape kept in the 100x100 rectangle";
    }
    EXPECT_EQ(PictureCache::Shared().Decodes() - before, 1u);
    EXPECT_EQ(shown[0], shown[1]);
    // The clear pixel keeps its green under an alpha of 0, so colours must not be multiplied by
    // alpha on the way in.
    EXPECT_EQ((std::vector<uint8_t>(shown[1]->rgba.begin(), shown[1]->rgba.begin() + 8)),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 0}));
}

// A file that is not whole is decoded at load, so a fault is reported there as before.
TEST(PictureCache, AFileNotWholeIsReportedWhenTheSceneLoads) {
    struct Case {
        const char* name;
        std::string bytes;
        bool reported; // else the decoder reads it, as it always did
    };
    std::string flipped = kTwoByOne;
    flipped[45] = static_cast<char>(flipped[45] ^ 0x10); // inside the image data
    // The first case keeps 50 of the 72 bytes. The last one drops the 12 bytes of the closing
    // chunk and keeps 60, with the image data complete.
    const Case cases[] = {
        {"cut short", kTwoByOne.substr(0, 50), true},
        {"a flipped bit", flipped, true},
        {"not a picture", "GIF89a but not really", true},
        {"no end chunk", kTwoByOne.substr(0, kTwoByOne.size() - 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0, height = 0;
        uitest::TempContent content("whole");
        content.Write("art/bad.png", c.bytes);
        // All four files fail the whole-file check, even the one the decoder can read. Failing it
        // means the file gets decoded at load, not that it is bad; `reported` tells the two apart.
        EXPECT_FALSE(ReadWholePngSize(content.Root() / "art/bad.png", width, height));
        TestWorld world(content.Root());
        world.Load(std::string(R"({ "objects": [ )") + uitest::kCanvas + R"(,
          { "id": "bad", "parent": "canvas", "components": [ { "class": "RectLayout" },
              { "class": "UiImage", "sprite": "art/bad.png" } ] } ] })");
        EXPECT_EQ(world.Logged("picture 'art/bad.png' could not be read"), c.reported) << world.LogText();
        // A picture that can't be read leaves a placeholder in the sprite, so the object still has
        // an image to draw.
        EXPECT_EQ(world.Find("bad")->GetComponent<UiImage>()->sprite->Image()->placeholder, c.reported);
    }
    // The counterpart to the cases above: a complete file passes the check and gives its size.
    int width = 0, height = 0;
    uitest::TempContent content("whole");
    content.Write("good.png", kThreeByTwo);
    ASSERT_TRUE(ReadWholePngSize(content.Root() / "good.png", width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
}

} // namespace
} // namespace tq
