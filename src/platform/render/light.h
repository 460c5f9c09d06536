#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"

namespace tq {

class Light : public Component {
public:
    static constexpr std::string_view ClassName = "Light";
    static void Describe(ClassBuilder<Light>& c) {
        c.Field("color", &Light::color)
            .Field("intensity", &Light::intensity)
            .Field("bounceIntensity", &Light::bounceIntensity)
            .Field("shadowStrength", &Light::shadowStrength);
    }

    Color color{1, 1, 1, 1};
    float intensity = 1;
    float bounceIntensity = 1;
    float shadowStrength = 1;
};

} // namespace tq
