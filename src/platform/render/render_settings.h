#pragma once

#include <memory>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"
#include "platform/render/material.h"

namespace tq {

class Runtime;

// The scene's lighting and fog: one component anywhere in the scene (the first one
// found counts). A scene without one gets a default on first use, so settings always
// belong to the scene and reset when another scene loads.
class RenderSettings final : public Component {
    TQ_CLASS(RenderSettings, Component)
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f; // exponential squared fog
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    std::shared_ptr<Material> skybox; // its colour (and texture) fill the background

    // The scene's settings; made on an object named "RenderSettings" when there are none.
    static RenderSettings& Of(Runtime& runtime);
    // The scene's settings, or null when there are none (drawing never creates them).
    static const RenderSettings* Find(const Runtime& runtime);
};

} // namespace tq
