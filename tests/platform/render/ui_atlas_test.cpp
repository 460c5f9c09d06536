#include <gtest/gtest.h>

#include "platform/render/ui_atlas.h"

namespace tq {
namespace {

std::shared_ptr<ImageData> Picture(int w, int h, uint8_t value = 200) {
    auto image = std::make_shared<ImageData>();
    image->width = w;
    image->height = h;
    image->rgba.assign(static_cast<size_t>(w * h * 4), value);
    return image;
}

bool Overlap(const AtlasSlot& a, const AtlasSlot& b) {
    // Slots include their one-pixel border.
    return a.page == b.page && a.x - 1 < b.x + b.width + 1 && b.x - 1 < a.x + a.width + 1 &&
           a.y - 1 < b.y + b.height + 1 && b.y - 1 < a.y + a.height + 1;
}

TEST(UiAtlas, UploadsEachPictureOncePerVersionAndForgetsFreedOnes) {
    UiAtlas atlas(256);
    atlas.TakeUploads();  // the white block and the placeholder
    auto label = Picture(40, 20);
    AtlasSlot first = atlas.Place(label);
    EXPECT_EQ(atlas.TakeUploads().size(), 1u);
    EXPECT_EQ(first.width, 40);
    EXPECT_EQ(first.height, 20);

    atlas.Sweep();
    AtlasSlot again = atlas.Place(label);
    EXPECT_TRUE(atlas.TakeUploads().empty());
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);

    label->version += 1;  // the text changed
    atlas.Place(label);
    EXPECT_EQ(atlas.TakeUploads().size(), 1u);

    EXPECT_EQ(atlas.ImageCount(), 1u);
    label.reset();
    atlas.Sweep();
    EXPECT_EQ(atlas.ImageCount(), 0u);
}

TEST(UiAtlas, ReclaimsDeadPicturesBeforeGrowingAndNeverOverlapsLiveOnes) {
    UiAtlas atlas(256, 4);
    std::vector<std::shared_ptr<ImageData>> live;
    // A typewriter: a slightly longer label every frame, the old one dropped.
    for (int frame = 0; frame < 400; ++frame) {
        atlas.Sweep();
        auto label = Picture(20 + frame % 200, 30);
        if (frame % 50 == 0) live.push_back(label);  // a few labels stay on screen
        atlas.Place(label);
        for (const auto& keep : live) atlas.Place(keep);
        atlas.TakeUploads();  // as the renderer does each frame
    }
    EXPECT_GT(atlas.RepackCount(), 0);
    EXPECT_LE(atlas.PageCount(), 2);
    for (size_t i = 0; i < live.size(); ++i) {
        AtlasSlot a = atlas.Find(live[i].get());
        EXPECT_EQ(a.width, live[i]->width);
        for (size_t j = i + 1; j < live.size(); ++j) EXPECT_FALSE(Overlap(a, atlas.Find(live[j].get())));
        EXPECT_FALSE(Overlap(a, atlas.WhiteSlot()));
    }
}

TEST(UiAtlas, PicturesHeldButNoLongerDrawnMakeRoomForTheOnesOnScreen) {
    UiAtlas atlas(256, 2);
    // Scene after scene of big pictures that something keeps alive (the asset store, the
    // text cache): each scene's two fill most of a page, and only they are drawn.
    std::vector<std::shared_ptr<ImageData>> kept;
    for (int scene = 0; scene < 6; ++scene) {
        auto a = Picture(250, 120, static_cast<uint8_t>(scene));
        auto b = Picture(250, 120, static_cast<uint8_t>(scene + 100));
        kept.push_back(a);
        kept.push_back(b);
        for (int frame = 0; frame < 3; ++frame) {
            atlas.Sweep();
            AtlasSlot sa = atlas.Place(a);
            AtlasSlot sb = atlas.Place(b);
            atlas.TakeUploads();
            SCOPED_TRACE(scene);
            EXPECT_EQ(atlas.Find(a.get()).width, 250) << "not the placeholder";
            EXPECT_EQ(atlas.Find(b.get()).width, 250);
            EXPECT_FALSE(Overlap(atlas.Find(a.get()), atlas.Find(b.get())));
            (void)sa;
            (void)sb;
        }
    }
    EXPECT_LE(atlas.PageCount(), 2);
    // An old scene's picture drawn again comes back.
    atlas.Sweep();
    atlas.Place(kept[0]);
    EXPECT_EQ(atlas.Find(kept[0].get()).width, 250);
}

TEST(UiAtlas, LargePicturesShrinkToFitAndBrokenOnesGetThePlaceholderWithOneLine) {
    UiAtlas atlas(128);
    std::vector<std::string> lines;
    atlas.report = [&](const std::string& line) { lines.push_back(line); };
    atlas.TakeUploads();
    auto wide = Picture(500, 100);
    AtlasSlot big = atlas.Place(wide);
    EXPECT_LE(big.width + 2, 128);
    EXPECT_NEAR(static_cast<double>(big.width) / big.height, 5.0, 0.2);
    auto uploads = atlas.TakeUploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].pixels->width, big.width);

    auto broken = Picture(10, 10);
    broken->rgba.resize(7);
    AtlasSlot a = atlas.Place(broken);
    atlas.Sweep();
    AtlasSlot b = atlas.Place(broken);
    EXPECT_EQ(a.width, 16);  // the checkerboard
    EXPECT_EQ(b.x, a.x);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken"), std::string::npos);
    EXPECT_TRUE(PlaceholderImage()->placeholder);
}

TEST(UiAtlas, PaddingRepeatsEdgesAndPremultiplies) {
    ImageData image;
    image.width = 2;
    image.height = 1;
    image.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
    std::vector<uint8_t> padded = PaddedPremultiplied(image);
    ASSERT_EQ(padded.size(), 4u * 3 * 4);
    const uint8_t* corner = &padded[0];       // copies the top-left pixel
    const uint8_t* right = &padded[3 * 4];    // the border right of the blue pixel
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[3], 255);
    EXPECT_EQ(right[2], 128);  // 255 * 128 / 255
    EXPECT_EQ(right[3], 128);
}

} // namespace
} // namespace tq
