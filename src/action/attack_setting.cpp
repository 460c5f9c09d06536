/*
 * Places the point attacks start from and creates the attack object there, giving its BulletStatus
 * a side and a damage total.
 */
#include "action/attack_setting.h"

#include "action/bullet_status.h"
#include "platform/engine/runtime.h"

namespace tq {

void AttackSetting::EnsureAttackPoint(SceneObject& attacker) {
    // A point that is already set is kept, so repeated calls create no second one.
    if (attackPoint) return;
    SceneObject& point = attacker.World().CreateObject(attacker.name + " Attack Point");
    point.transform.SetPosition(attacker.transform.Position());
    point.transform.SetRotation(attacker.transform.Rotation());
    point.transform.SetParent(&attacker.transform, true);
    attackPoint = &point;
}

SceneObject* AttackSetting::Spawn(SceneObject& attacker, const char* shooterTag, int attackValue) const {
    if (!attackPrefab) return nullptr;
    // Falls back to the attacker itself when EnsureAttackPoint was not called.
    const Transform& at = attackPoint ? attackPoint->transform : attacker.transform;
    SceneObject* made = attacker.World().Instantiate(*attackPrefab, at.Position(), at.Rotation());
    if (!made) return nullptr;
    if (auto* bullet = made->GetComponent<BulletStatus>()) {
        bullet->shooterTag = shooterTag;
        // The same sum as in BulletStatus::Setting: attack value 10 and damage 5 give 15.
        bullet->totalDamage = attackValue + bullet->damage;
    }
    return made;
}

} // namespace tq
