#include "flow/move_background_by_player.h"

#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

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

} // namespace

void MoveBackgroundbyPlayer::Update() {
    if (!character || !background) return;
    const float cx = static_cast<float>(World().screen.width / 2);
    const float cy = static_cast<float>(World().screen.height / 2);
    const Vec3 p = character->transform.Position();
    const float dx = p.x - cx;
    const float dy = p.y - cy;
    if (std::abs(dx) <= 40 && std::abs(dy) <= 40) return;
    const float s = movespeed * Time().deltaTime;
    Vec3 local = background->transform.localPosition;
    local.x = Correct(local.x, dx, s);
    local.y = Correct(local.y, dy, s);
    background->transform.localPosition = local;
}

} // namespace tq
