#include "results/score_count_up.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/vector_math.h"
#include "platform/ui/text_label.h"

namespace tq {

void CountUpScore(float& shown, float target, float& velocity, float smoothTime, float deltaTime, TextLabel* label) {
    shown = SmoothDamp(shown, target, velocity, smoothTime, deltaTime);
    if (!label) return;
    // Editor values far outside the int range must not overflow the conversion.
    const float bounded = std::isfinite(shown) ? std::clamp(shown, -2147483648.0f, 2147483520.0f) : 0.0f;
    label->text = std::to_string(RoundToInt(bounded));
}

} // namespace tq
