#include "minigames/game4_event.h"

#include "platform/core/class_builder.h"

namespace tq {

void Game4Event::Describe(ClassBuilder<Game4Event>& c) {
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

} // namespace tq
