/*
 * Turns the input state into movement, jumps and combo attacks for its object. Update passes its
 * gates in order: a freeze ends it first, then a flinch, and only after those does it work out a
 * heading for the motor and perhaps start an attack. Attacking and MeleeDash run beside Update and
 * signal to it through onAttack and meleefwd, which they hold true while they last.
 */
#include "action/player_controller.h"

#include <limits>

#include "action/char_motor.h"
#include "action/routine_flag.h"
#include "action/status.h"
#include "events/event_activator.h"
#include "platform/anim/animator.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace tq {

namespace {
constexpr EnumName kWhileAtk[] = {{0, "MeleeFwd"}, {1, "Immobile"}};
} // namespace

std::span<const EnumName> EnumNames(PlayerController::WhileAtk) { return kWhileAtk; }

void PlayerController::Describe(ClassBuilder<PlayerController>& c) {
    TQ_FIELD(c, autoLockTarget);
    TQ_FIELD(c, attack);
    TQ_FIELD(c, whileAttack);
    TQ_FIELD(c, cannotAttack);
    TQ_FIELD(c, combatMode);
    TQ_FIELD(c, onAttack);
    TQ_OPERATION(c, LockOnEnemy);
}

void PlayerController::Awake() {
    motor = Object().GetComponent<CharMotor>();
    Object().tag = "Player";
    attack.EnsureAttackPoint(Object());
    if (combatMode)
        if (Status* status = Object().GetComponent<Status>(); status && status->animator)
            status->animator->SetBool("CombatMode", true);
}

void PlayerController::Update() {
    Status* status = Object().GetComponent<Status>();
    auto* mover = Object().GetComponent<CharacterController>();
    Animator* animator = status && status->animator ? status->animator.Get() : nullptr;
    InputState& input = World().input;
    const float dt = Time().deltaTime;

    if (animator && motor) animator->SetBool("Midair", !motor->grounded);

    bool frozen = (status && (status->dead || status->freeze)) || Time().timeScale == 0 || EventActivator::globalFreeze;
    if (frozen) {
        if (motor) motor->inputMoveDirection = Vec3(0);
        if (animator) animator->SetBool("Moving", false);
        // Both are marked on every frozen frame, whether or not a button is down; the checks below
        // clear a mark on the first unfrozen frame that finds its button up.
        fireHeldOver = true;
        jumpHeldOver = true;
        return;
    }
    const bool fireHeld = input.GetButton("Fire1");
    const bool jumpHeld = input.GetButton("Jump");
    if (!fireHeld) fireHeldOver = false;
    if (!jumpHeld) jumpHeldOver = false;

    if (status && status->flinch) {
        // At 4.3 units a second for the 0.2 seconds of Status::KnockBack this is a push of about
        // 0.86 units.
        if (mover) mover->Move(-GetTransform().Forward() * 4.3f * dt);
        return;
    }
    if (meleefwd && mover) mover->Move(GetTransform().Forward() * 5.0f * dt);

    bool moving = false;
    if ((input.GetAxisRaw("Horizontal") != 0 && !onAttack) || (input.GetAxisRaw("Vertical") != 0 && !onAttack)) {
        moveHorizontal = input.GetAxis("Horizontal");
        moveVertical = input.GetAxis("Vertical");
        moving = true;
    } else {
        moveHorizontal = 0;
        moveVertical = 0;
    }
    if (animator) animator->SetBool("Moving", moving);

    if (fireHeld && !fireHeldOver && !onAttack && Time().time > nextFire && !cannotAttack) {
        if (autoLockTarget.enable) LockOnEnemy();
        // More than half a second without a press after an attack was allowed again breaks the
        // combo: with nextFire at 10.7, a press at 11.0 continues it and one at 11.3 starts from
        // step 0.
        if (Time().time > nextFire + 0.5) c = 0;
        StartRoutine(Attacking());
    }

    Vec3 fwd(0, 0, 1);
    if (Camera* camera = FindMainCamera(World())) {
        Vec3 f = camera->GetTransform().Forward();
        // Dropping the height keeps a camera that looks down from tilting or shortening the
        // heading.
        fwd = Normalize(Vec3(f.x, 0, f.z));
    }
    Vec3 right(fwd.z, 0, -fwd.x);
    Vec3 dir = Normalize(fwd * moveVertical + right * moveHorizontal);
    if ((moveHorizontal != 0 || moveVertical != 0) && !IsZero(dir)) GetTransform().SetRotation(LookRotation(dir, kUp));

    const bool jumpNow = jumpHeld && !jumpHeldOver;
    if (motor && motor->grounded && input.GetButtonDown("Jump") && jumpNow && animator) animator->SetTrigger("Jump");
    if (motor) {
        motor->inputMoveDirection = dir;
        motor->inputJump = jumpNow;
    }
}

void PlayerController::LockOnEnemy() {
    Transform& own = GetTransform();
    Vec3 p = own.Position();
    // With the default range 4 and radius 5 the sphere reaches from 1 unit behind the player to 9
    // ahead.
    Vec3 centre = p + own.Forward() * autoLockTarget.lockOnRange;
    autoLockTarget.lockTarget.Reset();
    float best = std::numeric_limits<float>::infinity();
    for (Collider* collider : Physics().OverlapSphere(centre, autoLockTarget.radius)) {
        SceneObject& o = collider->Object();
        if (o.tag != "Enemy") continue;
        Vec3 apart = o.transform.Position() - p;
        float d = glm::dot(apart, apart);
        if (d < best) {
            autoLockTarget.target = &o;
            autoLockTarget.lockTarget = &o;
            best = d;
        }
    }
    if (autoLockTarget.lockTarget) {
        Vec3 at = autoLockTarget.lockTarget->transform.Position();
        // Height is left out so the player turns without leaning; an enemy straight above or below
        // leaves the rotation as it is.
        Vec3 toward(at.x - p.x, 0, at.z - p.z);
        if (!IsZero(toward)) own.SetRotation(LookRotation(toward, kUp));
    }
}

Routine PlayerController::Attacking() {
    if (!attack.attackPrefab) {
        co_await Wait(0.01);
        co_return;
    }
    Status* stat = Object().GetComponent<Status>();
    // Held across the waits below, so movement and new attacks stay off until the last of them is
    // over.
    RoutineFlag attackUnderWay(onAttack);
    if (stat && stat->animator) {
        stat->animator->SetInteger("Combo", c);
        stat->animator->SetTrigger("Attack");
    }
    if (whileAttack == WhileAtk::MeleeFwd) StartRoutine(MeleeDash());
    co_await Wait(attack.preAttackDelay);
    nextFire = Time().time + attack.attackDelay;
    attack.Spawn(Object(), "Player", stat ? stat->attack : 0);
    co_await Wait(attack.attackDelay);
    // With maxCombo 3 the steps run 0, 1, 2; after step 2 comes the extra delay and the count
    // returns to 0.
    if (c < attack.maxCombo - 1) {
        c += 1;
    } else {
        co_await Wait(attack.lastComboDelay);
        c = 0;
    }
}

Routine PlayerController::MeleeDash() {
    // Update moves 5 units a second while this is set, so the dash covers about 0.75 units.
    RoutineFlag dash(meleefwd);
    co_await Wait(0.15);
}

} // namespace tq
