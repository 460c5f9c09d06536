/*
 * Offers QuitGame as an operation and passes the call on to the runtime.
 */
#include "flow/exitapp.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void exitapp::Describe(ClassBuilder<exitapp>& c) { TQ_OPERATION(c, QuitGame); }

void exitapp::QuitGame() { World().Quit(); }

} // namespace tq
