/*
 * Reports one tooth to the shared game: Start adds it to maxTooth, hovering selects it for fading,
 * and DoneFluoride adds it to curFluoride.
 */
#include "minigames/fluoride.h"

#include "minigames/game8_event.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"

namespace tq {

void Fluoride::Describe(ClassBuilder<Fluoride>& c) {
    TQ_FIELD(c, mainEv);
    TQ_FIELD(c, toothId);
    TQ_OPERATION(c, DoneFluoride);
}

void Fluoride::Start() {
    if (mainEv) mainEv->maxTooth += 1;
    else LogLine("Fluoride tooth '" + Object().name + "' has no game to count in");
}

void Fluoride::Update() {
    if (done || !mainEv || mainEv->Ended() || !mainEv->phase2 || Game8Event::press != Game8Event::kFluorideTool) return;
    const InputState& input = World().input;
    auto* rect = Object().GetComponent<RectLayout>();
    if (rect && rect->ContainsScreenPoint(input.PointerPosition())) {
        mainEv->onLerping = true;
        mainEv->toothSelect = toothId;
        enter = true;
    } else if (enter) {
        // Only the tooth that was entered clears the flag, so teeth away from the pointer don't
        // cancel the fading of the one under it.
        mainEv->onLerping = false;
        enter = false;
    }
    if (input.GetPrimaryButtonUp()) mainEv->onLerping = false;
}

void Fluoride::DoneFluoride() {
    // Repeated calls must not count the same tooth twice.
    if (done) return;
    done = true;
    if (mainEv) mainEv->curFluoride += 1;
}

} // namespace tq
