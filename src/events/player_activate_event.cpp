/*
 * Starts the key-triggered chain of the object the figure faces, and shows a hint while such an
 * object is in reach. Update handles the key first and then casts the ray again, so showUi
 * describes the scene after a press has taken effect. ActivateEvent makes its own cast and does
 * not rely on showUi, while OnGui draws from that flag without a ray.
 */
#include "events/player_activate_event.h"

#include "platform/core/class_builder.h"

#include "events/animate_text.h"
#include "events/event_activator.h"
#include "platform/engine/runtime.h"
#include "platform/physics/physics_world.h"

namespace tq {

void PlayerActivateEvent::Describe(ClassBuilder<PlayerActivateEvent>& c) {
    TQ_FIELD(c, triggerKey);
    TQ_FIELD(c, checkDistance);
    TQ_FIELD(c, player);
    TQ_FIELD(c, textStyle);
    TQ_FIELD(c, activateEvent);
    TQ_OPERATION(c, ActivateEvent);
}

GuiRect PlayerActivateEvent::HintRect(int screenWidth, int screenHeight) {
    // The halving is in whole pixels: a screen of 801 by 600 gives left 400 - 50 = 350 and top 600
    // - 65 = 535, leaving 15 pixels below the label.
    return {static_cast<float>(screenWidth / 2 - 50), static_cast<float>(screenHeight - 65), 100, 50};
}

void PlayerActivateEvent::Start() {
    if (!player) player = Link<SceneObject>(&GetTransform().Root().Object());
}

SceneObject* PlayerActivateEvent::Faced() const {
    const Transform& own = GetTransform();
    auto hit = World().Physics().Raycast(own.Position(), own.Forward(), checkDistance);
    return hit ? hit->object : nullptr;
}

void PlayerActivateEvent::Update() {
    if (EventActivator::globalFreeze) return;
    if (World().input.GetKeyDown(triggerKey) && !DialogueTakesPress()) ActivateEvent();
    SceneObject* faced = Faced();
    showUi = faced && faced->tag == "TriggerEvent";
}

bool PlayerActivateEvent::DialogueTakesPress() const {
    // Only on a key press, and a closed dialogue's label is hidden: look at every object.
    for (const auto& candidate : World().Objects()) {
        if (candidate->IsDestroyed()) continue;
        if (const AnimateText* typer = candidate->GetComponent<AnimateText>(); typer && typer->TakesPressThisFrame())
            return true;
    }
    return false;
}

void PlayerActivateEvent::ActivateEvent() {
    SceneObject* faced = Faced();
    if (!faced || faced->tag != "TriggerEvent") return;
    auto* activator = faced->GetComponent<EventActivator>();
    if (!activator || activator->startCondition != EventActivator::StartConditions::KeyTrigger) return;
    // A chain that ended in this frame is not started again, so one press cannot both finish and
    // restart it.
    if (activator->EndedThisFrame()) return;
    activator->ActivateEvent();
}

void PlayerActivateEvent::OnGui() {
    // Update returns early during a freeze and leaves showUi at its last value, so the freeze is
    // tested here too.
    if (!showUi || EventActivator::globalFreeze) return;
    Gui::Label(HintRect(World().screen.width, World().screen.height), HintText(), textStyle);
}

} // namespace tq
