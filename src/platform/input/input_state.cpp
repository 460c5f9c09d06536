/*
 * Collects key, pointer, touch, pad, scroll and text changes between frames and turns them into
 * the steady per-frame answers that game code reads. The feeding calls write to "since frame" and
 * pending fields, and BeginFrame moves these into the fields behind the edge, delta, scroll and
 * text getters, then eases the key axes. Buttons and axes are looked up by name in two binding
 * tables that refer to keys by plain strings. Touch controls go through the same key table, so a
 * finger on a button zone reads like a held key.
 */
#include "platform/input/input_state.h"

#include <algorithm>
#include <cmath>

namespace tq {

// Key names must match the strings given to SetKey exactly. A key may serve several buttons:
// "space" sets off both Jump and Submit.
std::vector<ButtonBinding> DefaultButtons() {
    return {
        {"Jump", {"space", "pad a", "touch jump"}},
        // A tap is the primary button, so it counts as Fire1 and closes dialogues.
        {"Fire1", {"left ctrl", "mouse 0", "pad x", "pad b", "touch fire1"}},
        // The pad's right stick turns the camera as a held right button and mouse would.
        {"Fire2", {"left alt", "mouse 1", "pad right stick"}},
        {"Fire3", {"left shift", "mouse 2"}},
        {"Submit", {"return", "enter", "space", "pad start"}},
        {"Cancel", {"escape"}},
    };
}

std::vector<AxisBinding> DefaultAxes() {
    std::vector<AxisBinding> list;
    auto keys = [&](const char* name, std::vector<std::string> negative, std::vector<std::string> positive,
                    int stickPart, const char* pad, float padScale) {
        AxisBinding axis;
        axis.name = name;
        axis.negativeKeys = std::move(negative);
        axis.positiveKeys = std::move(positive);
        axis.touchStick = stickPart;
        axis.padAxis = pad;
        axis.padScale = padScale;
        list.push_back(axis);
    };
    auto pointer = [&](const char* name, AxisSource source, const char* pad, float padScale) {
        AxisBinding axis;
        axis.name = name;
        axis.source = source;
        // Ten pixels of movement in a frame give 1.0.
        axis.scale = 0.1f;
        axis.padAxis = pad;
        axis.padScale = padScale;
        list.push_back(axis);
    };
    keys("Horizontal", {"left", "a"}, {"right", "d"}, 0, "leftx", 1);
    keys("Vertical", {"down", "s"}, {"up", "w"}, 1, "lefty", -1); // the pad's y points down
    pointer("Mouse X", AxisSource::PointerX, "rightx", 0.15f);
    pointer("Mouse Y", AxisSource::PointerY, "righty", -0.15f);
    // The empty pad name makes RawAxis skip the pad lookup.
    pointer("Mouse ScrollWheel", AxisSource::Scroll, "", 0);
    return list;
}

InputState::InputState() : buttons(DefaultButtons()), axes(DefaultAxes()) {}

void InputState::SetKey(std::string_view key, bool held) {
    auto it = keys.find(key);
    if (it == keys.end()) it = keys.emplace(std::string(key), KeyState{}).first;
    KeyState& k = it->second;
    // Only a change of state leaves a mark, so repeated held reports give no new press. The marks
    // stay until BeginFrame, so a press and release between two frames are both kept.
    if (held && !k.held) k.pressedSinceFrame = true;
    if (!held && k.held) k.releasedSinceFrame = true;
    k.held = held;
}

void InputState::SetPointer(Vec2 position) { pointer = position; }

void InputState::SetPrimaryButton(bool held) { SetKey(kPrimaryKey, held); }

void InputState::AddScroll(float notches) { scrollSinceFrame += notches; }

void InputState::SetTouch(Vec2 position, bool down) {
    SetPointer(position);
    SetPrimaryButton(down);
}

void InputState::SetPadAxis(std::string_view axis, float value) {
    auto it = padAxes.find(axis);
    if (it == padAxes.end()) it = padAxes.emplace(std::string(axis), 0.0f).first;
    // The finite check comes first because clamp would let a NaN through.
    it->second = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

// Stamps the zone with the current frame count, which ZoneAt and BeginFrame use to age it; a
// repeated call by the same owner replaces its zone.
void InputState::SetTouchZone(const void* owner, TouchZone zone) { zones[owner] = {std::move(zone), frames}; }

const InputState::OwnedZone* InputState::ZoneAt(Vec2 position) const {
    const OwnedZone* best = nullptr;
    float nearest = 0;
    for (const auto& [owner, z] : zones) {
        // A zone set at frame count 10 can be hit while the count is 10 or 11, and is passed over
        // from 12.
        if (z.frame + 1 < frames) continue;
        float d = glm::length(position - z.zone.centre);
        // Where zones overlap, the one with the nearest centre wins.
        if (d <= z.zone.radius && (!best || d < nearest)) {
            best = &z;
            nearest = d;
        }
    }
    return best;
}

void InputState::MoveStick(Vec2 position) {
    auto it = zones.find(stickOwner);
    // The zone may have expired while the finger is still down; the radius check also keeps the
    // division below from dividing by zero.
    if (it == zones.end() || it->second.zone.radius <= 0) {
        stick = Vec2(0);
        return;
    }
    // Full tilt comes at 60% of the radius: with a radius of 100, 30 pixels from the centre give
    // 0.5, and 60 or more give 1.
    Vec2 v = (position - it->second.zone.centre) / (it->second.zone.radius * 0.6f);
    float length = glm::length(v);
    stick = length > 1 ? v / length : v;
    // A small dead zone, so a resting thumb does not creep.
    if (length < 0.15f) stick = Vec2(0);
}

// Finger ids must not be negative, since -1 in pointerFinger and stickFinger means that no finger
// holds that role.
void InputState::SetFinger(int64_t finger, Vec2 position, bool down) {
    auto it = fingers.find(finger);
    if (down && it == fingers.end()) {
        touchSeen = true;
        Finger f;
        if (const OwnedZone* z = ZoneAt(position)) {
            // ZoneAt returns a pointer into the map, so the owner is found by comparing addresses.
            for (const auto& [owner, candidate] : zones)
                if (&candidate == z) f.owner = owner;
            if (z->zone.kind == TouchZone::Kind::Stick) {
                stickFinger = finger;
                stickOwner = f.owner;
                MoveStick(position);
            } else {
                // The finger keeps its own copy of the key, so lifting releases the same key even
                // if the zone has since changed or gone.
                f.key = z->zone.key;
                SetKey(f.key, true);
            }
        } else if (pointerFinger < 0) {
            pointerFinger = finger;
            SetTouch(position, true);
        } else {
            return; // a third finger on the open screen does nothing
        }
        fingers.emplace(finger, std::move(f));
        return;
    }
    // Lifting a finger that was never recorded changes nothing.
    if (it == fingers.end()) return;
    if (finger == stickFinger) MoveStick(position);
    else if (finger == pointerFinger) SetTouch(position, down);
    if (down) return;
    if (finger == stickFinger) {
        stickFinger = -1;
        stick = Vec2(0);
    }
    if (finger == pointerFinger) pointerFinger = -1;
    if (!it->second.key.empty()) SetKey(it->second.key, false);
    // Erased last, because the key released above lives in this entry.
    fingers.erase(it);
}

void InputState::AddTypedText(std::string_view utf8) { typedSinceFrame += utf8; }

void InputState::SetComposition(std::string_view utf8, int cursor) {
    pendingComposition = std::string(utf8);
    pendingCompositionCursor = cursor < 0 ? 0 : cursor;
}

void InputState::SetTextInputWanted(bool wanted, Vec4 area) {
    textInputWanted = wanted;
    textInputArea = area;
}

void InputState::BeginFrame(float unscaledDeltaTime) {
    typed = std::move(typedSinceFrame);
    typedSinceFrame.clear();
    // Copied, not moved: a composition lasts over frames until SetComposition changes it.
    composition = pendingComposition;
    compositionCursor = pendingCompositionCursor;

    // Edges are settled before the axes below, which read them through GetKey. Both down and up
    // can be true in one frame after a quick tap.
    for (auto& [name, k] : keys) {
        k.down = k.pressedSinceFrame;
        k.up = k.releasedSinceFrame;
        k.pressedSinceFrame = k.releasedSinceFrame = false;
    }
    pointerDelta = pointer - pointerAtFrame;
    pointerAtFrame = pointer;
    scroll = scrollSinceFrame;
    scrollSinceFrame = 0;
    ++frames;
    std::erase_if(zones, [this](const auto& entry) { return entry.second.frame + 2 < frames; });

    for (const AxisBinding& axis : axes) {
        if (axis.source != AxisSource::Keys) continue;
        float raw = RawAxis(axis);
        float& value = smoothed[axis.name];
        // Pressing the opposite way snaps through zero, as players expect.
        if (raw != 0 && value != 0 && (raw > 0) != (value > 0)) value = 0;
        // With sensitivity 3 and a 0.1 s frame the step is 0.3, so a held key goes 0.3, 0.6, 0.9,
        // 1; min and max stop it from overshooting.
        float rate = raw != 0 ? axis.sensitivity : axis.gravity;
        float step = rate * unscaledDeltaTime;
        if (value < raw) value = std::min(raw, value + step);
        else if (value > raw) value = std::max(raw, value - step);
    }
}

const InputState::KeyState* InputState::FindKey(std::string_view key) const {
    auto it = keys.find(key);
    return it == keys.end() ? nullptr : &it->second;
}

bool InputState::GetKey(std::string_view key) const {
    const KeyState* k = FindKey(key);
    // Counting down as well lets a tap that ended before the frame began still read as held for
    // that frame.
    return k && (k->held || k->down);
}

bool InputState::GetKeyDown(std::string_view key) const {
    const KeyState* k = FindKey(key);
    return k && k->down;
}

bool InputState::GetKeyUp(std::string_view key) const {
    const KeyState* k = FindKey(key);
    return k && k->up;
}

bool InputState::AnyKeyDown() const {
    return std::any_of(keys.begin(), keys.end(), [](const auto& entry) { return entry.second.down; });
}

const ButtonBinding* InputState::FindButton(std::string_view name) const {
    for (const auto& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

const AxisBinding* InputState::FindAxis(std::string_view name) const {
    for (const auto& a : axes)
        if (a.name == name) return &a;
    return nullptr;
}

bool InputState::GetButton(std::string_view button) const {
    const ButtonBinding* b = FindButton(button);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [this](const std::string& k) { return GetKey(k); });
}

// One bound key going down is enough, even while another key of the same button is already held.
bool InputState::GetButtonDown(std::string_view button) const {
    const ButtonBinding* b = FindButton(button);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [this](const std::string& k) { return GetKeyDown(k); });
}

bool InputState::GetButtonUp(std::string_view button) const {
    const ButtonBinding* b = FindButton(button);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [this](const std::string& k) { return GetKeyUp(k); });
}

// Pad values up to the dead zone count as 0, and larger ones pass unscaled. Pointer and scroll
// results are not limited to -1..1.
float InputState::RawAxis(const AxisBinding& axis) const {
    float pad = 0;
    if (!axis.padAxis.empty())
        if (auto it = padAxes.find(axis.padAxis); it != padAxes.end() && std::abs(it->second) > kPadDeadZone)
            pad = it->second * axis.padScale;
    switch (axis.source) {
    case AxisSource::PointerX:
        return pointerDelta.x * axis.scale + pad;
    case AxisSource::PointerY:
        return pointerDelta.y * axis.scale + pad;
    case AxisSource::Scroll:
        return scroll * axis.scale;
    case AxisSource::Keys:
        break;
    }
    float value = 0;
    for (const auto& k : axis.negativeKeys)
        if (GetKey(k)) {
            value -= 1;
            // Stops at the first held key, so "left" and "a" together still give -1, while "a" and
            // "d" cancel to 0.
            break;
        }
    for (const auto& k : axis.positiveKeys)
        if (GetKey(k)) {
            value += 1;
            break;
        }
    if (axis.touchStick == 0 || axis.touchStick == 1) value += stick[axis.touchStick];
    return std::clamp(value + pad, -1.0f, 1.0f);
}

float InputState::GetAxisRaw(std::string_view name) const {
    const AxisBinding* axis = FindAxis(name);
    return axis ? RawAxis(*axis) : 0.0f;
}

float InputState::GetAxis(std::string_view name) const {
    const AxisBinding* axis = FindAxis(name);
    if (!axis) return 0;
    // Only key axes are eased; their value changes in BeginFrame alone, so it reads 0 before the
    // first frame.
    if (axis->source != AxisSource::Keys) return RawAxis(*axis);
    auto it = smoothed.find(name);
    return it == smoothed.end() ? 0.0f : it->second;
}

} // namespace tq
