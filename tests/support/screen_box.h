#pragma once

#include <algorithm>

#include "platform/ui/rect_layout.h"

namespace tq::test {

// The screen-aligned box around a rectangle, however it is turned or scaled.
struct ScreenBounds {
    float left, bottom, right, top;
    float Width() const { return right - left; }
    float Height() const { return top - bottom; }
};

inline ScreenBounds ScreenBoxOf(const RectLayout& rect) {
    const auto c = rect.ScreenCorners();
    ScreenBounds b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const auto& p : c) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

} // namespace tq::test
