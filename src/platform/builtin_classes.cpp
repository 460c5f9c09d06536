#include "platform/builtin_classes.h"

#include "platform/audio/sound_player.h"
#include "platform/physics/collision.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace tq {

void AddBuiltinClasses(ClassRegistry& registry) {
    registry.Add<Collider>();
    registry.Add<SoundPlayer>();
    registry.Add<Light>();
    registry.Add<Camera>();
    registry.Add<RenderSettings>();
    registry.Add<MeshRenderer>();
    registry.Add<TrailRenderer>();
    registry.Add<TextLabel>();
    registry.Add<UiImage>();
}

} // namespace tq
