#pragma once

namespace tq {

class TextLabel;

// One frame of a score count-up: `shown` moves toward `target` by critically damped
// smoothing and the label shows it as the nearest whole number (ties to even).
void CountUpScore(float& shown, float target, float& velocity, float smoothTime, float deltaTime, TextLabel* label);

} // namespace tq
