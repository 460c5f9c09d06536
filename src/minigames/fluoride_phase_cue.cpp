#include "minigames/fluoride_phase_cue.h"

#include "events/event_activator.h"
#include "minigames/game8_event.h"
#include "platform/core/class_builder.h"

namespace tq {

void FluoridePhaseCue::Describe(ClassBuilder<FluoridePhaseCue>& c) {
    TQ_FIELD(c, mainEv);
    TQ_FIELD(c, phaseEvent);
}

void FluoridePhaseCue::Update() {
    if (fired || !mainEv || !mainEv->phase2) return;
    fired = true;
    // Past the end there is nothing left to show.
    if (phaseEvent && !mainEv->Ended()) phaseEvent->ActivateEvent();
}

} // namespace tq
