#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/behaviour.h"

namespace tq {

enum class QueueMode : int32_t { CompleteOthers = 0, PlayNow = 2 };

// The clip animation player: plays the clips it lists on its object by name. Each clip
// has a state (time, speed, layer); playing states on higher layers write over lower
// ones, and a later start over an earlier one on the same layer. A queued play adds an
// extra instance of a clip, at once (PlayNow, without stopping anything) or once the
// other clips of its layer have finished (CompleteOthers); instances go away when done.
class Animation final : public Behaviour {
    TQ_CLASS(Animation, Behaviour)
public:
    std::shared_ptr<AnimationClip> clip; // the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playAutomatically = true;

    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        double time = 0;
        float speed = 1;
        int layer = 0;
        bool playing = false;
        bool waiting = false; // queued until its layer is free
        bool instance = false;
        uint64_t started = 0;
        double eventsTo = -1;
    };

    // Plays the default clip, or the named one, from the start unless it is already
    // playing; other clips of its layer stop.
    bool Play();
    bool Play(const std::string& clipName);
    void PlayQueued(std::string_view clipName, QueueMode mode = QueueMode::CompleteOthers);
    void Stop();
    // Stops the clip and its queued instances.
    void Stop(const std::string& clipName);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view clipName) const;
    void SetLayer(std::string_view clipName, int layer);
    // The state of a listed clip, or null.
    State* FindState(std::string_view clipName);
    void AddClip(const std::shared_ptr<AnimationClip>& added);

    void Start() override;
    void LateUpdate() override;

private:
    void MakeStates();
    void Begin(State& state);
    State* Named(std::string_view clipName, bool report);

    std::vector<State> states;
    bool madeStates = false;
    uint64_t starts = 0;
    std::set<std::string> reported;
};

} // namespace tq
