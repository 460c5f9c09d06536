#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/ui/text_label.h"

namespace tq {

class EventSetting;

// Types a dialogue's text into a label one letter at a time on unscaled time, so it
// also runs while the game is paused. A letter is a grapheme cluster: a Thai consonant
// appears together with its vowels and tone marks, never a mark on its own. The first
// press shows the whole text; the next closes the dialogue and lets its chain go on.
class AnimateText final : public Behaviour {
    TQ_CLASS(AnimateText, Behaviour)
public:
    Link<EventSetting> source;
    Link<TextLabel> textUI;
    float delay = 0.05f;
    std::string wordComplete;

    void StartAnimate(const std::string& strComplete);
    void DoneText();

    void Start() override;
    void Update() override;

    // This frame's press is this dialogue's: it was used to complete or close the text,
    // or the open dialogue will use it when its turn comes. Anything else that listens
    // for presses leaves that one alone.
    bool TakesPressThisFrame() const;

    // Clusters typed so far, and whether typing is under way (for tests and tools).
    int Typed() const { return i; }
    bool Typing() const { return begin; }

private:
    void Baga();
    Routine DelayNextPage();
    void UseOwnLabel();
    bool PressedThisFrame() const;
    size_t ClusterCount();

    float wait = 0;
    bool begin = false;
    std::string showText;
    int i = 0;

    // Cluster starts of wordComplete, then its end.
    std::vector<size_t> clusters;
    // A press in the frame a text starts belongs to whatever started it (the key that
    // opened the dialogue, or the press that closed the one before).
    uint64_t startedFrame = UINT64_MAX;
    uint64_t pressTakenFrame = UINT64_MAX;
    bool reportedNoLabel = false;
};

} // namespace tq
