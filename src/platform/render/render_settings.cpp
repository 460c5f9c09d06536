/*
 * Looks up the scene's render settings, or makes them. Find takes the first settings component on
 * an object that is not destroyed, and Of creates one only when Find returns null.
 */
#include "platform/render/render_settings.h"

#include "platform/core/class_builder.h"

#include "platform/engine/runtime.h"

namespace tq {

void RenderSettings::Describe(ClassBuilder<RenderSettings>& c) {
    TQ_FIELD(c, fog);
    TQ_FIELD(c, fogColor);
    TQ_FIELD(c, fogDensity);
    TQ_FIELD(c, ambientLight);
    TQ_FIELD(c, skybox);
}

const RenderSettings* RenderSettings::Find(const Runtime& runtime) {
    // Inactive objects count too: settings are scene-wide, not a thing that is shown.
    for (const auto& object : runtime.Objects())
        if (!object->IsDestroyed())
            if (auto* settings = object->GetComponent<RenderSettings>()) return settings;
    return nullptr;
}

RenderSettings& RenderSettings::Of(Runtime& runtime) {
    // The const comes from Find's signature; this caller holds the runtime as writable.
    if (const RenderSettings* found = Find(runtime)) return const_cast<RenderSettings&>(*found);
    return *runtime.CreateObject("RenderSettings").AddComponent<RenderSettings>();
}

} // namespace tq
