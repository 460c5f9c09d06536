#pragma once

#include "action/char_motor_settings.h"
#include "platform/core/behaviour.h"
#include "platform/core/link.h"

namespace tq {

class CharacterController;

// Moves its object's capsule mover from a wanted direction and a held jump button: speed
// limits on the ground and in the air, gravity with a terminal speed, jumps that rise
// higher while held, sliding down ground too steep to stand on, and riding moving
// ground. Tells its own object "OnFall", "OnLand", "OnJump" and "OnExternalVelocity".
class CharMotor final : public Behaviour {
    TQ_CLASS(CharMotor, Behaviour)
public:
    bool canControl = true;
    bool useFixedUpdate = true;
    bool freezeGravity = false;
    float limitVelocityY = 5;
    Vec3 inputMoveDirection{0};
    bool inputJump = false;
    CharacterMotorMovement movement;
    CharacterMotorJumping jumping;
    CharacterMotorMovingPlatform movingPlatform;
    CharacterMotorSliding sliding;
    bool grounded = true;
    Vec3 groundNormal{0};

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnMoverHit(const MoverHit& hit) override;

    void SetControllable(bool controllable) { canControl = controllable; }
    void SetVelocity(Vec3 velocity);
    bool IsJumping() const { return jumping.jumping; }
    bool IsSliding() const;
    bool IsTouchingCeiling() const;
    bool IsGrounded() const { return grounded; }
    Vec3 GetDirection() const { return inputMoveDirection; }

    float MaxSpeedInDirection(Vec3 desiredMovementDirection) const;
    float CalculateJumpVerticalSpeed(float targetJumpHeight) const;
    bool TooSteep() const;

private:
    void UpdateFunction(float dt);
    Vec3 ApplyInputVelocityChange(Vec3 velocity, float dt);
    Vec3 ApplyGravityAndJumping(Vec3 velocity, float dt);
    Vec3 GetDesiredHorizontalVelocity() const;
    Vec3 AdjustGroundVelocityToNormal(Vec3 hVelocity, Vec3 normal) const;
    bool IsGroundedTest() const { return groundNormal.y > 0.01f; }
    float GetMaxAcceleration(bool onGround) const {
        return onGround ? movement.maxGroundAcceleration : movement.maxAirAcceleration;
    }
    bool MoveWithPlatform() const;
    Routine SubtractNewPlatformVelocity();
    void Send(const char* message, bool receiverRequired = false);

    Vec3 lastGroundNormal{0};
    Link<CharacterController> controller;
};

} // namespace tq
