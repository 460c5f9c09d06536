/*
 * Copies the attack flag of the root's PlayerController to the TrailRenderer on each Update. If
 * either is absent the trail is left alone, and this is logged only once rather than every frame.
 */
#include "action/weapon_trail.h"

#include "action/player_controller.h"
#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"
#include "platform/render/trail_renderer.h"

namespace tq {

void WeaponTrail::Describe(ClassBuilder<WeaponTrail>&) {}

void WeaponTrail::Update() {
    auto* trail = Object().GetComponent<TrailRenderer>();
    auto* player = GetTransform().Root().Object().GetComponent<PlayerController>();
    if (!trail || !player) {
        if (!reported) {
            reported = true;
            LogLine("WeaponTrail on '" + Object().name + "' needs a TrailRenderer and a PlayerController at its root");
        }
        return;
    }
    trail->SetEnabled(player->onAttack);
}

} // namespace tq
