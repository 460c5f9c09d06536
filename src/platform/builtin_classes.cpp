/*
 * Puts the platform's physics, sound, light and UI components into a registry the caller supplies.
 */
#include "platform/builtin_classes.h"

#include "platform/audio/sound_player.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/light.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace tq {

void AddBuiltinClasses(ClassRegistry& registry) {
    // Add stores just the name and the address of ClassOf, so no table is built here, and a name
    // already registered is skipped.
    registry.Add<BoxCollider>();
    registry.Add<SphereCollider>();
    registry.Add<CapsuleCollider>();
    registry.Add<MeshCollider>();
    registry.Add<RigidBody>();
    registry.Add<CharacterController>();
    registry.Add<SoundPlayer>();
    registry.Add<Light>();
    registry.Add<TextLabel>();
    registry.Add<UiImage>();
}

} // namespace tq
