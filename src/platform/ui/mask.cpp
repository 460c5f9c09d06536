/*
 * Registers the mask's one field, showMaskGraphic, with the class builder.
 */
#include "platform/ui/mask.h"

#include "platform/core/class_builder.h"

namespace tq {

void Mask::Describe(ClassBuilder<Mask>& c) { TQ_FIELD(c, showMaskGraphic); }

} // namespace tq
