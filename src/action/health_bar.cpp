/*
 * Moves the bar's fill toward health divided by maximum health, a limited step per frame, and
 * destroys its own object once the player link is empty.
 */
#include "action/health_bar.h"

#include <algorithm>

#include "action/status.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/ui_image.h"

namespace tq {

void HealthBar::Describe(ClassBuilder<HealthBar>& c) {
    TQ_FIELD(c, hpBar);
    TQ_FIELD(c, player);
}

void HealthBar::Start() {
    // A player linked in the scene takes priority over the tag search.
    if (!player) player = World().FindWithTag("Player");
}

void HealthBar::Update() {
    if (!player) {
        World().Destroy(Object());
        return;
    }
    Status* status = player->GetComponent<Status>();
    if (!status || !hpBar) return;
    // An empty maximum shows an empty bar rather than dividing by zero.
    float ratio =
        status->maxHealth > 0 ? static_cast<float>(status->health) / static_cast<float>(status->maxHealth) : 0;
    float step = Time().unscaledDeltaTime;
    float& fill = hpBar->fillAmount;
    // Stopping at the ratio prevents overshoot, which would make the bar tremble around it.
    if (fill < ratio) fill = std::min(fill + step, ratio);
    else if (fill > ratio) fill = std::max(fill - step, ratio);
    fill = std::clamp(fill, 0.0f, 1.0f);
}

} // namespace tq
