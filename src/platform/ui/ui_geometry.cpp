/*
 * Computes element sizes, anchor points, canvas scale and on-screen quads as pure functions of
 * their arguments, with no state kept between calls. Sizes and rectangles stay in local units
 * until MapToScreen takes them to window pixels.
 */
#include "platform/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace tq {

namespace {
constexpr EnumName kScaleModes[] = {{0, "MatchWidthOrHeight"}, {1, "Expand"}, {2, "Shrink"}, {3, "ConstantPixelSize"}};
} // namespace

std::span<const EnumName> EnumNames(CanvasScaleMode) { return kScaleModes; }

// With a parent 800 wide, anchors 0 and 1 and a delta of -20 give 780; equal anchors leave just
// the delta.
Vec2 LayoutSize(Vec2 parentSize, Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta) {
    return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

Vec2 AnchorReference(const UiRect& parentRect, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot) {
    Vec2 size = parentRect.Size();
    Vec2 low = parentRect.min + anchorMin * size;
    Vec2 high = parentRect.min + anchorMax * size;
    return low + (high - low) * pivot;
}

UiRect RectAroundPivot(Vec2 size, Vec2 pivot) {
    Vec2 min = -pivot * size;
    return {min, min + size};
}

UiRect FitAspect(const UiRect& box, float aspect) {
    Vec2 size = box.Size();
    if (aspect <= 0 || size.x <= 0 || size.y <= 0) return box;
    // A box wider than the ratio keeps its height, otherwise its width: 200x100 at ratio 1 becomes
    // 100x100.
    Vec2 fitted = size.x / size.y > aspect ? Vec2{size.y * aspect, size.y} : Vec2{size.x, size.x / aspect};
    Vec2 min = box.Center() - fitted * 0.5f;
    return {min, min + fitted};
}

float CanvasScale(Vec2 screen, Vec2 reference, CanvasScaleMode mode, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float byWidth = screen.x / reference.x;
    float byHeight = screen.y / reference.y;
    switch (mode) {
    case CanvasScaleMode::MatchWidthOrHeight: {
        float t = std::clamp(match, 0.0f, 1.0f);
        // On the log scale opposite ratios cancel: 2 and 0.5 at match 0.5 give 1, where a plain
        // average would give 1.25.
        return std::exp2(std::log2(byWidth) * (1 - t) + std::log2(byHeight) * t);
    }
    case CanvasScaleMode::Expand:
        return std::min(byWidth, byHeight);
    case CanvasScaleMode::Shrink:
        return std::max(byWidth, byHeight);
    case CanvasScaleMode::ConstantPixelSize:
        return 1;
    }
    return std::min(byWidth, byHeight);
}

ScreenQuad MapToScreen(const Mat4& localToScreen, const UiRect& local, float screenHeight) {
    auto map = [&](float x, float y) {
        Vec4 p = localToScreen * Vec4(x, y, 0, 1);
        return Vec2(p.x, p.y);
    };
    Vec2 origin = map(local.min.x, local.min.y);
    Vec2 ex = map(local.max.x, local.min.y) - origin;
    Vec2 ey = map(local.min.x, local.max.y) - origin;
    ScreenQuad quad;
    quad.size = {std::sqrt(ex.x * ex.x + ex.y * ex.y), std::sqrt(ey.x * ey.x + ey.y * ey.y)};
    quad.angle = quad.size.x > 0 ? glm::degrees(std::atan2(ex.y, ex.x)) : 0.0f;
    // Edge lengths and the angle of the x edge cannot show a flip, but the sign of the cross
    // product does. Flipping both axes keeps it positive, being a half turn.
    quad.mirrored = ex.x * ey.y - ex.y * ey.x < 0;
    Vec2 centre = origin + (ex + ey) * 0.5f;
    // The quad turns about its centre, so the unrotated corner is measured from there. With height
    // 600, centre y 500 and size 40, the top is 600 - 500 - 20 = 80.
    quad.position = Vec2(centre.x, screenHeight - centre.y) - quad.size * 0.5f;
    return quad;
}

Mat4 ScaleAbout(Vec2 centre, float factor) {
    Mat4 m(1.0f);
    m[0][0] = factor;
    m[1][1] = factor;
    // This shift keeps `centre` fixed: at 100 with factor 0.9 it is 10, so 100 stays and 110
    // becomes 109.
    m[3][0] = centre.x * (1 - factor);
    m[3][1] = centre.y * (1 - factor);
    return m;
}

} // namespace tq
