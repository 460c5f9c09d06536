/*
 * Types a text into a label cluster by cluster and turns presses into "show it all" or "close".
 * StartAnimate loads a text, Update adds to it and looks for presses, and DoneText completes the
 * text or hands control back to the step in source. That hand-back may start the next text on this
 * same component before DoneText returns.
 */
#include "events/animate_text.h"

#include "platform/core/class_builder.h"

#include "events/event_setting.h"
#include "platform/engine/runtime.h"
#include "platform/text/grapheme.h"

namespace tq {

void AnimateText::Describe(ClassBuilder<AnimateText>& c) {
    TQ_FIELD(c, source);
    TQ_FIELD(c, textUI);
    TQ_FIELD(c, delay);
    TQ_FIELD(c, wordComplete);
    TQ_OPERATION(c, StartAnimate);
    TQ_OPERATION(c, DoneText);
    TQ_OPERATION(c, Baga);
    TQ_OPERATION(c, DelayNextPage);
}

void AnimateText::UseOwnLabel() {
    if (!textUI)
        if (auto* label = Object().GetComponent<TextLabel>()) textUI = Link<TextLabel>(label);
}

// Rebuilds the boundaries when their end does not match the text, as wordComplete is also a
// described field and can be set without StartAnimate. The end is no cluster, hence the minus one:
// "abc" has boundaries 0, 1, 2, 3 and three clusters.
size_t AnimateText::ClusterCount() {
    if (clusters.empty() || clusters.back() != wordComplete.size()) clusters = GraphemeBoundaries(wordComplete);
    return clusters.size() - 1;
}

void AnimateText::StartAnimate(const std::string& strComplete) {
    UseOwnLabel();
    begin = false;
    i = 0;
    showText.clear();
    wordComplete = strComplete;
    clusters = GraphemeBoundaries(wordComplete);
    startedFrame = Time().frameCount;
    begin = true;
}

// Leaves the position and the shown text alone, so a text already given to StartAnimate keeps its
// progress.
void AnimateText::Start() {
    UseOwnLabel();
    begin = true;
}

bool AnimateText::PressedThisFrame() const {
    const InputState& input = World().input;
    return input.GetKeyDown("e") || input.GetKeyDown("return") || input.GetButtonDown("Fire1") ||
           input.GetButtonDown("Jump");
}

void AnimateText::Update() {
    if (!textUI && !reportedNoLabel) {
        // Without a label nothing can be shown, but presses still close the dialogue.
        reportedNoLabel = true;
        LogLine("AnimateText on '" + Object().name + "' has no text label to type into");
    }
    if (PressedThisFrame() && Time().frameCount != startedFrame) {
        // Recorded before DoneText, which clears source when it closes the dialogue.
        if (source) pressTakenFrame = Time().frameCount;
        DoneText();
    }
    if (!begin) return;

    size_t count = ClusterCount();
    // Adds at most one cluster per update. With a delay of 0.05 and frames of 0.02 s, wait reaches
    // 0.06 in three updates and the fourth one types.
    if (wait >= delay) {
        if (!wordComplete.empty() && static_cast<size_t>(i) < count) {
            size_t from = clusters[static_cast<size_t>(i)];
            showText.append(wordComplete, from, clusters[static_cast<size_t>(i) + 1] - from);
            ++i;
        }
        wait = 0;
        if (static_cast<size_t>(i) >= count) begin = false;
    } else {
        wait += Time().unscaledDeltaTime;
    }
    if (textUI) {
        // The label lays out the whole text once and shows as much as is typed.
        if (!begin) textUI->typingText.clear();
        else if (textUI->typingText != wordComplete) textUI->typingText = wordComplete;
        textUI->text = showText;
    }
}

// The recorded frame covers a press already used, even if it closed the dialogue; the second test
// covers a press that Update has yet to see.
bool AnimateText::TakesPressThisFrame() const {
    const uint64_t frame = Time().frameCount;
    if (pressTakenFrame == frame) return true;
    const bool open = source && IsActiveAndEnabled() && startedFrame != frame;
    return open && PressedThisFrame();
}

void AnimateText::DoneText() {
    if (begin) {
        showText = wordComplete;
        if (textUI) {
            textUI->typingText.clear();
            textUI->text = showText;
        }
        begin = false;
        return;
    }
    if (EventSetting* step = source.Get()) {
        // Closing is one-off: a stray later press must not move the chain on again.
        source.Reset();
        // Must follow the reset: the next dialogue step may set a new source here, and a later
        // reset would wipe it.
        step->FinishDialogue();
    }
}

void AnimateText::Baga() { StartRoutine(DelayNextPage()); }

// Stops the typing where it stands, without filling in the rest, so the next press closes instead
// of completing.
Routine AnimateText::DelayNextPage() {
    World().SetTimeScale(1);
    co_await Wait(1.5);
    begin = false;
}

} // namespace tq
