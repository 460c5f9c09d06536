/*
 * Checks FillPolygon, which cuts the filled share out of a unit square, and BuildUiGeometry, which
 * turns a UiDrawList into vertices and batches. FillPolygon's result is measured as an area, so
 * its tests do not depend on which corners it returns. The geometry tests each start with their
 * own atlas and output, build once, and then read the output back. A visible quad in these tests
 * becomes two triangles of six vertices, which is where the expected counts come from.
 */
#include <gtest/gtest.h>

#include "platform/render/ui_geometry.h"

namespace tq {
namespace {

// Adds up the triangles that share corner 0, each half the cross product of two edges. The
// absolute value makes the winding irrelevant, so clockwise and counter-clockwise fills measure
// alike. The square (0,0), (1,0), (1,1), (0,1) gives 0.5 + 0.5 = 1.
float Area(const std::vector<Vec2>& fan) {
    float area = 0;
    // Written as i + 1 < size because size - 1 would wrap round for an empty fan. Fewer than three
    // points give an area of 0.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vec2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
        area += std::abs(a.x * b.y - a.y * b.x) / 2;
    }
    return area;
}

TEST(FillPolygon, CoversExactlyTheFilledShareForEveryMethodAndOrigin) {
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90, FillMethod::Radial180,
                              FillMethod::Radial360}) {
        for (int origin = 0; origin < 4; ++origin) {
            for (bool clockwise : {true, false}) {
                for (float amount : {0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
                    SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(method) << " origin " << origin
                                                      << " clockwise " << clockwise << " amount " << amount);
                    auto fan = FillPolygon(method, amount, origin, clockwise);
                    // Radial fills are not linear in angle; only their ends and their middle are exact.
                    bool exact = method == FillMethod::Horizontal || method == FillMethod::Vertical || amount == 0.5f ||
                                 amount == 1.0f || (method == FillMethod::Radial360 && amount == 0.25f);
                    // A quarter turn about the centre of a square covers a quarter of it by
                    // symmetry. From a corner, a quarter of a 90 degree sweep is 22.5 degrees and
                    // covers tan(22.5)/2, about 0.207, so 0.25 cannot be expected there.
                    if (exact) {
                        EXPECT_NEAR(Area(fan), amount, 1e-4);
                    }
                    // The bounds are checked for the inexact amounts too; the slack allows for
                    // rounding.
                    for (Vec2 p : fan) {
                        EXPECT_GE(p.x, -1e-5f);
                        EXPECT_LE(p.x, 1 + 1e-5f);
                        EXPECT_GE(p.y, -1e-5f);
                        EXPECT_LE(p.y, 1 + 1e-5f);
                    }
                }
            }
        }
    }
    // Nothing filled means no points at all, not a flat polygon. An amount above 1, such as 7,
    // counts as full.
    EXPECT_TRUE(FillPolygon(FillMethod::Radial360, 0, 0, true).empty());
    EXPECT_NEAR(Area(FillPolygon(FillMethod::Radial90, 7, 0, true)), 1, 1e-5);
    // Growing amounts never shrink the shape.
    float previous = 0;
    for (int i = 1; i <= 20; ++i) {
        float area = Area(FillPolygon(FillMethod::Radial180, static_cast<float>(i) / 20, 1, false));
        EXPECT_GE(area, previous - 1e-5f);
        previous = area;
    }
}

UiQuad Quad(StencilState stencil = {}, bool clear = false) {
    UiQuad q;
    q.size = {10, 10};
    q.stencil = stencil;
    q.clearStencil = clear;
    return q;
}

