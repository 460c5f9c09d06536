#include "platform/render/light.h"

#include "platform/core/class_builder.h"

namespace tq {

void Light::Describe(ClassBuilder<Light>& c) {
    TQ_FIELD(c, color);
    TQ_FIELD(c, intensity);
    TQ_FIELD(c, bounceIntensity);
    TQ_FIELD(c, shadowStrength);
}

} // namespace tq
