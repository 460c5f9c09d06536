#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/vector_math.h"

namespace tq {

// Shakes the camera it sits on up and down for a while after each frame.
class ShakeScreen final : public Behaviour {
    TQ_CLASS(ShakeScreen, Behaviour)
public:
    bool onShaking = false;
    float shakeValue = 0.3f;

    // Starts a shake of strength `val` for `dur` scaled seconds unless one is running.
    void Shake(float val, float dur);
    void LateUpdate() override;

    float Strength() const { return shakingv; }

protected:
    // A hidden camera stops shaking and stands at rest again.
    void OnLeaveScene() override;

private:
    Routine Shaking(float val, float dur);
    void EndShake();
    // Takes back the last offset if nothing else has placed the camera since.
    void Settle();

    float shakingv = 0.3f;
    double shakeEnds = 0;
    // Where the camera stood before the last offset, and where the offset left it.
    Vec3 restAt{0};
    Vec3 leftAt{0};
    bool offsetApplied = false;
};

} // namespace tq
