#pragma once

#include "platform/core/behaviour.h"
#include "platform/ui/ui_image.h"

namespace tq {

// The quiz's hourglass: the top bulb holds the share of time left, the bottom the rest.
class HourGlassTimer final : public Behaviour {
    TQ_CLASS(HourGlassTimer, Behaviour)
public:
    float PercenSand = 1;
    Link<UiImage> HourGlass_Top;
    Link<UiImage> HourGlass_Bottom;

    void Update() override { UpdateSand(); }
    void UpdateSand();
};

} // namespace tq
