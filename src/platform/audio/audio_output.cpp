/*
 * Passes each sound event to the backend, if one is set, and then records it so that plays can be
 * counted later.
 */
#include "platform/audio/audio_output.h"

#include <algorithm>

namespace tq {

void AudioOutput::Send(SoundEvent event) {
    // Comes before the move below, which would leave the backend an emptied event.
    if (backend) backend(event);
    recorded.push_back(std::move(event));
}

// One-shots count as plays too.
int AudioOutput::CountPlays(const std::string& clip) const {
    return static_cast<int>(std::count_if(recorded.begin(), recorded.end(), [&](const SoundEvent& e) {
        return e.action != SoundAction::Stop && e.clip == clip;
    }));
}

} // namespace tq
