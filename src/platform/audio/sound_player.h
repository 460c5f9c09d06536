#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/sound_clip.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"

namespace tq {

// Plays one clip (music, often looped) and any number of one-shot sounds. Its clip stops
// when the player leaves the live scene (its object hidden, destroyed, or unloaded with
// its scene), so a scene's music never plays on into the next one.
class SoundPlayer : public Component {
    TQ_CLASS(SoundPlayer, Component)
public:
    std::shared_ptr<SoundClip> clip;
    bool loop = false;
    float volume = 1;
    // Plays its clip each time its object is shown (a panel that speaks as it appears).
    bool playOnShow = false;

    void Play();
    void Stop();
    void PlayOneShot(const std::shared_ptr<SoundClip>& oneShot, float volumeScale = 1);
    bool IsPlaying() const { return playing; }

protected:
    void OnEnterScene() override;
    void OnLeaveScene() override;

private:
    uint64_t Id() const { return reinterpret_cast<uintptr_t>(this); }
    bool playing = false;
};

} // namespace tq
