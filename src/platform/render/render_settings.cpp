#include "platform/render/render_settings.h"

#include "platform/core/runtime.h"

namespace tq {

void RenderSettings::Describe(ClassBuilder<RenderSettings>& c) {
    c.Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("skybox", &RenderSettings::skybox);
}

const RenderSettings* RenderSettings::Find(const Runtime& runtime) {
    // Inactive objects count too: settings are scene-wide, not a thing that is shown.
    for (const auto& object : runtime.Objects())
        if (!object->IsDestroyed())
            if (auto* settings = object->GetComponent<RenderSettings>()) return settings;
    return nullptr;
}

RenderSettings& RenderSettings::Of(Runtime& runtime) {
    if (const RenderSettings* found = Find(runtime)) return const_cast<RenderSettings&>(*found);
    return *runtime.CreateObject("RenderSettings").AddComponent<RenderSettings>();
}

} // namespace tq
