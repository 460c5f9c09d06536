/*
 * Turns a UI draw list into triangles with atlas coordinates, grouped into batches by stencil
 * state. BuildUiGeometry places all pictures, then cuts each quad to its visible polygon, either
 * the whole square or the result of FillPolygon, and fans it into triangles. Polygons live in a
 * unit square with y up; PushVertex is the one step that maps them to window pixels with y down
 * and to the picture's slot. Quads keep their order, so only neighbours share a batch.
 */
#include "platform/render/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace tq {

namespace {

// Where a ray from `p` (inside or on the unit square) along `d` leaves the square.
Vec2 Exit(Vec2 p, Vec2 d) {
    float t = 1e9f;
    // Components near zero are skipped. The cosine of a quarter turn comes out as a tiny number
    // rather than 0, and from a pivot on the edge it could otherwise end the ray at once.
    if (d.x > 1e-6f) t = std::min(t, (1 - p.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -p.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - p.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -p.y / d.y);
    return p + d * std::max(t, 0.0f);
}

// Pivot and start angle (radians, counter-clockwise from +x) of a radial fill.
void RadialStart(FillMethod method, int32_t origin, bool clockwise, Vec2& pivot, float& start, float& range) {
    const float pi = glm::pi<float>();
    // Wraps any origin into 0..3, negative ones too: -1 becomes 3.
    origin = ((origin % 4) + 4) % 4;
    if (method == FillMethod::Radial360) {
        // Bottom, right, top, left: the fill starts pointing at that edge.
        const Vec2 pivots[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
        const float angles[4] = {-pi / 2, 0, pi / 2, pi};
        pivot = pivots[origin];
        start = angles[origin];
        range = 2 * pi;
        return;
    }
    // The fill opens toward `inward`; clockwise starts a quarter (or an eighth) turn
    // counter-clockwise from it, counter-clockwise the same amount the other way.
    float inward, half;
    if (method == FillMethod::Radial180) {
        const Vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}}; // bottom, left, top, right
        const float inwards[4] = {pi / 2, 0, -pi / 2, pi};
        pivot = pivots[origin];
        inward = inwards[origin];
        half = pi / 2;
        range = pi;
    } else {
        const Vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}}; // bottom-left, top-left, top-right, bottom-right
        const float inwards[4] = {pi / 4, -pi / 4, -3 * pi / 4, 3 * pi / 4};
        pivot = pivots[origin];
        inward = inwards[origin];
        half = pi / 4;
        range = pi / 2;
    }
    // For a half fill from the bottom, `inward` is pi/2. Clockwise starts at pi, pointing left,
    // and sweeps over the top to 0, pointing right.
    start = clockwise ? inward + half : inward - half;
}

// Maps the unit-square point `n` into the quad, turns it, and finds its place in the atlas and its
// tint.
void PushVertex(UiGeometry& out, const UiQuad& q, const AtlasSlot& slot, float pageSize, Vec2 n) {
    UiVertex v;
    v.x = q.position.x + n.x * q.size.x;
    v.y = q.position.y + (1 - n.y) * q.size.y;
    if (q.angle != 0) {
        // Turned about the centre, counter-clockwise as seen, with y pointing down.
        Vec2 c = q.position + q.size * 0.5f;
        float r = glm::radians(q.angle);
        float dx = v.x - c.x, dy = v.y - c.y;
        // At 90 degrees a point right of the centre (dx 1, dy 0) moves to dy -1, which is up on
        // screen.
        v.x = c.x + dx * std::cos(r) + dy * std::sin(r);
        v.y = c.y - dx * std::sin(r) + dy * std::cos(r);
    }
    // uv (0, 0) is the picture's top-left corner.
    float u = q.uvMin.x + n.x * (q.uvMax.x - q.uvMin.x);
    float t = q.uvMin.y + (1 - n.y) * (q.uvMax.y - q.uvMin.y);
    // With a slot at x 1, width 4 and page size 2048, u runs from 1/2048 to 5/2048, so the border
    // is left out.
    v.u = (static_cast<float>(slot.x) + u * static_cast<float>(slot.width)) / pageSize;
    v.v = (static_cast<float>(slot.y) + t * static_cast<float>(slot.height)) / pageSize;
    v.page = static_cast<float>(slot.page);
    // Clamping first keeps the cast from wrapping; 0.5 becomes 128.
    auto byte = [](float c) { return static_cast<uint8_t>(std::lround(Clamp01(c) * 255)); };
    v.r = byte(q.color.r);
    v.g = byte(q.color.g);
    v.b = byte(q.color.b);
    v.a = byte(q.color.a);
    out.vertices.push_back(v);
}

} // namespace

