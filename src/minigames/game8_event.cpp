#include "minigames/game8_event.h"

#include "platform/core/class_builder.h"

namespace tq {

void Game8Event::Describe(ClassBuilder<Game8Event>& c) { TQ_OPERATION(c, ResetScore); }

} // namespace tq
