#include "minigames/game1_event.h"

#include "platform/core/class_builder.h"

namespace tq {

void Game1Event::Describe(ClassBuilder<Game1Event>& c) {
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

} // namespace tq
