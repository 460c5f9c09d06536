/*
 * Copies PercenSand to two fill images each frame, so 0.75 gives the top 0.75 and the bottom 0.25;
 * the value is passed on without clamping.
 */
#include "minigames/hour_glass_timer.h"

#include "platform/core/class_builder.h"

namespace tq {

void HourGlassTimer::Describe(ClassBuilder<HourGlassTimer>& c) {
    TQ_FIELD(c, PercenSand);
    TQ_FIELD(c, HourGlass_Top);
    TQ_FIELD(c, HourGlass_Bottom);
    TQ_OPERATION(c, UpdateSand);
}

void HourGlassTimer::UpdateSand() {
    if (HourGlass_Top) HourGlass_Top->SetFillAmount(PercenSand);
    if (HourGlass_Bottom) HourGlass_Bottom->SetFillAmount(1 - PercenSand);
}

} // namespace tq
