/*
 * Hands lists of coloured or textured rectangles straight to the renderer and reads the pixels
 * back, with no runtime or widgets between. The quads are drawn in list order over a plain
 * background, so a mask must come before what it cuts and later quads cover earlier ones. Besides
 * colours, the tests watch the renderer's counts of draw calls and uploads and the problems the
 * harness collects.
 */
#include <gtest/gtest.h>

#include <map>

#include "thai_label.h"
#include "window_harness.h"

namespace tq::testing {
namespace {

constexpr Rgb kBlue{0, 0, 255}, kRed{255, 0, 0}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

SceneView Background(Color c) {
    SceneView view;
    view.background = c;
    return view;
}

// Position is the top left corner in window pixels with y down, the same system the harness reads
// pixels in.
UiQuad Rect(float x, float y, float w, float h, Color color) {
    UiQuad q;
    q.position = {x, y};
    q.size = {w, h};
    q.color = color;
    return q;
}

// A square, fully opaque picture of one colour. Each call makes a new image object, which matters
// where the tests count uploads.
std::shared_ptr<ImageData> Solid(int size, uint8_t r, uint8_t g, uint8_t b) {
    auto image = std::make_shared<ImageData>();
    image->width = image->height = size;
    for (int i = 0; i < size * size; ++i) image->rgba.insert(image->rgba.end(), {r, g, b, 255});
    return image;
}

class UiInWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(harness.Ready()) << harness.Error(); }
    WindowHarness harness;
};

TEST_F(UiInWindow, CutOutShowsTheBackgroundInsideTheMaskOnly) {
    UiDrawList list;
    UiQuad mask = Rect(100, 80, 120, 80, {1, 1, 1, 1});
    mask.clearStencil = true;
    mask.stencil = {1, 8, StencilOp::Replace, 255, 255, false}; // writes the hole, shows nothing
    // Must stand before the overlay: the hole has to be in the stencil by the time the overlay is
    // tested against it.
    list.quads.push_back(mask);
    UiQuad overlay = Rect(0, 0, 320, 240, {1, 0, 0, 1});
    overlay.stencil = {1, 6, StencilOp::Keep, 255, 255, true}; // everywhere but the hole
    list.quads.push_back(overlay);
    harness.Draw(Background({0, 0, 1, 1}), list);

    // The mask covers x 100 to 219 and y 80 to 159. The points at (102, 82) and (217, 157) lie
    // just inside two opposite corners, while (97, 120) and (160, 163) lie just outside, so a hole
    // shifted by a few pixels is noticed.
    EXPECT_TRUE(Near(harness.At(160, 120), kBlue));
    EXPECT_TRUE(Near(harness.At(102, 82), kBlue));
    EXPECT_TRUE(Near(harness.At(217, 157), kBlue));
    EXPECT_TRUE(Near(harness.At(20, 20), kRed));
    EXPECT_TRUE(Near(harness.At(97, 120), kRed));
    EXPECT_TRUE(Near(harness.At(160, 163), kRed));

    // The next frame clears the stencil first: a canvas without a mask is all red.
    UiDrawList plain;
    UiQuad cover = Rect(0, 0, 320, 240, {1, 0, 0, 1});
    cover.clearStencil = true;
    // Uses the overlay's own stencil rule, so a hole left from the last frame would still be blue
    // here.
    cover.stencil = overlay.stencil;
    plain.quads.push_back(cover);
    harness.Draw(Background({0, 0, 1, 1}), plain);
    EXPECT_TRUE(Near(harness.At(160, 120), kRed));
}

