#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// The scale a picture takes when Game 2 places it on a tooth.
class ScaleResize final : public Behaviour {
    TQ_CLASS(ScaleResize, Behaviour)
public:
    float ResizeScale = 0.3f;
};

} // namespace tq
