/*
 * Describes a behaviour that has no fields and no operations.
 */
#include "flow/testaa.h"

#include "platform/core/class_builder.h"

namespace tq {

void testaa::Describe(ClassBuilder<testaa>&) {}

} // namespace tq
