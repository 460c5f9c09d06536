#include "minigames/game6_event.h"

#include "platform/core/class_builder.h"

namespace tq {

void Game6Event::Describe(ClassBuilder<Game6Event>& c) {
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

} // namespace tq
