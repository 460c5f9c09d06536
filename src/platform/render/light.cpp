/*
 * Pairs each light type number with its readable name and registers a light's fields with the
 * class builder.
 */
#include "platform/render/light.h"

#include "platform/core/class_builder.h"

namespace tq {

namespace {
constexpr EnumName kLightTypes[] = {{0, "Spot"}, {1, "Directional"}, {2, "Point"}};
}

std::span<const EnumName> EnumNames(LightType) { return kLightTypes; }

void Light::Describe(ClassBuilder<Light>& c) {
    TQ_FIELD(c, color);
    TQ_FIELD(c, intensity);
    TQ_FIELD(c, bounceIntensity);
    TQ_FIELD(c, shadowStrength);
    TQ_FIELD(c, type);
    TQ_FIELD(c, range);
}

} // namespace tq
