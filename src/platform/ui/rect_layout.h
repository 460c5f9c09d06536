#pragma once

#include <array>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"
#include "platform/ui/ui_geometry.h"

namespace tq {

// An element's rectangle inside its parent's rectangle: anchors (fractions of the
// parent), a pivot (fraction of its own rectangle), the pivot's offset from the anchors
// and a size on top of the anchors' stretch. It places the object's transform; the
// transform's world position is then in screen pixels (y up), since the canvas above
// scales reference pixels to the screen. Moving the transform directly (a dragged
// item following the pointer) moves the anchored position along with it.
class RectLayout final : public Component {
    TQ_CLASS(RectLayout, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);

    // Size and rectangle in local units (reference pixels under a canvas).
    Vec2 Size() const;
    UiRect LocalRect() const;
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> ScreenCorners() const;
    // The screen-rectangle test: is this screen point (y up) inside the rectangle as shown?
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    // Follows a change of the parent's rectangle (a resized window); the UI calls it
    // every frame, parents first.
    void Refresh();

    // The same with the parent's rectangle already known, as the UI's walks know it when
    // they go parents first: no climbing up the parents for every element.
    UiRect LocalRectIn(const UiRect& parentRect) const;
    void RefreshIn(const UiRect& parentRect);

private:
    Vec2 AnchorReferenceNow() const;

    Vec2 anchored{0, 0};
    // The local position this layout last wrote; anything else means the transform moved.
    Vec2 written{0, 0};
};

bool RectangleContainsScreenPoint(const RectLayout& rect, Vec2 screenPoint);

// The rectangle an object gives its children, in its own local space: a canvas's area,
// a layout's rectangle, or an empty rectangle at its origin.
UiRect ElementRect(const SceneObject& object);
// The same for an object whose parent gives `parentRect`.
UiRect ElementRectIn(const SceneObject& object, const UiRect& parentRect);

} // namespace tq
