/*
 * Turns a card between its two sides: Flip picks the target angle and sets flipping to 1, and
 * Update eases the axis there, swaps the sides on the way and finally stores the requested ev in
 * flipping.
 */
#include "minigames/card_flipper.h"

#include <algorithm>

#include "minigames/game6_event.h"
#include "platform/audio/sound_player.h"
#include "platform/core/class_builder.h"
#include "platform/core/time_state.h"

namespace tq {

void CardFlipper::Describe(ClassBuilder<CardFlipper>& c) {
    TQ_FIELD(c, pair);
    TQ_FIELD(c, id);
    TQ_FIELD(c, mainEv);
    TQ_FIELD(c, cardImage);
    TQ_FIELD(c, front);
    TQ_FIELD(c, back);
    TQ_FIELD(c, axis);
    TQ_FIELD(c, flipSpeed);
    TQ_FIELD(c, flipping);
    TQ_OPERATION(c, Flip);
}

// An ev of 0 skips both guards, so it can turn back a card locked at 2.
void CardFlipper::Flip(int ev) {
    if (ev != 0) {
        if (flipping > 0) return;
        if (ev == 2 && !Game6Event::ready) return;
    }
    to = BackShowing() ? kOpen : kClosed;
    flipping = 1;
    eventFlip = ev;
    if (auto* player = Object().GetComponent<SoundPlayer>()) player->Play();
    if (ev == 2 && mainEv) mainEv->SetCard(id);
}

void CardFlipper::Update() {
    if (flipping != 1 || !axis) return;
    Transform& turning = axis->transform;
    Vec3 angles = turning.LocalEulerAngles();
    // Easing covers only part of the remaining angle, so the last half degree is snapped.
    if (Distance(angles, to) <= 0.5f) {
        turning.SetLocalEulerAngles(to);
        flipping = eventFlip;
        return;
    }
    // At speed 5 and a 0.02 second frame the share is 0.1, taking 180 to 162; the clamp stops a
    // long frame from overshooting.
    const float share = std::clamp(flipSpeed * Time().deltaTime, 0.0f, 1.0f);
    angles += (to - angles) * share;
    turning.SetLocalEulerAngles(angles);
    // Edge-on is where the other side comes round.
    if (to.y <= 10 && angles.y <= 90 && BackShowing()) {
        front->SetActive(true);
        back->SetActive(false);
    } else if (to.y >= 170 && angles.y >= 90 && FrontShowing()) {
        back->SetActive(true);
        front->SetActive(false);
    }
}

} // namespace tq
