#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/link.h"

namespace tq {

// Hangs its object under `target` on start, keeping its world placement.
class SetParent final : public Behaviour {
    TQ_CLASS(SetParent, Behaviour)
public:
    Link<SceneObject> target;

    void Start() override;
};

} // namespace tq
