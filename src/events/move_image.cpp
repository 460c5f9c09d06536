/*
 * Moves a RectLayout's anchored position and size toward their targets on each Update. The two
 * motions have separate flags and speeds, and neither flag is cleared on reaching the target, so
 * the layout is held there until other code changes the flag or the target.
 */
#include "events/move_image.h"

#include "platform/core/class_builder.h"

#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"

namespace tq {

void MoveImage::Describe(ClassBuilder<MoveImage>& c) {
    TQ_FIELD(c, onMoving);
    TQ_FIELD(c, onScaling);
    TQ_FIELD(c, destinationPosition);
    TQ_FIELD(c, size);
    TQ_FIELD(c, speed);
    TQ_FIELD(c, scalingSpeed);
}

void MoveImage::Update() {
    if (!onMoving && !onScaling) return;
    auto* layout = Object().GetComponent<RectLayout>();
    if (!layout) {
        // Update comes round every frame, so the flag limits this to one log line per component.
        if (!reportedNoLayout) {
            reportedNoLayout = true;
            LogLine("MoveImage on '" + Object().name + "' has no RectLayout to move");
        }
        return;
    }
    const float dt = Time().deltaTime;
    if (onMoving) {
        Vec2 at = layout->AnchoredPosition();
        // The step is a distance per frame: speed 5 and a 0.1 s frame give at most 0.5 units.
        Vec3 moved = MoveTowards(Vec3(at.x, at.y, 0), destinationPosition, speed * dt);
        layout->SetAnchoredPosition({moved.x, moved.y});
    }
    if (onScaling) {
        Vec3 resized = MoveTowards(Vec3(layout->sizeDelta, 0), Vec3(size, 0), scalingSpeed * dt);
        layout->sizeDelta = {resized.x, resized.y};
    }
}

} // namespace tq
