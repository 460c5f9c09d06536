/*
 * Drives an enemy through a state machine in Update and an attack routine that spans frames.
 * Update picks a target, measures the distance and moves, waits or starts Attack; while attacking
 * is set it does nothing but react to a flinch. After each attack CheckDistance either starts the
 * next one or hands control back to Update through followState. A flinch reaches a running attack
 * through cancelAttack.
 */
#include "action/ai_enemy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "action/routine_flag.h"
#include "action/status.h"
#include "events/event_activator.h"
#include "platform/anim/animator.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace tq {

namespace {
constexpr EnumName kStates[] = {{0, "Moving"}, {1, "Pausing"}, {2, "Idle"}};
} // namespace

std::span<const EnumName> EnumNames(AiEnemy::AIState) { return kStates; }

void AiEnemy::Describe(ClassBuilder<AiEnemy>& c) {
    TQ_FIELD(c, attack);
    TQ_FIELD(c, approachDistance);
    TQ_FIELD(c, detectRange);
    TQ_FIELD(c, lostSight);
    TQ_FIELD(c, speed);
    TQ_FIELD(c, followTarget);
    TQ_FIELD(c, cancelAttack);
    TQ_FIELD(c, followState);
    TQ_OPERATION(c, FindClosestEnemy);
    TQ_OPERATION(c, CheckDistance);
}

void AiEnemy::Start() {
    // BulletStatus::Hit tells the sides apart by tag, so without this the player's shots would not
    // count.
    Object().tag = "Enemy";
    attack.EnsureAttackPoint(Object());
}

void AiEnemy::SetMoving(bool moving) {
    if (Status* status = Object().GetComponent<Status>(); status && status->animator)
        status->animator->SetBool("Moving", moving);
}

// The target's position at this object's own height, so that turning and walking stay level.
// Without a target it is the object's own position, which makes the distance 0.
Vec3 AiEnemy::GetDestination() const {
    if (!followTarget) return GetTransform().Position();
    Vec3 t = followTarget->transform.Position();
    return Vec3(t.x, GetTransform().Position().y, t.z);
}

void AiEnemy::LookAtTarget() {
    Vec3 toward = GetDestination() - GetTransform().Position();
    // Straight above or below the target there is no level direction to face, so the rotation is
    // kept.
    if (!IsZero(toward)) GetTransform().SetRotation(LookRotation(toward, kUp));
}

void AiEnemy::Update() {
    Status* status = Object().GetComponent<Status>();
    auto* mover = Object().GetComponent<CharacterController>();
    const float dt = Time().deltaTime;
    // Checked before the attacking test below, so a flinch also pushes the enemy back and cancels
    // the blow during an attack's wind-up.
    if (status && status->flinch) {
        cancelAttack = true;
        if (mover) mover->Move(-GetTransform().Forward() * 4.3f * dt);
        followState = AIState::Moving;
        return;
    }
    if ((status && (status->dead || status->freeze)) || Time().timeScale == 0 || EventActivator::globalFreeze ||
        attacking) {
        SetMoving(false);
        return;
    }
    FindClosestEnemy();
    if (!followTarget) return;
    // Horizontal distance only; height matters just for waking from Idle.
    distance = Distance(GetTransform().Position(), GetDestination());

    switch (followState) {
    case AIState::Idle: {
        float height = std::abs(GetTransform().Position().y - followTarget->transform.Position().y);
        // Damage of at least one point wakes the enemy at any distance, provided FindClosestEnemy
        // has set a target.
        bool hurt = status && status->maxHealth - status->health >= 1;
        if ((distance < detectRange && height <= 4) || hurt) followState = AIState::Moving;
        return;
    }
    case AIState::Pausing:
        SetMoving(false);
        LookAtTarget();
        if (distance > approachDistance) followState = AIState::Moving;
        return;
    case AIState::Moving:
        SetMoving(true);
        if (distance <= approachDistance) {
            followState = AIState::Pausing;
            // The state is already Pausing, so if Attack gives up at once the enemy waits facing
            // the target until it moves out of range.
            StartRoutine(Attack());
        } else if (distance >= lostSight) {
            // With the default values an enemy notices at 15 but gives up only at 40, so it does
            // not flicker between states at one boundary.
            followState = AIState::Idle;
            SetMoving(false);
        } else {
            // Steps along the current facing and turns afterwards, so a new direction takes effect
            // on the next frame.
            if (mover) mover->Move(GetTransform().Forward() * speed * dt);
            LookAtTarget();
        }
        return;
    }
}

void AiEnemy::FindClosestEnemy() {
    float radius = detectRange;
    if (Status* status = Object().GetComponent<Status>(); status && status->health < status->maxHealth)
        radius += lostSight + 5;
    Vec3 p = GetTransform().Position();
    float best = std::numeric_limits<float>::infinity();
    for (Collider* collider : Physics().OverlapSphere(p, radius)) {
        SceneObject& o = collider->Object();
        if (o.tag != "Player") continue;
        Vec3 apart = o.transform.Position() - p;
        // Squared distance is enough for comparing and saves the root. If no player is in the
        // sphere, followTarget keeps its earlier value.
        float d = glm::dot(apart, apart);
        if (d < best) {
            followTarget = &o;
            best = d;
        }
    }
}

Routine AiEnemy::Attack() {
    cancelAttack = false;
    Status* stat = Object().GetComponent<Status>();
    if ((stat && (stat->flinch || stat->freeze)) || attacking) co_return;
    {
        RoutineFlag underWay(attacking);
        SetMoving(false);
        if (stat && stat->animator) {
            stat->animator->SetInteger("Combo", c);
            stat->animator->SetTrigger("Attack");
        }
        float before = std::max(attack.preAttackDelay, 0.0f);
        float after = std::max(attack.attackDelay, 0.0f);
        // Delays of 0.02 and 0.03 add up to 0.05, so the second wait is stretched to 0.08 to reach
        // 0.1 in total. Negative delays have already become 0.
        if (before + after < kMinAttackSeconds) {
            if (!reportedFastAttacks) {
                reportedFastAttacks = true;
                LogLine("AiEnemy on '" + Object().name + "' attacks with delays below " +
                        std::to_string(kMinAttackSeconds) + " s; its attacks are spaced that far apart");
            }
            after = kMinAttackSeconds - before;
        }
        co_await Wait(before);
        // A flinch during the first wait ends the attack before anything is spawned; after the
        // spawn it no longer matters.
        if (cancelAttack) {
            followState = AIState::Moving;
            co_return;
        }
        // Looked up again because frames have passed since the wait began.
        stat = Object().GetComponent<Status>();
        attack.Spawn(Object(), "Enemy", stat ? stat->attack : 0);
        co_await Wait(after);
    }
    // Outside the block, so that attacking is cleared first; otherwise the Attack started from
    // here would return at once.
    CheckDistance();
}

void AiEnemy::CheckDistance() {
    if (!followTarget || EventActivator::globalFreeze) {
        followState = AIState::Idle;
        SetMoving(false);
        return;
    }
    // Unlike Update, this includes height: a target 1.5 to the side and 2 up is 2.5 away, beyond
    // the default 2, so the state goes back to Moving.
    if (Distance(GetTransform().Position(), followTarget->transform.Position()) <= approachDistance) {
        LookAtTarget();
        StartRoutine(Attack());
        return;
    }
    followState = AIState::Moving;
}

} // namespace tq
