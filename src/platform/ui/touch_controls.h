#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"

namespace tq {

// On-screen controls for touch screens: hidden until the first touch, then shown; every
// touch that starts on one belongs to it (never the pointer, so never a tap).

// A thumb stick: steers the "Horizontal" and "Vertical" axes while held; its knob
// follows the thumb.
class TouchStick final : public Behaviour {
    TQ_CLASS(TouchStick, Behaviour)
public:
    Link<SceneObject> knob;

    void LateUpdate() override;
};

// A button that holds a named input button ("Fire1", "Jump") while pressed; it shrinks
// a little and plays its object's sound when pressed.
class TouchButton final : public Behaviour {
    TQ_CLASS(TouchButton, Behaviour)
public:
    std::string button = "Fire1";

    void LateUpdate() override;

    // The key the button holds, bound to the named button of the same name.
    static std::string KeyFor(const std::string& buttonName);

private:
    bool wasHeld = false;
};

} // namespace tq
