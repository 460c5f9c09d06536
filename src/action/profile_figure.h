#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/link.h"

namespace tq {

// Shows the figure of the child's profile (boy or girl) and hides the other.
class ProfileFigure final : public Behaviour {
    TQ_CLASS(ProfileFigure, Behaviour)
public:
    Link<SceneObject> boy;
    Link<SceneObject> girl;

    void Awake() override;
};

} // namespace tq
