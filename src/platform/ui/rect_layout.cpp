/*
 * Converts between an element's anchored offset and its transform's local position. Writing stores
 * reference plus offset in the transform and remembers it in written; when the transform later
 * differs, something else moved it, and the offset is worked out from where it now stands. The
 * reference depends on the parent's rectangle, so parents must be up to date before their
 * children.
 */
#include "platform/ui/rect_layout.h"

#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace tq {

void RectLayout::Describe(ClassBuilder<RectLayout>& c) {
    TQ_FIELD(c, anchorMin);
    TQ_FIELD(c, anchorMax);
    TQ_FIELD(c, pivot);
    TQ_FIELD(c, sizeDelta);
    TQ_PROPERTY(c, anchoredPosition, AnchoredPosition, SetAnchoredPosition);
}

namespace {

// Recursive through ElementRect: each layout asks for its parent's size until a canvas, an object
// with neither component, or the root ends the climb.
Vec2 ParentSize(const SceneObject& object) {
    Transform* parent = object.transform.Parent();
    return parent ? ElementRect(parent->Object()).Size() : Vec2{0, 0};
}

} // namespace

UiRect ElementRect(const SceneObject& object) {
    // A canvas takes precedence over a layout on the same object.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->LocalRect();
    if (const RectLayout* rect = object.GetComponent<RectLayout>()) return rect->LocalRect();
    return {};
}

UiRect ElementRectIn(const SceneObject& object, const UiRect& parentRect) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->LocalRect();
    if (const RectLayout* rect = object.GetComponent<RectLayout>()) return rect->LocalRectIn(parentRect);
    return {};
}

Vec2 RectLayout::Size() const { return LayoutSize(ParentSize(Object()), anchorMin, anchorMax, sizeDelta); }

UiRect RectLayout::LocalRect() const { return RectAroundPivot(Size(), pivot); }

Vec2 RectLayout::AnchorReferenceNow() const {
    Transform* parent = Object().transform.Parent();
    UiRect parentRect = parent ? ElementRect(parent->Object()) : UiRect{};
    return AnchorReference(parentRect, anchorMin, anchorMax, pivot);
}

Vec2 RectLayout::AnchoredPosition() const {
    if (!HasObject()) return anchored;
    Vec3 local = Object().transform.localPosition;
    Vec2 now{local.x, local.y};
    // With a reference of (400, 300) and an offset of (10, 0), written is (410, 300). If a drag
    // leaves the transform at (450, 300), the offset reads as (50, 0).
    return now == written ? anchored : now - AnchorReferenceNow();
}

void RectLayout::SetAnchoredPosition(Vec2 position) {
    anchored = position;
    if (!HasObject()) return;
    Vec3& local = Object().transform.localPosition;
    written = AnchorReferenceNow() + position;
    local.x = written.x;
    local.y = written.y;
}

// Not a no-op: the read picks up a moved transform, and the write applies the offset to the
// parent's present rectangle.
void RectLayout::Refresh() { SetAnchoredPosition(AnchoredPosition()); }

UiRect RectLayout::LocalRectIn(const UiRect& parentRect) const {
    return RectAroundPivot(LayoutSize(parentRect.Size(), anchorMin, anchorMax, sizeDelta), pivot);
}

void RectLayout::RefreshIn(const UiRect& parentRect) {
    Vec3& local = Object().transform.localPosition;
    const Vec2 reference = AnchorReference(parentRect, anchorMin, anchorMax, pivot);
    // This must compare against the old written value, before the next line replaces it. A
    // transform moved from outside stays where it is, because the reference subtracted here is
    // added back.
    if (Vec2{local.x, local.y} != written) anchored = Vec2{local.x, local.y} - reference;
    written = reference + anchored;
    local.x = written.x;
    local.y = written.y;
}

std::array<Vec2, 4> RectLayout::ScreenCorners() const {
    UiRect r = LocalRect();
    Mat4 m = Object().transform.WorldMatrix();
    auto map = [&](float x, float y) {
        Vec4 p = m * Vec4(x, y, 0, 1);
        return Vec2(p.x, p.y);
    };
    return {map(r.min.x, r.min.y), map(r.min.x, r.max.y), map(r.max.x, r.max.y), map(r.max.x, r.min.y)};
}

bool RectLayout::ContainsScreenPoint(Vec2 screenPoint) const {
    // Testing in local space lets a plain rectangle test serve for rotated and scaled elements
    // too.
    Vec3 local = Object().transform.InverseTransformPoint(Vec3(screenPoint, 0));
    return LocalRect().Contains({local.x, local.y});
}

bool RectangleContainsScreenPoint(const RectLayout& rect, Vec2 screenPoint) {
    return rect.ContainsScreenPoint(screenPoint);
}

} // namespace tq
