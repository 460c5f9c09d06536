/*
 * Fits the canvas transform to the screen. ScaleFactor works from the current screen size on each
 * call, and LocalRect and Refresh both build on it, so the area and the transform agree once
 * Refresh has run for that size.
 */
#include "platform/ui/canvas.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

namespace {
Vec2 ScreenOf(const Runtime& world) {
    return {static_cast<float>(world.screen.width), static_cast<float>(world.screen.height)};
}
} // namespace

void Canvas::Describe(ClassBuilder<Canvas>& c) {
    TQ_FIELD(c, referenceResolution);
    TQ_FIELD(c, scaleMode);
    TQ_FIELD(c, matchWidthOrHeight);
    TQ_FIELD(c, sortingOrder);
}

float Canvas::ScaleFactor() const {
    return CanvasScale(ScreenOf(World()), referenceResolution, scaleMode, matchWidthOrHeight);
}

UiRect Canvas::LocalRect() const {
    // A 1920x1080 screen at scale 1.5 gives 1280x720, from (-640, -360) to (640, 360).
    Vec2 size = ScreenOf(World()) / ScaleFactor();
    return {-size * 0.5f, size * 0.5f};
}

void Canvas::Refresh() {
    Transform& t = GetTransform();
    Vec2 screen = ScreenOf(World());
    float scale = ScaleFactor();
    // The origin sits at the screen's centre, matching the centred LocalRect.
    t.localPosition = Vec3(screen * 0.5f, 0);
    t.localRotation = IdentityQuat();
    t.localScale = Vec3(scale, scale, 1);
}

} // namespace tq
