#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

namespace tq {

// Shows a list of objects one after another at set delays after the scene starts, then
// removes its own object.
class GameEvent1Start final : public Behaviour {
    TQ_CLASS(GameEvent1Start, Behaviour)
public:
    std::vector<Link<SceneObject>> gameobj;
    std::vector<float> timerDelay;
    float destoryWhen = 2;

    void Start() override;
    void Update() override;

private:
    float timer = 0;
};

} // namespace tq
