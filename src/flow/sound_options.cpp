/*
 * Switches the listener volume between 0 and 1 and sets the icon to match; the volume itself is
 * the only mute state.
 */
#include "flow/sound_options.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void SoundOptions::Describe(ClassBuilder<SoundOptions>& c) {
    TQ_FIELD(c, muteOff);
    TQ_FIELD(c, muteOn);
    TQ_FIELD(c, icon);
    TQ_OPERATION(c, ToggleVoice);
}

void SoundOptions::Start() {
    if (icon) icon->sprite = World().audio.listenerVolume >= 0.9f ? muteOff : muteOn;
}

void SoundOptions::ToggleVoice() {
    // A reference, so the assignments below change the runtime's own volume. Unmuting sets 1, not
    // an earlier level.
    float& volume = World().audio.listenerVolume;
    if (volume <= 0) {
        if (icon) icon->sprite = muteOff;
        volume = 1;
    } else {
        if (icon) icon->sprite = muteOn;
        volume = 0;
    }
}

} // namespace tq
