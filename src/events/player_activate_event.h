#pragma once

#include <optional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/scene_object.h"
#include "platform/ui/gui.h"

namespace tq {

class EventActivator;
class SceneObject;

// On the player's figure: a short ray straight ahead finds objects tagged
// "TriggerEvent"; while one is faced a hint shows the key, and pressing it starts that
// object's key-triggered chain. It stands still while the player is frozen.
class PlayerActivateEvent final : public Behaviour {
    TQ_CLASS(PlayerActivateEvent, Behaviour)
public:
    std::string triggerKey = "e";
    float checkDistance = 1.5f;
    Link<SceneObject> player;
    GuiStyle textStyle;
    Link<EventActivator> activateEvent;

    void Start() override;
    void Update() override;
    void OnGui() override;

    bool HintShown() const { return showUi; }
    std::string HintText() const { return "[" + triggerKey + "] Check"; }
    // The hint's rectangle for a screen of that size (pixels from the top left).
    static GuiRect HintRect(int screenWidth, int screenHeight);

private:
    void ActivateEvent();
    // A dialogue uses this frame's press (closing it must not start a chain as well).
    bool DialogueTakesPress() const;
    // The object the ray from this object touches, if any.
    SceneObject* Faced() const;

    bool showUi = false;
};

} // namespace tq
