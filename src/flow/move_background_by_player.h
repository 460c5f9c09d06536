#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

namespace tq {

// Scrolls the map picture so that the walking marker stays near the middle of the screen.
class MoveBackgroundbyPlayer final : public Behaviour {
    TQ_CLASS(MoveBackgroundbyPlayer, Behaviour)
public:
    Link<SceneObject> character;
    Link<SceneObject> background;
    float movespeed = 10;

    void Update() override;

private:
    void Clamp();
};

} // namespace tq
