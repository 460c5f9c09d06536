#pragma once

#include "platform/core/behaviour.h"
#include "platform/ui/ui_geometry.h"

namespace tq {

// The root of a screen-space UI: its area is the screen measured in reference pixels,
// and it scales its children to screen pixels. A canvas is a root object; canvases
// draw in sorting order, then in scene order, each over the ones before.
class Canvas final : public Behaviour {
    TQ_CLASS(Canvas, Behaviour)
public:
    Vec2 referenceResolution{1280, 720};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    float matchWidthOrHeight = 0; // MatchWidthOrHeight: 0 follows the width, 1 the height
    int sortingOrder = 0;

    void Awake() override { Refresh(); }

    // Screen pixels per reference pixel for the runtime's current screen.
    float ScaleFactor() const;
    // The canvas's area in reference pixels, centred on its origin.
    UiRect LocalRect() const;
    // Places the transform over the screen for the current screen size.
    void Refresh();
};

} // namespace tq
