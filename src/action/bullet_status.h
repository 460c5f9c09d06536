#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/vector_math.h"

namespace tq {

class Collider;
class ObjectTemplate;

// The damage carrier on a spawned attack object (a melee hit volume or a projectile):
// hurts the other side once per character it touches, leaves a hit effect, may stun,
// and unless it penetrates is used up by its first counted hit or wall.
class BulletStatus final : public Behaviour {
    TQ_CLASS(BulletStatus, Behaviour)
public:
    int damage = 5;
    float duration = 1.5f;
    std::shared_ptr<ObjectTemplate> hitEffect;
    bool flinchTarget = false;
    bool penetrate = false;
    std::string shooterTag = "Player";
    int totalDamage = 0;

    void Setting(int atk, std::string tag);

    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    // The path since the last frame is swept, so that an object moved by setting its
    // position cannot jump over a thin wall or a character between two frames.
    void Sweep();

private:
    void Hit(Collider& other);
    void SpawnEffect();

    bool spent = false;
    bool swept = false;
    Vec3 lastPosition{0};
    std::vector<Link<Collider>> handled;
};

} // namespace tq
