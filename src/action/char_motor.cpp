/*
 * Turns a wanted direction and a held jump button into collision-tested movement, one step at a
 * time. UpdateFunction takes last step's velocity through ApplyInputVelocityChange and then
 * ApplyGravityAndJumping, carries the object along with its platform, and moves the controller.
 * During that move OnMoverHit records the ground normal and the object stood on, which decide
 * afterwards whether the motor fell or landed. The velocity kept for the next step is measured
 * from the distance really covered. FixedUpdate measures the platform's own velocity first, since
 * jumps, falls and landings use it.
 */
#include "action/char_motor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collision.h"

namespace tq {

namespace {

// The numbers must stay equal to the values of MovementTransferOnJump.
constexpr EnumName kTransfers[] = {{0, "None"}, {1, "InitTransfer"}, {2, "PermaTransfer"}, {3, "PermaLocked"}};
constexpr float kDegToRad = 0.017453292f;

// Velocity feeds into the next step, so a single NaN or infinity let through would stay in the
// motion.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Turns `from` toward `to` by `t` of the angle between them. A zero end (no ground
// touched yet) counts as up, so a jump before the first landing still goes straight up.
Vec3 SlerpDirection(Vec3 from, Vec3 to, float t) {
    Vec3 a = IsZero(from) ? kUp : Normalize(from);
    Vec3 b = IsZero(to) ? kUp : Normalize(to);
    float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    if (angle < 1e-5f) return a;
    // The part of b at right angles to a. Opposite directions leave none, so the next line picks a
    // perpendicular from an axis that is not nearly parallel to a.
    Vec3 ortho = b - a * cosine;
    if (IsZero(ortho)) ortho = std::abs(a.x) < 0.9f ? glm::cross(a, kRight) : glm::cross(a, kForward);
    ortho = Normalize(ortho);
    float turned = angle * std::clamp(t, 0.0f, 1.0f);
    return a * std::cos(turned) + ortho * std::sin(turned);
}

} // namespace

std::span<const EnumName> EnumNames(MovementTransferOnJump) { return kTransfers; }

void CharMotor::Describe(ClassBuilder<CharMotor>& c) {
    TQ_FIELD(c, canControl);
    TQ_FIELD(c, useFixedUpdate);
    TQ_FIELD(c, freezeGravity);
    TQ_FIELD(c, limitVelocityY);
    TQ_FIELD(c, movement);
    TQ_FIELD(c, jumping);
    TQ_FIELD(c, movingPlatform);
    TQ_FIELD(c, sliding);
    TQ_OPERATION(c, SetControllable);
    TQ_OPERATION(c, IsJumping);
    TQ_OPERATION(c, IsSliding);
    TQ_OPERATION(c, IsTouchingCeiling);
    TQ_OPERATION(c, IsGrounded);
}

void CharMotor::Awake() { controller = Object().GetComponent<CharacterController>(); }

void CharMotor::Update() {
    // A paused game has no frame time to divide the recorded velocity by.
    if (!useFixedUpdate && Time().deltaTime > 0) UpdateFunction(Time().deltaTime);
}

void CharMotor::FixedUpdate() {
    const float dt = Time().deltaTime;
    if (movingPlatform.enabled) {
        // The velocity is taken at the contact point, so a turning platform counts as well as a
        // sliding one. A platform first touched in the last step has no earlier matrix to compare
        // with; it is recorded now and measured on the next run.
        if (movingPlatform.activePlatform) {
            Mat4 m = movingPlatform.activePlatform->transform.WorldMatrix();
            if (!movingPlatform.newPlatform && dt > 0) {
                Vec3 now = Vec3(m * Vec4(movingPlatform.activeLocalPoint, 1));
                Vec3 before = Vec3(movingPlatform.lastMatrix * Vec4(movingPlatform.activeLocalPoint, 1));
                movingPlatform.platformVelocity = (now - before) / dt;
            }
            movingPlatform.lastMatrix = m;
            movingPlatform.newPlatform = false;
        } else {
            movingPlatform.platformVelocity = Vec3(0);
        }
    }
    if (useFixedUpdate && dt > 0) UpdateFunction(dt);
}

void CharMotor::SetVelocity(Vec3 velocity) {
    // Leaving the ground state matters: a grounded step would cut off upward speed and push the
    // object back down.
    grounded = false;
    movement.velocity = Finite(velocity) ? velocity : Vec3(0);
    movement.frameVelocity = Vec3(0);
    Send("OnExternalVelocity", true);
}

bool CharMotor::IsSliding() const { return grounded && sliding.enabled && TooSteep(); }

bool CharMotor::IsTouchingCeiling() const { return (movement.collisionFlags & CollisionFlags::Above) != 0; }

bool CharMotor::TooSteep() const {
    float limit = controller ? controller->slopeLimit : 45.0f;
    // The normal's y is the cosine of the slope angle: with a limit of 45 degrees, ground counts
    // as too steep once y is 0.707 or less.
    return groundNormal.y <= std::cos(limit * kDegToRad);
}

bool CharMotor::MoveWithPlatform() const {
    return movingPlatform.enabled &&
           (grounded || movingPlatform.movementTransfer == MovementTransferOnJump::PermaLocked) &&
           movingPlatform.activePlatform;
}

// Speed that just reaches the height under gravity, from v * v = 2 * g * h. Height 1 and gravity
// 20 give about 6.32.
float CharMotor::CalculateJumpVerticalSpeed(float targetJumpHeight) const {
    // A negative height or gravity gives no take-off speed rather than a NaN.
    return std::sqrt(std::max(0.0f, 2 * targetJumpHeight * movement.gravity));
}

float CharMotor::MaxSpeedInDirection(Vec3 d) const {
    if (IsZero(d)) return 0;
    // The top speed lies on an ellipse: sideways across, forward or backward along.
    // Written as 1 / |(x / across, z / along)| for a unit direction, a zero speed
    // setting gives 0 in its direction instead of dividing by it.
    Vec3 flat(d.x, 0, d.z);
    // Example: forward 6, sideways 3 and a 45 degree diagonal give terms 0.0139 and 0.0556, so the
    // top speed is about 3.79.
    float length = Length(flat);
    if (length <= kNormalizeEpsilon) return 0;
    float ux = flat.x / length, uz = flat.z / length;
    float along = d.z > 0 ? movement.maxForwardSpeed : movement.maxBackwardsSpeed;
    float across = movement.maxSidewaysSpeed;
    auto term = [](float u, float axis) {
        // Tested before the axis, so a zero sideways speed still lets the object go straight
        // ahead.
        if (u == 0) return 0.0f;
        if (axis <= 0) return std::numeric_limits<float>::infinity();
        return (u / axis) * (u / axis);
    };
    float sum = term(ux, across) + term(uz, along);
    if (!(sum > 0) || std::isinf(sum)) return 0;
    return 1 / std::sqrt(sum);
}

Vec3 CharMotor::GetDesiredHorizontalVelocity() const {
    Quat rotation = GetTransform().Rotation();
    // The speed limits belong to the object's own axes, so the input is turned into its frame and
    // back. Its length is kept, so a half-length input asks for half the speed.
    Vec3 local = Rotate(glm::inverse(rotation), inputMoveDirection);
    float maxSpeed = MaxSpeedInDirection(local);
    if (grounded) {
        Vec3 moving = Normalize(movement.velocity);
        // Climb angle of the last measured motion, negative downhill. With the default curve,
        // climbing at 45 degrees halves the speed.
        float angle = std::asin(std::clamp(moving.y, -1.0f, 1.0f)) / kDegToRad;
        maxSpeed *= movement.slopeSpeedMultiplier.Evaluate(angle);
    }
    return Rotate(rotation, local * maxSpeed);
}

Vec3 CharMotor::AdjustGroundVelocityToNormal(Vec3 hVelocity, Vec3 normal) const {
    // Tilts the velocity into the ground plane without changing its length: 6 forward on a 45
    // degree rise becomes 4.24 forward and 4.24 up.
    Vec3 sideways = glm::cross(kUp, hVelocity);
    return Normalize(glm::cross(sideways, normal)) * Length(hVelocity);
}

Vec3 CharMotor::ApplyInputVelocityChange(Vec3 velocity, float dt) {
    if (!canControl) inputMoveDirection = Vec3(0);
    if (!Finite(inputMoveDirection)) inputMoveDirection = Vec3(0);

    Vec3 desired;
    if (grounded && TooSteep()) {
        // The flattened ground normal points downhill. Input along that line is weighted by
        // speedControl and input across it by sidewaysControl; with the defaults, pushing straight
        // uphill at full input still slides down at (1 - 0.4) * 15 = 9.
        Vec3 dir = Normalize(Vec3(groundNormal.x, 0, groundNormal.z));
        Vec3 proj = IsZero(dir) ? Vec3(0) : dir * glm::dot(inputMoveDirection, dir);
        desired = (dir + proj * sliding.speedControl + (inputMoveDirection - proj) * sliding.sidewaysControl) *
                  sliding.slidingSpeed;
    } else {
        desired = GetDesiredHorizontalVelocity();
    }
    // The platform speed taken along at take-off is part of the target here; otherwise air
    // acceleration would brake it away.
    if (movingPlatform.enabled && movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer) {
        desired += movement.frameVelocity;
        desired.y = 0;
    }
    // In the air the vertical part is left out of the acceleration limit; ApplyGravityAndJumping
    // rebuilds it from movement.velocity.
    if (grounded) desired = AdjustGroundVelocityToNormal(desired, groundNormal);
    else velocity.y = 0;

    // Largest speed change for this step: 30 on the ground over 0.02 seconds allows 0.6.
    float maxChange = GetMaxAcceleration(grounded) * dt;
    Vec3 change = desired - velocity;
    if (glm::dot(change, change) > maxChange * maxChange) change = Normalize(change) * maxChange;

    if (grounded) {
        velocity += change;
        // Upward speed is dropped on the ground so that walking uphill does not throw the object
        // into the air.
        velocity.y = std::min(velocity.y, 0.0f);
    } else if (canControl) {
        // Without control the object keeps its sideways drift in the air, while on the ground it
        // brakes to a stop.
        velocity += change;
    }
    return velocity;
}

Vec3 CharMotor::ApplyGravityAndJumping(Vec3 velocity, float dt) {
    // Returning here also skips the jump handling, so no jump starts while gravity is frozen.
    if (freezeGravity) return Vec3(velocity.x, 0, velocity.z);
    const double now = Time().time;

    if (!inputJump || !canControl) {
        jumping.holdingJumpButton = false;
        jumping.lastButtonDownTime = -100;
    }
    // A negative time means no press is recorded. The first step of a press sets it and holding
    // does not renew it, so a press made less than 0.2 seconds before landing still jumps.
    if (inputJump && canControl && jumping.lastButtonDownTime < 0) jumping.lastButtonDownTime = now;

    if (grounded) {
        velocity.y = std::min(0.0f, velocity.y) - movement.gravity * dt;
    } else {
        // Caps the rise carried over from the last step. With the defaults a jump takes off at
        // 6.32 and goes on from at most 5.
        if (movement.velocity.y > limitVelocityY) movement.velocity.y = limitVelocityY;
        velocity.y = movement.velocity.y - movement.gravity * dt;
        float takeOff = CalculateJumpVerticalSpeed(jumping.baseHeight);
        // No take-off speed means no hold window (rather than a division by zero).
        double window = takeOff > 0 ? jumping.extraHeight / takeOff : 0;
        // While the button is held, gravity is cancelled along the jump direction. The defaults
        // give a window of 4.1 / 6.32, about 0.65 seconds.
        if (jumping.jumping && jumping.holdingJumpButton && now < jumping.lastStartTime + window)
            velocity += jumping.jumpDir * movement.gravity * dt;
        velocity.y = std::max(velocity.y, -movement.maxFallSpeed);
    }

    if (grounded) {
        if (jumping.enabled && canControl && now - jumping.lastButtonDownTime < 0.2) {
            grounded = false;
            jumping.jumping = true;
            jumping.lastStartTime = now;
            jumping.lastButtonDownTime = -100;
            jumping.holdingJumpButton = true;
            // An amount of 0 jumps straight up and 1 along the ground normal; 0.5 on a 60 degree
            // slope leans the jump by 30 degrees.
            jumping.jumpDir =
                SlerpDirection(kUp, groundNormal, TooSteep() ? jumping.steepPerpAmount : jumping.perpAmount);
            // Downward speed is cleared first, or it would eat into the jump height.
            velocity.y = 0;
            velocity += jumping.jumpDir * CalculateJumpVerticalSpeed(jumping.baseHeight);
            if (movingPlatform.enabled && (movingPlatform.movementTransfer == MovementTransferOnJump::InitTransfer ||
                                           movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer)) {
                movement.frameVelocity = movingPlatform.platformVelocity;
                velocity += movingPlatform.platformVelocity;
            }
            Send("OnJump");
        } else {
            jumping.holdingJumpButton = false;
        }
    }
    return velocity;
}

void CharMotor::UpdateFunction(float dt) {
    if (!controller) return;
    Transform& tr = GetTransform();
    Vec3 velocity = movement.velocity;
    if (!Finite(velocity)) velocity = Vec3(0);
    velocity = ApplyInputVelocityChange(velocity, dt);
    velocity = ApplyGravityAndJumping(velocity, dt);

    if (MoveWithPlatform()) {
        Transform& platform = movingPlatform.activePlatform->transform;
        // How far the platform has carried last step's contact point since it was recorded.
        Vec3 moveDistance = platform.TransformPoint(movingPlatform.activeLocalPoint) - movingPlatform.activeGlobalPoint;
        if (!IsZero(moveDistance)) controller->Move(moveDistance);
        Quat newGlobalRotation = platform.Rotation() * movingPlatform.activeLocalRotation;
        Quat rotationDiff = newGlobalRotation * glm::inverse(movingPlatform.activeGlobalRotation);
        // Yaw alone is passed on, so a tilting platform does not tip the object over.
        float yaw = QuatToEuler(rotationDiff).y;
        if (yaw != 0 && std::isfinite(yaw)) tr.SetRotation(tr.Rotation() * AngleAxis(yaw, kUp));
    }

    // Taken after the platform ride, so that the ride does not count as the motor's own velocity
    // below.
    Vec3 lastPosition = tr.Position();
    Vec3 offset = velocity * dt;
    // Extra downward travel keeps a grounded object in contact over steps and down slopes. It is
    // taken back below if no ground was found.
    float pushDown = std::max(controller->stepOffset, Length(Vec3(offset.x, 0, offset.z)));
    if (grounded) offset.y -= pushDown;

    // Both are cleared before the move because OnMoverHit fills them in from this move's contacts.
    movingPlatform.hitPlatform.Reset();
    groundNormal = Vec3(0);
    movement.collisionFlags = controller ? controller->Move(offset) : 0;
    // The move may have destroyed this object (a message, a trigger).
    if (!controller) return;
    movement.lastHitPoint = movement.hitPoint;
    lastGroundNormal = groundNormal;

    if (movingPlatform.enabled && movingPlatform.hitPlatform &&
        movingPlatform.activePlatform != movingPlatform.hitPlatform) {
        movingPlatform.activePlatform = movingPlatform.hitPlatform;
        movingPlatform.lastMatrix = movingPlatform.activePlatform->transform.WorldMatrix();
        movingPlatform.newPlatform = true;
    }

    Vec3 oldH(velocity.x, 0, velocity.z);
    // Measuring the real travel makes walls and ceilings slow the motor. The sideways part is then
    // reduced to progress along the requested direction: asked for (6, 0, 0) and moved at (3, 0,
    // 4), p is 0.5 and (3, 0, 0) is kept.
    movement.velocity = (tr.Position() - lastPosition) / dt;
    if (IsZero(oldH)) {
        movement.velocity = Vec3(0, movement.velocity.y, 0);
    } else {
        float p = glm::dot(Vec3(movement.velocity.x, 0, movement.velocity.z), oldH) / glm::dot(oldH, oldH);
        p = std::clamp(p, 0.0f, 1.0f);
        movement.velocity = oldH * p + Vec3(0, movement.velocity.y, 0);
    }

    // Going down faster than asked comes from the extra push or the ground, so the requested speed
    // is restored. A rise cut short met something overhead, which ends the held part of the jump.
    if (movement.velocity.y < velocity.y - 0.001f) {
        if (movement.velocity.y < 0) movement.velocity.y = velocity.y;
        else jumping.holdingJumpButton = false;
    }

    if (grounded && !IsGroundedTest()) {
        grounded = false;
        if (movingPlatform.enabled && (movingPlatform.movementTransfer == MovementTransferOnJump::InitTransfer ||
                                       movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer)) {
            movement.frameVelocity = movingPlatform.platformVelocity;
            movement.velocity += movingPlatform.platformVelocity;
        }
        Send("OnFall");
        tr.SetPosition(tr.Position() + Vec3(0, pushDown, 0));
    } else if (!grounded && IsGroundedTest()) {
        grounded = true;
        jumping.jumping = false;
        // Velocity kept through the air includes the platform's share, which has to come off once
        // the motor rides along again.
        StartRoutine(SubtractNewPlatformVelocity());
        Send("OnLand");
    }

    if (MoveWithPlatform()) {
        Transform& platform = movingPlatform.activePlatform->transform;
        // Centre of the capsule's lower sphere, stored in world and platform space so the next
        // step can tell how far the platform moved.
        movingPlatform.activeGlobalPoint =
            tr.Position() + kUp * (controller->center.y - controller->height * 0.5f + controller->radius);
        movingPlatform.activeLocalPoint = platform.InverseTransformPoint(movingPlatform.activeGlobalPoint);
        movingPlatform.activeGlobalRotation = tr.Rotation();
        movingPlatform.activeLocalRotation = glm::inverse(platform.Rotation()) * movingPlatform.activeGlobalRotation;
    }
}

void CharMotor::OnMoverHit(const MoverHit& hit) {
    // Of a downward move's contacts, the flattest upward-facing one wins, as a later hit must have
    // a larger normal y.
    if (!(hit.normal.y > 0 && hit.normal.y > groundNormal.y && hit.moveDirection.y < 0)) return;
    Vec3 apart = hit.point - movement.lastHitPoint;
    // A contact that has hardly moved since the last step keeps the previous normal, so the ground
    // does not flicker between neighbouring faces.
    if (glm::dot(apart, apart) > 0.001f || IsZero(lastGroundNormal) || !Finite(apart)) groundNormal = hit.normal;
    else groundNormal = lastGroundNormal;
    if (hit.collider) movingPlatform.hitPlatform = &hit.collider->Object();
    movement.hitPoint = hit.point;
    movement.frameVelocity = Vec3(0);
}

Routine CharMotor::SubtractNewPlatformVelocity() {
    if (!movingPlatform.enabled || (movingPlatform.movementTransfer != MovementTransferOnJump::InitTransfer &&
                                    movingPlatform.movementTransfer != MovementTransferOnJump::PermaTransfer))
        co_return;
    // FixedUpdate needs two runs on a new platform, one to store its matrix and one to measure its
    // velocity.
    if (movingPlatform.newPlatform) {
        Link<SceneObject> platform = movingPlatform.activePlatform;
        co_await NextPhysicsStep();
        co_await NextPhysicsStep();
        if (grounded && platform == movingPlatform.activePlatform) co_return;
    }
    movement.velocity -= movingPlatform.platformVelocity;
}

void CharMotor::Send(const char* message, bool receiverRequired) {
    World().SendObjectMessage(Object(), message,
                              receiverRequired ? MessageMode::ReceiverRequired : MessageMode::NoReceiverRequired);
}

} // namespace tq
