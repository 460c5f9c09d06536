/*
 * Heals the first object touching it that is tagged "Player" and has a Status, then destroys its
 * own object; other touches leave it unused.
 */
#include "action/healing_item.h"

#include "action/status.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/collider.h"

namespace tq {

void HealingItem::Describe(ClassBuilder<HealingItem>& c) { TQ_FIELD(c, amount); }

void HealingItem::OnTriggerEnter(Collider& other) {
    if (used) return;
    SceneObject& touched = other.Object();
    Status* status = touched.GetComponent<Status>();
    if (touched.tag != "Player" || !status) return;
    status->Healing(amount);
    used = true;
    World().Destroy(Object());
}

} // namespace tq
