/*
 * Feeds SDL's event queue into an InputState. Pump first starts or stops text input as the state
 * wishes, then passes each waiting event to Handle, which translates key codes, buttons and axes
 * into names and positions into drawable pixels with y up. Quit and focus changes do not go to the
 * state; they are left in public flags for the caller. Game pads are opened and closed as their
 * device events arrive, and the destructor closes the remainder. The window is held by reference
 * and must outlive this object.
 */
#include "platform/backends/sdl/sdl_input.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>

#include "platform/backends/sdl/sdl_window.h"

namespace tq {

namespace {

// Text input reaches the UI once the input state knows how to take it.
template <class I>
void AddTyped(I& input, const char* text) {
    // The check depends on the template parameter, so for a state without this method the call is
    // dropped and the text is ignored instead of failing to compile.
    if constexpr (requires { input.AddTypedText(std::string_view{}); }) input.AddTypedText(text);
}
template <class I>
void SetComposition(I& input, const char* text, int cursor) {
    if constexpr (requires { input.SetComposition(std::string_view{}, 0); }) input.SetComposition(text, cursor);
}

// The platform's text input (on-screen keyboard, input method) runs while a text field
// wants it, when the input state can say so; otherwise it always runs.
template <class I>
void FollowTextInputWish(const I& input, bool& running) {
    // These defaults serve a state that cannot express a wish: text input stays on, and the zero
    // area means no rectangle is sent.
    bool wanted = true;
    Vec4 area(0);
    if constexpr (requires { input.TextInputWanted(); }) {
        wanted = input.TextInputWanted();
        area = input.TextInputArea();
    }
    // SDL is called only when the wish changes; running remembers the last one between calls.
    if (wanted && !running) SDL_StartTextInput();
    if (!wanted && running) SDL_StopTextInput();
    running = wanted;
    // The rectangle is sent on each call while text is wanted, so it follows a field that moves. A
    // width of 0 means there is no area to report.
    if (wanted && area.z > 0) {
        SDL_Rect rect{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.z),
                      static_cast<int>(area.w)};
        SDL_SetTextInputRect(&rect);
    }
}

} // namespace