bool SameStencil(const StencilState& a, const StencilState& b) {
    if (a.colorWrite != b.colorWrite || a.comparison != b.comparison) return false;
    if (a.comparison == 0) return true; // untested: the other settings do nothing
    return a.reference == b.reference && a.pass == b.pass && a.readMask == b.readMask && a.writeMask == b.writeMask;
}

std::vector<Vec2> FillPolygon(FillMethod method, float amount, int32_t origin, bool clockwise) {
    // Written as a negation so that NaN also shows nothing.
    if (!(amount > 0)) return {};
    amount = std::min(amount, 1.0f);
    switch (method) {
    case FillMethod::Horizontal: {
        // Origin 1 fills from the far side: amount 0.25 covers 0.75 to 1. Other origins fill from
        // 0.
        float a = origin == 1 ? 1 - amount : 0, b = origin == 1 ? 1 : amount;
        return {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
    }
    case FillMethod::Vertical: {
        float a = origin == 1 ? 1 - amount : 0, b = origin == 1 ? 1 : amount;
        return {{0, a}, {1, a}, {1, b}, {0, b}};
    }
    default:
        break;
    }
    // At a full turn the start and end rays coincide, so the plain square is returned instead.
    if (amount >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vec2 pivot;
    float start, range;
    RadialStart(method, origin, clockwise, pivot, start, range);
    const float sweep = amount * range;
    const float dir = clockwise ? -1.0f : 1.0f;
    // The pivot comes first because the fan is built around it; this holds even past half a turn,
    // where the shape is no longer convex. A counter-clockwise Radial360 from the bottom at 0.5
    // gives the centre, (0.5, 0), (1, 0), (1, 1) and (0.5, 1), the right half.
    std::vector<Vec2> poly{pivot, Exit(pivot, {std::cos(start), std::sin(start)})};
    // Corners swept over, in sweep order.
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
        Vec2 d = c - pivot;
        // A quarter fill has its pivot on a corner, which has no direction from itself.
        if (glm::dot(d, d) < 1e-8f) continue;
        float turn = (std::atan2(d.y, d.x) - start) * dir;
        // Brings the angle into 0 to 2 pi, measured in the direction of the sweep, so it compares
        // directly with `sweep`.
        turn = std::fmod(turn, 2 * glm::pi<float>());
        if (turn < 0) turn += 2 * glm::pi<float>();
        // A corner at turn 0 is already there as the exit of the start ray.
        if (turn > 1e-5f && turn < sweep) corners.emplace_back(turn, c);
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& corner : corners) poly.push_back(corner.second);
    float end = start + dir * sweep;
    poly.push_back(Exit(pivot, {std::cos(end), std::sin(end)}));
    return poly;
}

void BuildUiGeometry(const UiDrawList& list, UiAtlas& atlas, UiGeometry& out) {
    out.vertices.clear();
    out.batches.clear();
    atlas.Sweep();
    for (const UiQuad& q : list.quads) atlas.Place(q.image);
    const auto pageSize = static_cast<float>(atlas.PageSize());
    const std::vector<Vec2> whole{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Vec2> poly;
    for (const UiQuad& q : list.quads) {
        bool visible = q.size.x > 0 && q.size.y > 0;
        if (visible)
            poly = q.filled && q.fillAmount < 1 ? FillPolygon(q.fillMethod, q.fillAmount, q.fillOrigin, q.fillClockwise)
                                                : whole;
        if (!visible || poly.size() < 3) {
            // Nothing to draw, but a stencil clear it carries still happens.
            if (q.clearStencil) out.batches.push_back({static_cast<uint32_t>(out.vertices.size()), 0, q.stencil, true});
            continue;
        }
        // A clear must come before its own quad, so it starts a new batch even when the stencil
        // state is unchanged.
        if (out.batches.empty() || q.clearStencil || !SameStencil(out.batches.back().stencil, q.stencil)) {
            UiBatch batch;
            batch.first = static_cast<uint32_t>(out.vertices.size());
            batch.stencil = q.stencil;
            batch.clearStencil = q.clearStencil;
            out.batches.push_back(batch);
        }
        AtlasSlot slot = atlas.Find(q.image.get());
        // A polygon of n points gives n - 2 triangles; a whole quad gives 6 vertices.
        for (size_t i = 1; i + 1 < poly.size(); ++i) {
            PushVertex(out, q, slot, pageSize, poly[0]);
            PushVertex(out, q, slot, pageSize, poly[i]);
            PushVertex(out, q, slot, pageSize, poly[i + 1]);
        }
        // Recounted from `first` after each quad, so a batch made only for a clear can also take
        // in the quads that follow it.
        out.batches.back().count = static_cast<uint32_t>(out.vertices.size()) - out.batches.back().first;
    }
    std::erase_if(out.batches, [](const UiBatch& b) { return b.count == 0 && !b.clearStencil; });
}

} // namespace tq
