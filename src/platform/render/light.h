#pragma once

#include <span>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"

namespace tq {

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2 };
std::span<const EnumName> EnumNames(LightType);

// A light of the 3D view. A directional light shines along its object's forward (+Z);
// a point light shines from its object's position out to `range`. Spot lights are drawn
// as point lights. `bounceIntensity` scales the soft light it adds to every surface.
class Light final : public Component {
    TQ_CLASS(Light, Component)
public:
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float bounceIntensity = 1;
    float shadowStrength = 1;
    LightType type = LightType::Directional;
    float range = 10;
};

} // namespace tq
