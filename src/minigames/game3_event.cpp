#include "minigames/game3_event.h"

#include "platform/core/class_builder.h"

namespace tq {

void Game3Event::Describe(ClassBuilder<Game3Event>& c) {
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

} // namespace tq
