/*
 * Registers the one scale field and adds no behaviour of its own.
 */
#include "flow/scale_resize.h"

#include "platform/core/class_builder.h"

namespace tq {

void ScaleResize::Describe(ClassBuilder<ScaleResize>& c) { TQ_FIELD(c, ResizeScale); }

} // namespace tq
