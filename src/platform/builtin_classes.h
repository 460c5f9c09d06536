#pragma once

#include "platform/core/class_info.h"

namespace tq {

// Adds the runtime's own component classes to a registry.
void AddBuiltinClasses(ClassRegistry& registry);

} // namespace tq
