#include "minigames/game5_event.h"

#include "platform/core/class_builder.h"

namespace tq {

void Game5Event::Describe(ClassBuilder<Game5Event>& c) {
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

} // namespace tq
