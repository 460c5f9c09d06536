#pragma once

// What the UI model hands the renderer each frame: screen-space quads in draw order.
// The UI builds it headless (tests read it); a backend turns it into batched draw calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/vector_math.h"

namespace tq {

class Component;

// A CPU-side picture: straight-alpha RGBA8, rows top to bottom. The renderer uploads it
// once per `version` and keeps the texture while the image lives.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 1;
    bool placeholder = false; // drawn in place of a missing or broken picture
};

// The part of a filled quad that shows, measured in the picture's own frame (before
// `angle`). fillOrigin per method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial90 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner it turns
// about); Radial180 0 bottom, 1 left, 2 top, 3 right (the edge whose midpoint it turns
// about); Radial360 0 bottom, 1 right, 2 top, 3 left (where the sweep starts, turning
// about the centre). fillClockwise as seen on screen.
enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// Stencil comparison numbered as content names it: 0 disabled, 1 never, 2 less, 3 equal,
// 4 less-or-equal, 5 greater, 6 not-equal, 7 greater-or-equal, 8 always.
enum class StencilOp : int32_t { Keep = 0, Replace = 1, IncrementSaturate = 2, DecrementSaturate = 3, Zero = 4 };

// A quad that writes the stencil (pass other than Keep) writes it only where its picture's
// alpha is above zero, so a round mask cuts a round hole.
struct StencilState {
    int32_t reference = 0;
    int32_t comparison = 0; // 0: the stencil is not tested
    StencilOp pass = StencilOp::Keep;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    bool colorWrite = true; // false for a mask that only writes the stencil
};

struct UiQuad {
    Vec2 position{0, 0}; // top-left corner in window pixels, y down
    Vec2 size{0, 0};
    std::shared_ptr<const ImageData> image; // null draws a plain coloured rectangle
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    Color color{1, 1, 1, 1};
    bool filled = false; // when true, only the fillAmount part is drawn
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    StencilState stencil;
    // Clears the stencil to 0 before this quad (the first quad of a canvas sets it).
    bool clearStencil = false;
    // Turned counter-clockwise, as seen on screen, by this many degrees about its centre.
    float angle = 0;
    // The UI component that made the quad, for tests and debugging; renderers ignore it.
    const Component* source = nullptr;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

} // namespace tq