TEST(UiGeometry, OneBatchPerRunOfEqualStencilStateWithClearsKept) {
    UiAtlas atlas(256);
    UiGeometry geometry;
    const StencilState mask{1, 8, StencilOp::Replace, 255, 255, false};
    const StencilState inside{1, 3, StencilOp::Keep, 255, 255, true};
    StencilState untested;
    untested.reference = 7; // ignored while the stencil is not tested
    UiDrawList list;
    // Expected batches: the first three quads, the mask, the two inside it, the plain quad after
    // them, and the last quad with the clear handed on from the empty one.
    list.quads = {Quad({}, true), Quad(untested), Quad(), Quad(mask), Quad(inside), Quad(inside), Quad()};
    UiQuad empty = Quad({}, true);
    empty.size = {0, 0}; // draws nothing but still clears
    list.quads.push_back(empty);
    list.quads.push_back(Quad());
    BuildUiGeometry(list, atlas, geometry);
    ASSERT_EQ(geometry.batches.size(), 5u);
    EXPECT_TRUE(geometry.batches[0].clearStencil);
    EXPECT_EQ(geometry.batches[0].count, 18u); // three quads
    EXPECT_FALSE(geometry.batches[1].stencil.colorWrite);
    EXPECT_EQ(geometry.batches[2].count, 12u);
    EXPECT_EQ(geometry.batches[3].count, 6u);
    EXPECT_TRUE(geometry.batches[4].clearStencil);
    EXPECT_EQ(geometry.batches[4].count, 6u);
    // 18 + 6 + 12 + 6 + 6; the empty quad adds no vertices.
    EXPECT_EQ(geometry.vertices.size(), 48u);
}

TEST(UiGeometry, VerticesPlaceThePictureAndItsColour) {
    UiAtlas atlas(256);
    UiGeometry geometry;
    auto picture = std::make_shared<ImageData>();
    picture->width = 16;
    picture->height = 8;
    picture->rgba.assign(16 * 8 * 4, 255);
    UiQuad q;
    q.position = {100, 50};
    q.size = {32, 16};
    q.image = picture;
    q.color = {1, 0.5f, 0, 0.25f};
    q.filled = true;
    q.fillAmount = 0.5f; // left half
    BuildUiGeometry(UiDrawList{{q}}, atlas, geometry);
    ASSERT_EQ(geometry.vertices.size(), 6u);
    // Asked for after the build, because the build is what puts the picture into the atlas.
    AtlasSlot slot = atlas.Find(picture.get());
    float minX = 1e9f, maxX = -1e9f, minU = 1e9f, maxU = -1e9f;
    for (const UiVertex& v : geometry.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        // Multiplying by the atlas size turns u back into pixels, so it can be compared with the
        // slot.
        minU = std::min(minU, v.u * 256);
        maxU = std::max(maxU, v.u * 256);
        EXPECT_TRUE(v.y == 50 || v.y == 66);
        // Colours become bytes by rounding: 0.5 * 255 = 127.5 gives 128, and 0.25 * 255 = 63.75
        // gives 64.
        EXPECT_EQ(v.r, 255);
        EXPECT_EQ(v.g, 128);
        EXPECT_EQ(v.a, 64);
        EXPECT_EQ(v.page, static_cast<float>(slot.page));
    }
    EXPECT_EQ(minX, 100);
    // The half fill cuts position and picture together: 16 of 32 units across, and 8 of 16 picture
    // pixels.
    EXPECT_EQ(maxX, 116);
    EXPECT_FLOAT_EQ(minU, static_cast<float>(slot.x));
    EXPECT_FLOAT_EQ(maxU, static_cast<float>(slot.x) + 8);
}

TEST(UiGeometry, ATurnedQuadTurnsAboutItsCentreCounterClockwiseAsSeen) {
    UiAtlas atlas(256);
    UiGeometry geometry;
    UiQuad q;
    q.position = {100, 50};
    q.size = {40, 20};
    q.angle = 90;
    q.image = std::make_shared<ImageData>(ImageData{16, 8, std::vector<uint8_t>(16 * 8 * 4, 255)});
    BuildUiGeometry(UiDrawList{{q}}, atlas, geometry);
    ASSERT_EQ(geometry.vertices.size(), 6u);
    // Upright now: 20 wide and 40 tall about the centre (120, 60); the right edge is on top.
    for (const UiVertex& v : geometry.vertices) {
        EXPECT_NEAR(std::abs(v.x - 120), 10, 1e-3f);
        EXPECT_NEAR(std::abs(v.y - 60), 20, 1e-3f);
    }
    float rightU = 0;
    for (const UiVertex& v : geometry.vertices) rightU = std::max(rightU, v.u);
    // y grows downwards, so y < 60 is the upper half. The vertices there must be exactly those
    // carrying the picture's right edge; a turn the other way would put them below.
    for (const UiVertex& v : geometry.vertices) EXPECT_EQ(v.y < 60, v.u == rightU);
}

} // namespace
} // namespace tq
