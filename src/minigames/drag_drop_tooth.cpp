/*
 * Moves a drag icon with the pointer between PickupItem and the button's release, with the icon's
 * own active flag as the only record of a drag in progress.
 */
#include "minigames/drag_drop_tooth.h"

#include "minigames/dragable_button.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void DragDropTooth::Describe(ClassBuilder<DragDropTooth>& c) {
    TQ_FIELD(c, draggingItemIcon);
    TQ_OPERATION(c, PickupItem);
    TQ_OPERATION(c, Droptem);
}

void DragDropTooth::Update() {
    // While the icon is hidden, the release check below is skipped as well.
    if (!draggingItemIcon || !draggingItemIcon->Object().ActiveSelf()) return;
    const Vec2 pointer = World().input.PointerPosition();
    draggingItemIcon->Object().transform.SetPosition({pointer.x, pointer.y + DragableButton::kDragOffsetY, 0});
    if (World().input.GetPrimaryButtonUp()) Droptem();
}

void DragDropTooth::PickupItem(int /*id*/) {
    if (draggingItemIcon) draggingItemIcon->Object().SetActive(true);
}

void DragDropTooth::Droptem() {
    if (draggingItemIcon) draggingItemIcon->Object().SetActive(false);
}

} // namespace tq