TEST_F(UiInWindow, HalfFilledImagesCoverHalfTheirRectangle) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        Vec2 filled, empty; // points in the rectangle, x right and y up, 0..1
    };
    // Each row names a point that must be covered at half fill and one that must not. Changing the
    // origin or the direction swaps the two points, so a fill running the wrong way fails.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {FillMethod::Horizontal, 1, true, {0.75f, 0.5f}, {0.25f, 0.5f}},
        {FillMethod::Vertical, 0, true, {0.5f, 0.25f}, {0.5f, 0.75f}},
        {FillMethod::Vertical, 1, true, {0.5f, 0.75f}, {0.5f, 0.25f}},
        {FillMethod::Radial360, 0, true, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {FillMethod::Radial360, 0, false, {0.75f, 0.5f}, {0.25f, 0.5f}},
        {FillMethod::Radial180, 0, true, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {FillMethod::Radial90, 0, true, {0.2f, 0.8f}, {0.8f, 0.2f}},
    };
    // The sides differ in length, so a mix-up of width and height would show.
    const float x0 = 40, y0 = 40, w = 240, h = 160;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                          << (c.clockwise ? " clockwise" : " counter-clockwise"));
        UiDrawList list;
        UiQuad q = Rect(x0, y0, w, h, {1, 1, 1, 1});
        q.image = Solid(8, 255, 255, 255);
        q.filled = true;
        q.fillMethod = c.method;
        q.fillOrigin = c.origin;
        q.fillClockwise = c.clockwise;
        q.fillAmount = 0.5f;
        list.quads.push_back(q);
        harness.Draw(Background({0, 0, 0, 1}), list);
        // Turns the y-up fractions into y-down pixels: (0.5, 0.25) becomes x = 40 + 120 = 160 and
        // y = 40 + 0.75 * 160 = 160, in the lower half of the picture.
        auto at = [&](Vec2 p) {
            return harness.At(static_cast<int>(x0 + p.x * w), static_cast<int>(y0 + (1 - p.y) * h));
        };
        EXPECT_TRUE(Near(at(c.filled), kWhite));
        EXPECT_TRUE(Near(at(c.empty), kBlack));
        // Two points cannot prove the amount, so the lit pixels are counted too. Half of 240 by
        // 160 is 19200 pixels, and the tolerance of 0.02 allows 768 either way.
        int lit = 0;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y0 + h); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x0 + w); ++x) lit += harness.At(x, y).r > 127;
        EXPECT_NEAR(static_cast<double>(lit) / (w * h), 0.5, 0.02);
        EXPECT_TRUE(Near(harness.At(20, 20), kBlack)); // nothing outside the rectangle
    }
}

TEST_F(UiInWindow, ThaiLabelPixelsLieInsideTheLabelAndNothingIsCutOff) {
    auto label = RenderThaiLabel("แปรงฟันทุกวัน น้ำใส ปู่ชี้", 26);
    ASSERT_TRUE(label);
    UiDrawList list;
    // The quad has the label's exact pixel size, so the text is not scaled. Black tint on a white
    // page turns the white letters dark.
    UiQuad q = Rect(20, 100, static_cast<float>(label->width), static_cast<float>(label->height), {0, 0, 0, 1});
    q.image = label;
    list.quads.push_back(q);
    harness.Draw(Background({1, 1, 1, 1}), list);

    int inside = 0, outside = 0, topRows = 0, bottomRows = 0;
    for (int y = 0; y < harness.height; ++y)
        for (int x = 0; x < harness.width; ++x) {
            bool dark = harness.At(x, y).r < 128;
            // Sorts each dark pixel by whether it lies in the label's rectangle. The top and
            // bottom quarters are counted again on their own, since that is where marks would be
            // lost.
            bool in = x >= 20 && x < 20 + label->width && y >= 100 && y < 100 + label->height;
            (in ? inside : outside) += dark;
            if (in && dark && y < 100 + label->height / 4) ++topRows;
            if (in && dark && y >= 100 + label->height * 3 / 4) ++bottomRows;
        }
    // About one pixel in fifty must be dark, which an empty label would not reach.
    EXPECT_GT(inside, label->width * label->height / 50);
    EXPECT_EQ(outside, 0);
    // Marks above (ี ้ ่) and below (ุ ู) the line are drawn, not clipped.
    EXPECT_GT(topRows, 10);
    EXPECT_GT(bottomRows, 5);
}

