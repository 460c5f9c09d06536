#include "platform/render/light.h"

namespace tq {

namespace {
constexpr EnumName kLightTypes[] = {{0, "Spot"}, {1, "Directional"}, {2, "Point"}};
}

std::span<const EnumName> EnumNames(LightType) { return kLightTypes; }

void Light::Describe(ClassBuilder<Light>& c) {
    c.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("bounceIntensity", &Light::bounceIntensity)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("type", &Light::type)
        .Field("range", &Light::range);
}

} // namespace tq
