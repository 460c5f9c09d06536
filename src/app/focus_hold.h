#pragma once

#include <functional>
#include <utility>

namespace tq {

// Out of focus (another app in front, the tablet's home button) the game holds still:
// no frame runs, so no clock, wait or routine moves, and the sound is paused until the
// focus comes back.
class FocusHold {
public:
    explicit FocusHold(std::function<void(bool paused)> pause) : pauseSound(std::move(pause)) {}

    // Takes the focus as the window's events left it; true while frames may run.
    bool Follow(bool nowFocused) {
        if (nowFocused != focused) {
            focused = nowFocused;
            if (pauseSound) pauseSound(!focused);
        }
        return focused;
    }

private:
    std::function<void(bool)> pauseSound;
    bool focused = true;
};

} // namespace tq
