#pragma once

#include <map>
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
    bool textInputRunning = false;
    bool padsReady = false;
    std::map<int, void*> pads; // open game controllers by joystick instance
    float padRight[2] = {0, 0};
};

// The input state's names for a game controller's buttons ("pad a", d-pad as arrows)
// and axes (SDL's: "leftx", "righty").
std::string PadButtonName(int sdlButton);
std::string PadAxisName(int sdlAxis);

// The input state's name for an SDL key code ("a", "space", "left shift", "f11").
std::string KeyName(int sdlKeycode);

} // namespace tq
