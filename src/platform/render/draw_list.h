#pragma once

// What the UI model hands the renderer each frame: screen-space quads in draw order.
// The UI builds it headless (tests read it); a backend turns it into batched draw calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/vector_math.h"

namespace tq {

// A CPU-side picture: straight-alpha RGBA8, rows top to bottom. The renderer uploads it
// once per `version` and keeps the texture while the image lives.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 1;
    bool placeholder = false;  // drawn in place of a missing or broken picture
};

enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// Stencil comparison numbered as content names it: 0 disabled, 1 never, 2 less, 3 equal,
// 4 less-or-equal, 5 greater, 6 not-equal, 7 greater-or-equal, 8 always.
enum class StencilOp : int32_t { Keep = 0, Replace = 1, IncrementSaturate = 2, DecrementSaturate = 3, Zero = 4 };

struct StencilState {
    int32_t reference = 0;
    int32_t comparison = 0;  // 0: the stencil is not tested
    StencilOp pass = StencilOp::Keep;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    bool colorWrite = true;  // false for a mask that only writes the stencil
};

struct UiQuad {
    Vec2 position{0, 0};  // top-left corner in window pixels, y down
    Vec2 size{0, 0};
    std::shared_ptr<const ImageData> image;  // null draws a plain coloured rectangle
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    Color color{1, 1, 1, 1};
    bool filled = false;  // when true, only the fillAmount part is drawn
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    StencilState stencil;
    // Clears the stencil to 0 before this quad (the first quad of a canvas sets it).
    bool clearStencil = false;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

} // namespace tq
