/*
 * Schedules its object's destruction on start, after `duration`; a negative duration counts as
 * zero.
 */
#include "action/destroy_object.h"

#include <algorithm>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void DestroyObject::Describe(ClassBuilder<DestroyObject>& c) { TQ_FIELD(c, duration); }

void DestroyObject::Start() { World().Destroy(Object(), std::max(duration, 0.0f)); }

} // namespace tq
