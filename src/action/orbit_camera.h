#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/link.h"

namespace tq {

// Places its camera on a sphere around a target after every frame, looking at it:
// "Fire2" held and the mouse turn it, the wheel zooms, and a "Wall" between target and
// camera pulls the camera in front of the wall.
class OrbitCamera final : public Behaviour {
    TQ_CLASS(OrbitCamera, Behaviour)
public:
    Link<SceneObject> target;
    float distance = 5;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;
    float distanceMax = 15;
    bool freeze = false;

    void Start() override;
    void LateUpdate() override;

    void SetNewTarget(SceneObject* t) { target = t; }
    void FreezeCamera() { freeze = true; }
    void UnFreezeCamera() { freeze = false; }
    static float ClampAngle(float angle, float min, float max);

    float Yaw() const { return x; }
    float Pitch() const { return y; }

private:
    float x = 0;
    float y = 0;
};

} // namespace tq
