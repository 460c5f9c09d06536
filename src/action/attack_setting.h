#pragma once

#include <memory>

#include "action/settings_record.h"
#include "platform/core/link.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"

namespace tq {

// What an attack spawns, where, and the timing of attacks and combos; shared by the
// player controller and the enemies.
struct AttackSetting {
    using IsSettingsRecord = void;
    std::shared_ptr<ObjectTemplate> attackPrefab;
    Link<SceneObject> attackPoint;
    float preAttackDelay = 0.3f;
    float attackDelay = 0.5f;
    float lastComboDelay = 0.3f;
    int maxCombo = 5;

    template <class V>
    static void Visit(V&& v) {
        v("attackPrefab", &AttackSetting::attackPrefab);
        v("attackPoint", &AttackSetting::attackPoint);
        v("preAttackDelay", &AttackSetting::preAttackDelay);
        v("attackDelay", &AttackSetting::attackDelay);
        v("lastComboDelay", &AttackSetting::lastComboDelay);
        v("maxCombo", &AttackSetting::maxCombo);
    }

    // Creates the attacker's own attack point when the scene gave none: a child at the
    // attacker, so attacks start where the attacker is.
    void EnsureAttackPoint(SceneObject& attacker);
    // Spawns the attack object at the attack point and hands it the attacker's side and
    // attack value; null when there is nothing to spawn.
    SceneObject* Spawn(SceneObject& attacker, const char* shooterTag, int attackValue) const;
};

} // namespace tq
