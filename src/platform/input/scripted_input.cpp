/*
 * Plays queued events into the input state: adding one marks the list unsorted, and the next feed
 * sorts what is still unplayed, then applies everything due.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

namespace tq {

void ScriptedInput::TapKey(double at, std::string key, double holdSeconds) {
    PressKey(at, key);
    ReleaseKey(at + holdSeconds, std::move(key));
}

void ScriptedInput::Feed(InputState& input, const TimeState& time) {
    if (!sorted) {
        // Only the tail from next on is sorted, so played events never return; stability keeps
        // events with equal times in the order they were added.
        std::stable_sort(events.begin() + static_cast<long>(next), events.end(),
                         [](const Event& a, const Event& b) { return a.at < b.at; });
        sorted = true;
    }
    while (next < events.size() && events[next].at <= time.unscaledTime + 1e-9) {
        const Event& e = events[next++];
        switch (e.kind) {
        case Kind::Key:
            input.SetKey(e.key, e.held);
            break;
        case Kind::Pointer:
            input.SetPointer(e.position);
            break;
        case Kind::Touch:
            input.SetTouch(e.position, e.held);
            break;
        case Kind::Text:
            input.AddTypedText(e.key);
            break;
        }
    }
}

} // namespace tq
