#include "platform/ui/touch_controls.h"

#include <algorithm>
#include <cctype>

#include "platform/audio/sound_player.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_graphic.h"

namespace tq {

namespace {

// Shows or hides the pictures of a control and its children.
void ShowPictures(SceneObject& object, bool shown) {
    for (UiGraphic* g : object.GetComponents<UiGraphic>()) g->enabled = shown;
    for (Transform* child : object.transform.Children()) ShowPictures(child->Object(), shown);
}

// The control's middle and the radius that counts as on it, in screen pixels: the
// picture's half width and a margin, so a thumb near the edge still lands.
bool ScreenCircle(const SceneObject& object, Vec2& centre, float& radius) {
    auto* rect = object.GetComponent<RectLayout>();
    if (!rect) return false;
    auto corners = rect->ScreenCorners();
    centre = (corners[0] + corners[2]) * 0.5f;
    radius = std::max(glm::length(corners[3] - corners[0]), glm::length(corners[1] - corners[0])) * 0.5f * 1.2f;
    return radius > 0;
}

} // namespace

void TouchStick::Describe(ClassBuilder<TouchStick>& c) { TQ_FIELD(c, knob); }

void TouchStick::LateUpdate() {
    InputState& input = World().input;
    // The zone is there before the controls show, so the very first touch on the stick
    // already steers instead of tapping.
    ShowPictures(Object(), input.TouchSeen());
    TouchZone zone;
    zone.kind = TouchZone::Kind::Stick;
    if (!ScreenCircle(Object(), zone.centre, zone.radius)) return;
    input.SetTouchZone(this, zone);
    if (knob)
        if (auto* knobRect = knob->GetComponent<RectLayout>()) {
            auto* own = Object().GetComponent<RectLayout>();
            Vec2 reach = own ? own->Size() * 0.3f : Vec2(0);
            knobRect->SetAnchoredPosition(input.StickValue() * reach);
        }
}

std::string TouchButton::KeyFor(const std::string& buttonName) {
    std::string key = "touch " + buttonName;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return key;
}

void TouchButton::Describe(ClassBuilder<TouchButton>& c) { TQ_FIELD(c, button); }

void TouchButton::LateUpdate() {
    InputState& input = World().input;
    ShowPictures(Object(), input.TouchSeen());
    TouchZone zone;
    zone.kind = TouchZone::Kind::Button;
    zone.key = KeyFor(button);
    if (!ScreenCircle(Object(), zone.centre, zone.radius)) return;
    input.SetTouchZone(this, zone);
    const bool held = input.GetKey(zone.key);
    if (held && !wasHeld)
        if (auto* player = Object().GetComponent<SoundPlayer>()) player->Play();
    wasHeld = held;
    const float size = held ? 0.88f : 1.0f;
    GetTransform().localScale = Vec3(size, size, 1);
}

} // namespace tq
