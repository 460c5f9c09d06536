#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/ui_atlas.h"

namespace tq {

struct UiVertex {
    float x, y;         // window pixels, y down
    float u, v, page;   // atlas coordinates in 0..1 and the atlas page
    uint8_t r, g, b, a; // tint, straight alpha
};

// A run of triangles drawn with one call: everything between two changes of stencil state.
struct UiBatch {
    uint32_t first = 0;
    uint32_t count = 0;
    StencilState stencil;
    bool clearStencil = false; // clear the stencil to 0 before drawing this run
};

struct UiGeometry {
    std::vector<UiVertex> vertices; // triangles, three vertices each
    std::vector<UiBatch> batches;
};

// The part of a unit square (x right, y up) that a fill shows, as a fan around its first
// point. Empty when nothing shows.
std::vector<Vec2> FillPolygon(FillMethod method, float amount, int32_t origin, bool clockwise);

// Turns the draw list into triangles over the atlas. Pictures are placed first, so every
// vertex reads its picture's final slot.
void BuildUiGeometry(const UiDrawList& list, UiAtlas& atlas, UiGeometry& out);

bool SameStencil(const StencilState& a, const StencilState& b);

} // namespace tq
