#pragma once

#include <cstdint>
#include <span>

#include "action/attack_setting.h"
#include "action/settings_record.h"
#include "platform/core/behaviour.h"
#include "platform/core/link.h"

namespace tq {

class CharMotor;

// Lock-on settings and the last enemy found.
struct LockOn {
    using IsSettingsRecord = void;
    bool enable = true;
    float radius = 5;
    float lockOnRange = 4;
    Link<SceneObject> lockTarget;
    Link<SceneObject> target;

    template <class V>
    static void Visit(V&& v) {
        v("enable", &LockOn::enable);
        v("radius", &LockOn::radius);
        v("lockOnRange", &LockOn::lockOnRange);
        v("lockTarget", &LockOn::lockTarget);
        v("target", &LockOn::target);
    }
};

// Steers the player from the named axes relative to the main camera, feeds the motor,
// drives the animator and runs attack combos with lock-on. Stands still while dead,
// stunned, frozen, paused or held by a freezing event chain. Tags its object "Player".
class PlayerController final : public Behaviour {
    TQ_CLASS(PlayerController, Behaviour)
public:
    enum class WhileAtk : int32_t { MeleeFwd = 0, Immobile = 1 };
    friend std::span<const EnumName> EnumNames(WhileAtk);

    LockOn autoLockTarget;
    AttackSetting attack;
    WhileAtk whileAttack = WhileAtk::MeleeFwd;
    bool cannotAttack = false;
    bool combatMode = false;
    bool onAttack = false;

    void Awake() override;
    void Update() override;

    void LockOnEnemy();
    Routine Attacking();
    Routine MeleeDash();

    int Combo() const { return c; }

private:
    Link<CharMotor> motor;
    float moveHorizontal = 0;
    float moveVertical = 0;
    double nextFire = 0;
    bool meleefwd = false;
    int c = 0;
    // A button held while the player was frozen (the press that closed a dialogue) acts
    // only after it has been let go.
    bool fireHeldOver = false;
    bool jumpHeldOver = false;
};

} // namespace tq
