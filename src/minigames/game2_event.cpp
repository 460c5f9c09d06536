#include "minigames/game2_event.h"

#include "platform/core/class_builder.h"

namespace tq {

void Game2Event::Describe(ClassBuilder<Game2Event>& c) {
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

} // namespace tq
