#pragma once

#include <cstdint>

namespace tq {

// Where text sits in its rectangle, numbered as content names it (0..8).
enum class TextAlign : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0 left, 1 centre, 2 right; values outside 0..8 read as left.
inline int HorizontalColumn(TextAlign align) {
    auto v = static_cast<int32_t>(align);
    return v >= 0 && v <= 8 ? v % 3 : 0;
}

// 0 upper, 1 middle, 2 lower; values outside 0..8 read as upper.
inline int VerticalRow(TextAlign align) {
    auto v = static_cast<int32_t>(align);
    return v >= 0 && v <= 8 ? v / 3 : 0;
}

} // namespace tq