// Fixed names come first, then the keypad digits, then printable ASCII, and last SDL's own name in
// lower case, so F11 becomes "f11".
std::string KeyName(int code) {
    switch (code) {
    case SDLK_RETURN:
        return "return";
    case SDLK_KP_ENTER:
        return "enter";
    case SDLK_ESCAPE:
        return "escape";
    case SDLK_BACKSPACE:
        return "backspace";
    case SDLK_TAB:
        return "tab";
    case SDLK_SPACE:
        return "space";
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    case SDLK_LSHIFT:
        return "left shift";
    case SDLK_RSHIFT:
        return "right shift";
    case SDLK_LCTRL:
        return "left ctrl";
    case SDLK_RCTRL:
        return "right ctrl";
    case SDLK_LALT:
        return "left alt";
    case SDLK_RALT:
        return "right alt";
    case SDLK_DELETE:
        return "delete";
    case SDLK_INSERT:
        return "insert";
    case SDLK_HOME:
        return "home";
    case SDLK_END:
        return "end";
    case SDLK_PAGEUP:
        return "page up";
    case SDLK_PAGEDOWN:
        return "page down";
    default:
        break;
    }
    // Keypad digits get brackets to keep them apart from the top row: SDLK_KP_7 is 6 past
    // SDLK_KP_1, which gives "[7]".
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return "[" + std::to_string(code - SDLK_KP_1 + 1) + "]";
    // SDL numbers keypad 0 after 9, so the sum above would make it 10.
    if (code == SDLK_KP_0) return "[0]";
    if (code > 32 && code < 127) return std::string(1, static_cast<char>(std::tolower(code)));
    std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

SdlInput::SdlInput(SdlWindow& sdlWindow) : window(sdlWindow) {
    // Brings SDL in line with textInputRunning, which starts false; SDL may have text input on
    // already.
    SDL_StopTextInput();
    // Game pads through SDL's controller mapping; without the subsystem, keys and touch still work.
    padsReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInput::~SdlInput() {
    SDL_StopTextInput();
    // Pads are closed before the controller subsystem that owns them is shut down. That subsystem
    // is left only if this object managed to enter it.
    for (auto& [id, pad] : pads) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    pads.clear();
    if (padsReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string PadButtonName(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return "pad a";
    case SDL_CONTROLLER_BUTTON_B:
        return "pad b";
    case SDL_CONTROLLER_BUTTON_X:
        return "pad x";
    case SDL_CONTROLLER_BUTTON_Y:
        return "pad y";
    case SDL_CONTROLLER_BUTTON_START:
        return "pad start";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "pad back";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return "pad left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return "pad right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "right";
    default:
        // Buttons without a name of their own keep their number: button 15 becomes "pad 15".
        return "pad " + std::to_string(button);
    }
}

std::string PadAxisName(int axis) {
    const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    // SDL returns null for an axis it does not know, and a std::string must not be built from
    // null.
    return name ? name : "axis " + std::to_string(axis);
}

void SdlInput::Pump(InputState& input) {
    // This runs before the events, so a wish that arises from an event in this call takes effect
    // at the next Pump.
    FollowTextInputWish(input, textInputRunning);
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, input);
}

void SdlInput::Handle(const SDL_Event& event, InputState& input) {
    int width = 0, height = 0;
    window.DrawableSize(width, height);
    const float scale = window.PixelScale();
    // Mouse events count in window units from the top left. With a scale of 2 and a drawable
    // height of 1440, (300, 100) becomes (600, 1240).
    auto fromWindow = [&](float x, float y) { return Vec2(x * scale, static_cast<float>(height) - y * scale); };
    switch (event.type) {
    case SDL_QUIT:
        quitRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            focusChanged = true;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = event.type == SDL_KEYDOWN;
        SDL_Keycode code = event.key.keysym.sym;
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        // Repeats are excluded here, or holding the keys would flip full screen back and forth.
        if (down && !event.key.repeat && (code == SDLK_F11 || (alt && code == SDLK_RETURN))) {
            window.ToggleFullscreen();
            if (code == SDLK_RETURN) break; // not also a press of Submit
        }
        // A held key counts as one press, so the repeats SDL sends do not reach the state.
        if (event.key.repeat) break;
        input.SetKey(KeyName(code), down);
        break;
    }
    case SDL_TEXTINPUT:
        AddTyped(input, event.text.text);
        break;
    case SDL_TEXTEDITING:
        SetComposition(input, event.edit.text, event.edit.start);
        break;
    case SDL_MOUSEMOTION:
        // SDL also sends mouse events made up from touches; taking both would move the pointer
        // twice for one finger.
        if (event.motion.which == SDL_TOUCH_MOUSEID) break; // the touch itself is handled
        input.SetPointer(fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // The pointer is moved before the button changes, so a click lands where it happened even
        // without a motion event before it.
        input.SetPointer(fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        if (event.button.button == SDL_BUTTON_LEFT) input.SetPrimaryButton(down);
        else if (event.button.button == SDL_BUTTON_RIGHT) input.SetKey("mouse 1", down);
        else if (event.button.button == SDL_BUTTON_MIDDLE) input.SetKey("mouse 2", down);
        break;
    }
    case SDL_MOUSEWHEEL:
        // A flipped wheel reports reversed values, so the sign is turned back: -1.5 becomes 1.5.
        input.AddScroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Every finger goes to the input state: on-screen controls take theirs, the first
        // other one drives the pointer.
        Vec2 at(event.tfinger.x * static_cast<float>(width), (1 - event.tfinger.y) * static_cast<float>(height));
        input.SetFinger(static_cast<int64_t>(event.tfinger.fingerId), at, event.type != SDL_FINGERUP);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // The added event carries a device index, while the removed event carries an instance id.
        // The map is keyed by the instance id so that removal finds the pad.
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
            pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads.find(event.cdevice.which); it != pads.end()) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
            pads.erase(it);
            // An unplugged pad sends no more motion, so its sticks are centred here; otherwise the
            // last deflection would stay in the input state.
            for (const char* axis : {"leftx", "lefty", "rightx", "righty"}) input.SetPadAxis(axis, 0);
            input.SetKey("pad right stick", false);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        input.SetKey(PadButtonName(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        // The raw range is -32768 to 32767, so full right or down gives exactly 1 and the other
        // end falls just past -1.
        float value = static_cast<float>(event.caxis.value) / 32767.0f;
        std::string name = PadAxisName(event.caxis.axis);
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            // The trigger becomes a plain button at half travel: raw 16384 is the first value
            // above 0.5. It shares its name with the X button.
            input.SetKey("pad x", value > 0.5f); // the right trigger brushes too
            break;
        }
        input.SetPadAxis(name, value);
        if (name == "rightx" || name == "righty") {
            // One event carries one axis, so both values are kept to judge the stick by its full
            // deflection: (0.3, 0.4) has length 0.5.
            padRight[name == "rightx" ? 0 : 1] = value;
            // A deflected right stick turns the camera as a held right mouse button.
            input.SetKey("pad right stick",
                         glm::length(glm::vec2(padRight[0], padRight[1])) > InputState::kPadDeadZone);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace tq
