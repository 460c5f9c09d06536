#include "flow/move_background_by_player.h"

#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"

namespace tq {

void MoveBackgroundbyPlayer::Describe(ClassBuilder<MoveBackgroundbyPlayer>& c) {
    TQ_FIELD(c, character);
    TQ_FIELD(c, background);
    TQ_FIELD(c, movespeed);
}

namespace {

// One axis: toward the centre at a fixed speed, nothing when already there.
float Correct(float local, float offset, float step) {
    if (offset < 0) return local + step;
    if (offset > 0) return local - step;
    return local;
}

// How far the map must move along one axis so that it covers [0, screen]: a map smaller
// than the screen is centred instead.
float CoverShift(float low, float high, float screen) {
    if (high - low <= screen) return (screen - (low + high)) / 2;
    if (low > 0) return -low;
    if (high < screen) return screen - high;
    return 0;
}

} // namespace

// The view never shows past the map's edge, however far the walker is from the middle.
void MoveBackgroundbyPlayer::Clamp() {
    auto* layout = background->GetComponent<RectLayout>();
    if (!layout) return;
    const auto corners = layout->ScreenCorners();
    const Vec2 size = layout->Size();
    const float width = corners[2].x - corners[0].x;
    if (size.x <= 0 || width <= 0) return;
    const float screenPerLocal = width / size.x;
    const float dx = CoverShift(corners[0].x, corners[2].x, static_cast<float>(World().screen.width));
    const float dy = CoverShift(corners[0].y, corners[2].y, static_cast<float>(World().screen.height));
    if (dx == 0 && dy == 0) return;
    Vec3 local = background->transform.localPosition;
    local.x += dx / screenPerLocal;
    local.y += dy / screenPerLocal;
    background->transform.localPosition = local;
}

void MoveBackgroundbyPlayer::Update() {
    if (!character || !background) return;
    const float cx = static_cast<float>(World().screen.width / 2);
    const float cy = static_cast<float>(World().screen.height / 2);
    const Vec3 p = character->transform.Position();
    const float dx = p.x - cx;
    const float dy = p.y - cy;
    if (std::abs(dx) > 40 || std::abs(dy) > 40) {
        const float s = movespeed * Time().deltaTime;
        Vec3 local = background->transform.localPosition;
        local.x = Correct(local.x, dx, s);
        local.y = Correct(local.y, dy, s);
        background->transform.localPosition = local;
    }
    Clamp();
}

} // namespace tq
