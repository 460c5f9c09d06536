/*
 * Lists the isTrigger field of Collider for the class builder.
 */
#include "platform/physics/collision.h"

#include "platform/core/class_builder.h"

namespace tq {

void Collider::Describe(ClassBuilder<Collider>& c) {
    TQ_FIELD(c, isTrigger);
}

} // namespace tq
