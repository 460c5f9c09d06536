#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tq {

class SoundClip;

enum class SoundAction { Play, Stop, OneShot };

struct SoundEvent {
    SoundAction action;
    std::string object; // name of the object whose player made the sound
    std::string clip;   // path of the clip, empty for Stop
    bool loop = false;
    float volume = 1;
    uint64_t player = 0; // which sound player: a Stop ends that player's own sound only
};

// Where sound players send their sounds. Every event is kept for tests and tools; a
// backend that makes real sound hooks in through `backend`.
class AudioOutput {
public:
    void Send(SoundEvent event);

    float listenerVolume = 1; // 0 mutes everything
    std::function<void(const SoundEvent&)> backend;

    const std::vector<SoundEvent>& Recorded() const { return recorded; }
    int CountPlays(const std::string& clip) const;
    void ClearRecorded() { recorded.clear(); }

private:
    std::vector<SoundEvent> recorded;
};

} // namespace tq
