#pragma once

#include <memory>

#include "platform/core/class_info.h"

namespace tq {

// Every class a scene file may name: the runtime's own and the game's.
std::shared_ptr<ClassRegistry> MakeGameClasses();

} // namespace tq
