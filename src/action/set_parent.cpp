#include "action/set_parent.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void SetParent::Describe(ClassBuilder<SetParent>& c) { TQ_FIELD(c, target); }

void SetParent::Start() {
    Transform& own = GetTransform();
    if (!target) {
        own.SetParent(nullptr, true);
        return;
    }
    Transform& parent = target->transform;
    // Under itself or its own child the hierarchy would become a loop.
    if (&parent == &own || parent.IsChildOf(own)) {
        LogLine("SetParent on '" + Object().name + "': '" + target->name +
                "' is the object itself or one of its children; the parent stays as it was");
        return;
    }
    own.SetParent(&parent, true);
}

} // namespace tq