TEST_F(UiInWindow, FiveHundredSpritesAndAHundredLabelsTakeFewDrawCallsAndUnchangedLabelsUploadOnce) {
    std::vector<std::shared_ptr<ImageData>> sprites;
    // Ten different colours: red climbs from 0 to 225 while blue falls from 255 to 30.
    for (int i = 0; i < 10; ++i)
        sprites.push_back(Solid(48, static_cast<uint8_t>(25 * i), 128, static_cast<uint8_t>(255 - 25 * i)));
    std::vector<std::shared_ptr<ImageData>> labels;
    for (int i = 0; i < 100; ++i) labels.push_back(RenderThaiLabel("คะแนน " + std::to_string(i), 16));
    UiDrawList list;
    for (int i = 0; i < 500; ++i) {
        // 25 columns and 20 rows of 12 pixels. The last sprite, 499, is in column 24 and row 19,
        // at (288, 228), so the grid fills 300 by 240.
        UiQuad q = Rect(static_cast<float>(i % 25) * 12, static_cast<float>(i / 25) * 12, 12, 12, {1, 1, 1, 1});
        // Neighbours use different pictures, so drawing one picture at a time would need hundreds
        // of calls.
        q.image = sprites[static_cast<size_t>(i) % sprites.size()];
        list.quads.push_back(q);
        if (i % 5 == 4) { // labels between the sprites, as on a real canvas
            // i = 4 takes label 0 and i = 499 takes label 99, so each label is used once.
            const auto& label = labels[static_cast<size_t>(i / 5)];
            UiQuad t = Rect(q.position.x, q.position.y, static_cast<float>(label->width) / 2,
                            static_cast<float>(label->height) / 2, {0, 0, 0, 1});
            t.image = label;
            list.quads.push_back(t);
        }
    }
    // Set on the first quad alone, so the stencil is cleared at the start of the list.
    list.quads.front().clearStencil = true;
    harness.Draw(Background({1, 1, 1, 1}), list);
    EXPECT_LE(harness.DrawCalls(), 10);
    // The list holds 110 different images, 10 sprites and 100 labels. More than 100 uploads shows
    // that the first frame really did the work the second is meant to save.
    EXPECT_GT(harness.renderer.LastFrame().uploads, 100);
    // The same list with the same image objects: nothing has changed, so no picture may be sent
    // again.
    harness.Draw(Background({1, 1, 1, 1}), list);
    EXPECT_LE(harness.DrawCalls(), 10);
    EXPECT_EQ(harness.renderer.LastFrame().uploads, 0);
}

TEST_F(UiInWindow, BrokenPictureDrawsThePlaceholderAndSaysSoOnce) {
    auto broken = std::make_shared<ImageData>();
    broken->width = broken->height = 10;
    // A 10 by 10 picture needs 400 bytes; 12 are enough for three pixels. The renderer has to
    // notice this from the sizes before it reads the data.
    broken->rgba.assign(12, 255); // far too few bytes
    UiDrawList list;
    UiQuad q = Rect(0, 0, 320, 240, {1, 1, 1, 1});
    q.image = broken;
    list.quads.push_back(q);
    harness.Draw(Background({1, 1, 1, 1}), list);
    // The second frame shows whether the problem is reported again; one report is expected for
    // both.
    harness.Draw(Background({1, 1, 1, 1}), list);
    std::map<bool, int> seen; // magenta or black squares
    // Steps of 37 and 41 give 7 rows of 8 points. Spread like this they fall on both colours of
    // the placeholder, and more than 3 of each are wanted.
    for (int y = 10; y < 240; y += 37)
        for (int x = 10; x < 320; x += 41) {
            Rgb p = harness.At(x, y);
            if (Near(p, {255, 0, 255}, 40)) ++seen[true];
            else if (Near(p, kBlack, 40)) ++seen[false];
        }
    EXPECT_GT(seen[true], 3);
    EXPECT_GT(seen[false], 3);
    ASSERT_EQ(harness.reports.size(), 1u);
    EXPECT_NE(harness.reports[0].find("broken"), std::string::npos) << harness.reports[0];
}

} // namespace
} // namespace tq::testing
