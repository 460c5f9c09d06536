#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"

namespace tq {

class Game8Event;

// A stain on a tooth: each stroke across it with its own tool wears it down; worn out,
// it falls off and counts as cleaned. Other tools pass over it.
class ToothbrushGame8 final : public Behaviour {
    TQ_CLASS(ToothbrushGame8, Behaviour)
public:
    Link<Game8Event> mainEv;
    int32_t hp = 3;
    int32_t useTool = 1;
    Link<SceneObject> ParticalHolder;
    std::shared_ptr<ObjectTemplate> LimeEffect;
    std::shared_ptr<ObjectTemplate> FoamEffect;

    static constexpr float kFallSeconds = 0.7f;

    void Start() override;
    void Update() override;

private:
    void Stroke();
    Routine Falling();

    bool enter = false;
};

} // namespace tq
