#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/link.h"

namespace tq {

class UiImage;

// A bar that eases toward the player's health, a full bar per real second (it goes on
// while the game is paused), and goes away with the player.
class HealthBar final : public Behaviour {
    TQ_CLASS(HealthBar, Behaviour)
public:
    Link<UiImage> hpBar;
    Link<SceneObject> player;

    void Start() override;
    void Update() override;
};

} // namespace tq
