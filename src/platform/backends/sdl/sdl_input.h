#pragma once

#include <string>

#include "platform/input/input_state.h"

union SDL_Event;

namespace tq {

class SdlWindow;

// Turns SDL's events into the input state: keys by name, mouse and touch as the pointer
// and primary button (y up from the bottom left, in drawable pixels), the wheel, typed
// and composed text. F11 and Alt+Enter toggle full screen.
class SdlInput {
public:
    explicit SdlInput(SdlWindow& window);
    ~SdlInput();

    // Handles every waiting event.
    void Pump(InputState& input);

    bool quitRequested = false;
    bool focusChanged = false; // set when focus was lost or regained; the caller clears it
    bool focused = true;

    void Handle(const SDL_Event& event, InputState& input);

private:
    SdlWindow& window;
    long long touchFinger = -1; // the finger that drives the pointer
    bool textInputRunning = false;
};

// The input state's name for an SDL key code ("a", "space", "left shift", "f11").
std::string KeyName(int sdlKeycode);

} // namespace tq
