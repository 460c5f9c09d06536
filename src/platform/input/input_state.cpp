#include "platform/input/input_state.h"

#include <algorithm>
#include <cmath>

namespace tq {

std::vector<ButtonBinding> DefaultButtons() {
    return {
        {"Jump", {"space"}},
        // A tap is the primary button, so it counts as Fire1 and closes dialogues.
        {"Fire1", {"left ctrl", "mouse 0"}},
        {"Fire2", {"left alt", "mouse 1"}},
        {"Fire3", {"left shift", "mouse 2"}},
        {"Submit", {"return", "enter", "space"}},
        {"Cancel", {"escape"}},
    };
}

std::vector<AxisBinding> DefaultAxes() {
    std::vector<AxisBinding> list;
    auto keys = [&](const char* name, std::vector<std::string> negative, std::vector<std::string> positive) {
        AxisBinding axis;
        axis.name = name;
        axis.negativeKeys = std::move(negative);
        axis.positiveKeys = std::move(positive);
        list.push_back(axis);
    };
    auto pointer = [&](const char* name, AxisSource source) {
        AxisBinding axis;
        axis.name = name;
        axis.source = source;
        axis.scale = 0.1f;
        list.push_back(axis);
    };
    keys("Horizontal", {"left", "a"}, {"right", "d"});
    keys("Vertical", {"down", "s"}, {"up", "w"});
    pointer("Mouse X", AxisSource::PointerX);
    pointer("Mouse Y", AxisSource::PointerY);
    pointer("Mouse ScrollWheel", AxisSource::Scroll);
    return list;
}

InputState::InputState() : buttons(DefaultButtons()), axes(DefaultAxes()) {}

void InputState::SetKey(std::string_view key, bool held) {
    auto it = keys.find(key);
    if (it == keys.end()) it = keys.emplace(std::string(key), KeyState{}).first;
    KeyState& k = it->second;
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
    composition = pendingComposition;
    compositionCursor = pendingCompositionCursor;

    for (auto& [name, k] : keys) {
        k.down = k.pressedSinceFrame;
        k.up = k.releasedSinceFrame;
        k.pressedSinceFrame = k.releasedSinceFrame = false;
    }
    pointerDelta = pointer - pointerAtFrame;
    pointerAtFrame = pointer;
    scroll = scrollSinceFrame;
    scrollSinceFrame = 0;

    for (const AxisBinding& axis : axes) {
        if (axis.source != AxisSource::Keys) continue;
        float raw = RawAxis(axis);
        float& value = smoothed[axis.name];
        // Pressing the opposite way snaps through zero, as players expect.
        if (raw != 0 && value != 0 && (raw > 0) != (value > 0)) value = 0;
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

bool InputState::GetButtonDown(std::string_view button) const {
    const ButtonBinding* b = FindButton(button);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [this](const std::string& k) { return GetKeyDown(k); });
}

bool InputState::GetButtonUp(std::string_view button) const {
    const ButtonBinding* b = FindButton(button);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [this](const std::string& k) { return GetKeyUp(k); });
}

float InputState::RawAxis(const AxisBinding& axis) const {
    switch (axis.source) {
    case AxisSource::PointerX:
        return pointerDelta.x * axis.scale;
    case AxisSource::PointerY:
        return pointerDelta.y * axis.scale;
    case AxisSource::Scroll:
        return scroll * axis.scale;
    case AxisSource::Keys:
        break;
    }
    float value = 0;
    for (const auto& k : axis.negativeKeys)
        if (GetKey(k)) {
            value -= 1;
            break;
        }
    for (const auto& k : axis.positiveKeys)
        if (GetKey(k)) {
            value += 1;
            break;
        }
    return value;
}

float InputState::GetAxisRaw(std::string_view name) const {
    const AxisBinding* axis = FindAxis(name);
    return axis ? RawAxis(*axis) : 0.0f;
}

float InputState::GetAxis(std::string_view name) const {
    const AxisBinding* axis = FindAxis(name);
    if (!axis) return 0;
    if (axis->source != AxisSource::Keys) return RawAxis(*axis);
    auto it = smoothed.find(name);
    return it == smoothed.end() ? 0.0f : it->second;
}

} // namespace tq
