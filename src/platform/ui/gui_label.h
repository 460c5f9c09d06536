#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/ui/gui.h"

namespace tq {

// Shows one immediate-mode GUI label every GUI pass while it is active.
class GuiLabel final : public Behaviour {
    TQ_CLASS(GuiLabel, Behaviour)
public:
    std::string text;
    Vec2 position{0, 0}; // screen pixels from the top left
    Vec2 size{200, 50};
    GuiStyle style;

    void OnGui() override { Gui::Label({position.x, position.y, size.x, size.y}, text, style); }
};

} // namespace tq
