#pragma once

// The arithmetic of screen-space layout, kept apart from components so it can be
// checked as plain numbers. Local units are the canvas's reference pixels; screen
// positions are pixels with the origin at the bottom left and y up, as the pointer is.

#include <array>
#include <cstdint>

#include "platform/core/class_info.h"
#include "platform/core/vector_math.h"

namespace tq {

struct UiRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A child's size: the stretch between its anchors plus its own size delta.
Vec2 LayoutSize(Vec2 parentSize, Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta);
// Where the child's pivot sits, in the parent's local space, when its anchored position is zero.
Vec2 AnchorReference(const UiRect& parentRect, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot);
// The rectangle of an element of `size` around its pivot, in its own local space.
UiRect RectAroundPivot(Vec2 size, Vec2 pivot);
// The largest rectangle of the given width/height ratio centred in `box`.
UiRect FitAspect(const UiRect& box, float aspect);

enum class CanvasScaleMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2, ConstantPixelSize = 3 };
std::span<const EnumName> EnumNames(CanvasScaleMode);

// Screen pixels per reference pixel. MatchWidthOrHeight blends the two ratios on a log
// scale by `match` (0 width, 1 height); Expand keeps the whole reference area on screen;
// Shrink fills the screen with it, cutting off the rest.
float CanvasScale(Vec2 screen, Vec2 reference, CanvasScaleMode mode, float match);

// A rectangle in an element's local space as the renderer draws it: the top-left corner
// and size in window pixels (y down), turned by `angle` degrees about its centre.
struct ScreenQuad {
    Vec2 position{0, 0};
    Vec2 size{0, 0};
    float angle = 0;
    bool mirrored = false; // the element is flipped by a negative scale
};
ScreenQuad MapToScreen(const Mat4& localToScreen, const UiRect& local, float screenHeight);

// A screen-space scale about a point, as a pressed button shrinks under the finger.
Mat4 ScaleAbout(Vec2 centre, float factor);

} // namespace tq
