#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/vector_math.h"

namespace tq {

// One named button: held while any of its keys is held. "mouse 0" is the primary button.
struct ButtonBinding {
    std::string name;
    std::vector<std::string> keys;
};

enum class AxisSource { Keys, PointerX, PointerY, Scroll };

// One named axis in -1..1 (keys) or in pointer units (pointer and scroll axes).
struct AxisBinding {
    std::string name;
    AxisSource source = AxisSource::Keys;
    std::vector<std::string> negativeKeys;
    std::vector<std::string> positiveKeys;
    float sensitivity = 3; // units per second toward a held key's value
    float gravity = 3;     // units per second back to 0 when released
    float scale = 1;       // pointer and scroll axes: units per pixel or notch
    // Also driven by the on-screen stick (0 across, 1 up) and a game pad axis, added to
    // the keys and limited to -1..1 (pointer axes: the pad axis times padScale).
    int touchStick = -1;
    std::string padAxis;
    float padScale = 1;
};

// A part of the screen where on-screen controls own every touch that starts there.
struct TouchZone {
    enum class Kind { Stick, Button };
    Kind kind = Kind::Button;
    Vec2 centre{0};   // screen pixels, y up
    float radius = 0; // a touch this near the centre belongs to the control
    std::string key;  // a button: the key it holds, bound to the named button
};

// The default binding table of the game's named buttons and axes.
std::vector<ButtonBinding> DefaultButtons();
std::vector<AxisBinding> DefaultAxes();

// What the player is pressing this frame. Pointer positions are screen pixels with the
// origin at the bottom left and y up.
// Sources (a backend or a script) feed raw key,
// pointer and touch changes; BeginFrame turns them into this frame's edges and axes.
class InputState {
public:
    InputState();

    // --- feeding (backends, scripts, tests) -----------------------------------
    void SetKey(std::string_view key, bool held);
    void SetPointer(Vec2 position);
    void SetPrimaryButton(bool held);
    void AddScroll(float notches);
    // A touch moves the pointer and holds the primary button.
    void SetTouch(Vec2 position, bool down);
    // One finger of a touch screen. A finger that comes down on an on-screen control
    // belongs to it until it lifts (a stick steers, a button holds its key); the first
    // other finger is the pointer and primary button, as SetTouch; further ones are ignored.
    void SetFinger(int64_t finger, Vec2 position, bool down);
    // A game pad axis in -1..1 by SDL's name ("leftx", "lefty" with y down, "rightx" ...).
    void SetPadAxis(std::string_view axis, float value);
    // On-screen controls say where they are each frame; a zone not said again for a
    // frame is gone.
    void SetTouchZone(const void* owner, TouchZone zone);
    // A touch has been seen: on-screen controls show from then on.
    bool TouchSeen() const { return touchSeen; }
    Vec2 StickValue() const { return stick; }
    bool StickHeld() const { return stickFinger >= 0; }
    // Text the keyboard or an input method committed (UTF-8), in the order typed.
    void AddTypedText(std::string_view utf8);
    // The input method's text still being composed, with its cursor in code points;
    // an empty text ends the composition.
    void SetComposition(std::string_view utf8, int cursor);
    void BeginFrame(float unscaledDeltaTime);

    // --- reading (game code) ---------------------------------------------------
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const;
    Vec2 PointerPosition() const { return pointer; }
    bool GetPrimaryButton() const { return GetKey(kPrimaryKey); }
    bool GetPrimaryButtonDown() const { return GetKeyDown(kPrimaryKey); }
    bool GetPrimaryButtonUp() const { return GetKeyUp(kPrimaryKey); }
    bool AnyKeyDown() const;
    // Text typed during the last frame, and the composition as it stood at its end.
    const std::string& TypedText() const { return typed; }
    const std::string& Composition() const { return composition; }
    int CompositionCursor() const { return compositionCursor; }

    // --- asked of the backend (the focused text field) -------------------------
    // While wanted, the backend runs the platform's text input (on-screen keyboard,
    // input method) and places its candidate window near `area` (window pixels: x, y
    // from the top left, width, height).
    void SetTextInputWanted(bool wanted, Vec4 area = Vec4(0));
    bool TextInputWanted() const { return textInputWanted; }
    Vec4 TextInputArea() const { return textInputArea; }

    std::vector<ButtonBinding> buttons;
    std::vector<AxisBinding> axes;

    static constexpr std::string_view kPrimaryKey = "mouse 0";
    static constexpr float kPadDeadZone = 0.2f;

private:
    struct KeyState {
        bool held = false;
        bool pressedSinceFrame = false;
        bool releasedSinceFrame = false;
        bool down = false;
        bool up = false;
    };
    const KeyState* FindKey(std::string_view key) const;
    const ButtonBinding* FindButton(std::string_view name) const;
    const AxisBinding* FindAxis(std::string_view name) const;
    float RawAxis(const AxisBinding& axis) const;

    struct OwnedZone {
        TouchZone zone;
        uint64_t frame = 0;
    };
    struct Finger {
        const void* owner = nullptr; // the control it belongs to; null for the pointer finger
        std::string key;
    };
    const OwnedZone* ZoneAt(Vec2 position) const;
    void MoveStick(Vec2 position);

    std::map<std::string, KeyState, std::less<>> keys;
    std::map<std::string, float, std::less<>> padAxes;
    std::map<const void*, OwnedZone> zones;
    std::map<int64_t, Finger> fingers;
    uint64_t frames = 0;
    bool touchSeen = false;
    int64_t pointerFinger = -1;
    int64_t stickFinger = -1;
    const void* stickOwner = nullptr;
    Vec2 stick{0};
    std::map<std::string, float, std::less<>> smoothed;
    Vec2 pointer{0};
    Vec2 pointerAtFrame{0};
    Vec2 pointerDelta{0};
    float scrollSinceFrame = 0;
    float scroll = 0;
    std::string typedSinceFrame;
    std::string typed;
    std::string pendingComposition;
    int pendingCompositionCursor = 0;
    std::string composition;
    int compositionCursor = 0;
    bool textInputWanted = false;
    Vec4 textInputArea{0};
};

} // namespace tq
