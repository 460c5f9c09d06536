#include "minigames/game7_event.h"

#include "platform/core/class_builder.h"

namespace tq {

void Game7Event::Describe(ClassBuilder<Game7Event>& c) {
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

} // namespace tq
