#include "events/shake_screen.h"

#include "platform/core/class_builder.h"

#include "platform/core/random_source.h"
#include "platform/engine/runtime.h"

namespace tq {

void ShakeScreen::Describe(ClassBuilder<ShakeScreen>& c) {
    TQ_FIELD(c, onShaking);
    TQ_FIELD(c, shakeValue);
}

void ShakeScreen::Shake(float val, float dur) {
    if (onShaking) return;
    StartRoutine(Shaking(val, dur));
}

Routine ShakeScreen::Shaking(float val, float dur) {
    onShaking = true;
    shakingv = val;
    shakeEnds = Time().time + static_cast<double>(dur);
    co_await Wait(dur);
    EndShake();
}

void ShakeScreen::EndShake() {
    shakingv = 0;
    onShaking = false;
    Settle();
}

void ShakeScreen::OnLeaveScene() {
    if (onShaking) EndShake();
}

void ShakeScreen::Settle() {
    Transform& own = GetTransform();
    if (offsetApplied && own.Position() == leftAt) own.SetPosition(restAt);
    offsetApplied = false;
}

void ShakeScreen::LateUpdate() {
    if (!onShaking) return;
    // A stopped routine (StopAllRoutines) must not leave the camera shaking for good.
    if (Time().time > shakeEnds + 1e-6) {
        EndShake();
        return;
    }
    // Each offset replaces the last one, so a camera that nothing else places does not
    // drift away by their sum.
    Settle();
    shakeValue = Random().Range(-shakingv, shakingv) * 0.2f;
    Transform& own = GetTransform();
    restAt = own.Position();
    own.SetPosition(restAt + Vec3(0, shakeValue, 0));
    leftAt = own.Position();
    offsetApplied = true;
}

} // namespace tq
