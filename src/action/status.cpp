/*
 * Tracks a character's health and ends it once: damage and loss of maximum both lead to Death,
 * which puts the replacement in place before asking for the object to be destroyed. Flinch raises
 * a flag for a short time that other behaviours read.
 */
#include "action/status.h"

#include <algorithm>
#include <climits>

#include "action/routine_flag.h"
#include "platform/anim/animator.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void Status::Describe(ClassBuilder<Status>& c) {
    TQ_FIELD(c, animator);
    TQ_FIELD(c, attack);
    TQ_FIELD(c, maxHealth);
    TQ_FIELD(c, health);
    TQ_FIELD(c, deadPrefab);
    TQ_FIELD(c, dead);
    TQ_FIELD(c, freeze);
    TQ_FIELD(c, flinch);
    TQ_OPERATION(c, OnDamage);
    TQ_OPERATION(c, Flinch);
    TQ_OPERATION(c, Death);
    TQ_OPERATION(c, DamagePercent);
    TQ_OPERATION(c, Healing);
}

void Status::Start() {
    if (!animator) animator = Object().GetComponent<Animator>();
}

// A hit takes at least 1 point, even when dmg is 0 or negative.
void Status::OnDamage(int dmg) {
    // Long arithmetic: a huge hit must not wrap health around to a large value.
    long long left = static_cast<long long>(health) - std::max(dmg, 1);
    health = static_cast<int>(std::max<long long>(left, INT_MIN));
    if (health <= 0) {
        health = 0;
        Death();
    }
}

void Status::Flinch() {
    // A stun under way is not restarted or lengthened by further calls.
    if (flinch || !Object().ActiveInHierarchy()) return;
    if (animator) animator->SetTrigger("Hurt");
    StartRoutine(KnockBack());
}

Routine Status::KnockBack() {
    RoutineFlag stunned(flinch);
    co_await Wait(0.2);
}

void Status::Death() {
    // Repeated calls must not leave a second replacement behind.
    if (dead) return;
    dead = true;
    if (deadPrefab) World().Instantiate(*deadPrefab, GetTransform().Position(), GetTransform().Rotation());
    else LogLine("This Character didn't have dead prefab");
    World().Destroy(Object());
}

void Status::DamagePercent(int amount) {
    maxHealth -= amount;
    if (maxHealth < 0) {
        maxHealth = 0;
        Death();
    }
}

void Status::Healing(int amount) {
    // Health 90 raised by 20 with a maximum of 100 stops at 100.
    long long raised = static_cast<long long>(health) + amount;
    health = static_cast<int>(std::min<long long>(maxHealth, raised));
}

} // namespace tq
