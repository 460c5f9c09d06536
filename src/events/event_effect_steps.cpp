// The step kinds that change how the scene looks: fog and sky, a light, fading and
// sliding UI images, and the camera shake.

#include "events/event_setting.h"
#include "events/fade_image.h"
#include "events/get_or_add.h"
#include "events/move_image.h"
#include "events/shake_screen.h"
#include "platform/engine/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace tq {

// Colour and density are overwritten each time, but an unset material keeps the current skybox.
// The settings belong to the world, so they outlast this step.
void EventSetting::SetSkyFog() {
    RenderSettings& settings = RenderSettings::Of(World());
    settings.fogColor = colorVar;
    settings.fogDensity = floatVar;
    if (matVar) settings.skybox = matVar;
    NextEvent();
}

// Without a light the step only logs, and the chain still goes on.
void EventSetting::SetLight() {
    if (lightVar) {
        lightVar->color = colorVar;
        lightVar->intensity = lightIntesity;
        lightVar->bounceIntensity = floatVar2;
        lightVar->shadowStrength = floatVar3;
    } else {
        LogLine("No Light Source");
    }
    NextEvent();
}

// Starts the fade and moves on at once, without waiting for it to finish. A second fade on the
// same image reuses its component and replaces the colours and speed.
void EventSetting::RunFadeImage() {
    if (!imageVar) {
        LogLine("You didn't assign Image");
        NextEvent();
        return;
    }
    auto& fade = GetOrAdd<tq::FadeImage>(imageVar->Object());
    fade.SetFirstColor(colorVar);
    fade.startColor = colorVar;
    fade.endColor = colorVar2;
    fade.lerpSpeed = floatVar3;
    fade.fading = true;
    NextEvent();
}

void EventSetting::RunMoveImage() {
    if (!imageVar) {
        LogLine("You didn't assign Image source yet");
        NextEvent();
        return;
    }
    imageVar->Object().SetActive(true);
    auto& move = GetOrAdd<tq::MoveImage>(imageVar->Object());
    if (boolVar4) {
        move.destinationPosition = vector3Var;
        move.speed = floatVar4;
    }
    // Written even when false, so a step without a move stops one that an earlier step began; the
    // old destination stays unused. Scaling below follows the same rule.
    move.onMoving = boolVar4;
    if (boolVar2) {
        move.size = vector2Var;
        move.scalingSpeed = floatVar5;
    }
    move.onScaling = boolVar2;
    NextEvent();
}

// A missing main camera is logged and does not hold up the chain.
void EventSetting::ShakeCamera() {
    if (Camera* camera = FindMainCamera(World())) {
        GetOrAdd<ShakeScreen>(camera->Object()).Shake(floatVar, floatVar2);
    } else {
        LogLine("ScreenShake step on '" + Object().name + "' found no main camera; nothing shakes");
    }
    NextEvent();
}

} // namespace tq
