/*
 * Watches the pointer over one hit area and turns a held pass through it into a DamageWorm call,
 * reading the button state from the static Game7Event::press.
 */
#include "minigames/toothbrush.h"

#include "minigames/game7_event.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"

namespace tq {

void Toothbrush::Describe(ClassBuilder<Toothbrush>& c) {
    TQ_FIELD(c, id);
    TQ_FIELD(c, mainEv);
    TQ_FIELD(c, enter);
}

void Toothbrush::Update() {
    const RectLayout* area = Object().GetComponent<RectLayout>();
    if (area && area->ContainsScreenPoint(World().input.PointerPosition())) {
        if (Game7Event::press) enter = true;
    } else if (enter) {
        if (Game7Event::press && mainEv) mainEv->DamageWorm(id);
        // Cleared even when the button was released inside, so that such a pass does no damage
        // later.
        enter = false;
    }
}

} // namespace tq
