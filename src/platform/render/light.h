#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"

namespace tq {

class Light : public Component {
    TQ_CLASS(Light, Component)
public:
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float bounceIntensity = 1;
    float shadowStrength = 1;
};

} // namespace tq
