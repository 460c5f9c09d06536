#pragma once

#include <cstdint>
#include <span>

#include "action/attack_setting.h"
#include "platform/core/behaviour.h"
#include "platform/core/link.h"

namespace tq {

// An enemy that finds the nearest player in a detection sphere (wider once hurt), walks
// straight at it, attacks in a loop within range, gives up far away and wakes again on
// approach or when hurt. Stunning hits push it back; it stands still while dead,
// frozen, paused or held by a freezing event chain. Tags its object "Enemy".
class AiEnemy final : public Behaviour {
    TQ_CLASS(AiEnemy, Behaviour)
public:
    enum class AIState : int32_t { Moving = 0, Pausing = 1, Idle = 2 };
    friend std::span<const EnumName> EnumNames(AIState);

    AttackSetting attack;
    float approachDistance = 2;
    float detectRange = 15;
    float lostSight = 40;
    float speed = 4;
    Link<SceneObject> followTarget;
    bool cancelAttack = false;
    AIState followState = AIState::Moving;

    // Attacks come at least this far apart, so delays of 0 cannot spawn one every frame.
    static constexpr float kMinAttackSeconds = 0.1f;

    void Start() override;
    void Update() override;

    Vec3 GetDestination() const;
    void FindClosestEnemy();
    Routine Attack();
    void CheckDistance();

    bool Attacking() const { return attacking; }

private:
    void SetMoving(bool moving);
    void LookAtTarget();

    bool attacking = false;
    float distance = 0;
    int c = 0;
    bool reportedFastAttacks = false;
};

} // namespace tq
