#pragma once

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"

namespace tq {

class Animator;
class ObjectTemplate;

// Health and attack value of one character, death into a replacement object, and a
// short stun ("flinch") during which its controller pushes it back.
class Status final : public Behaviour {
    TQ_CLASS(Status, Behaviour)
public:
    Link<Animator> animator;
    int attack = 5;
    int maxHealth = 100;
    int health = 100;
    std::shared_ptr<ObjectTemplate> deadPrefab;
    bool dead = false;
    bool freeze = false;
    bool flinch = false;

    void Start() override;

    void OnDamage(int dmg);
    void Flinch();
    void Death();
    void DamagePercent(int amount);
    void Healing(int amount);

private:
    Routine KnockBack();
};

} // namespace tq
