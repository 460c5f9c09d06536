#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector_math.h"

namespace tq {

class EventSetting;

// Scripted movement and turning for the movement steps: moves its object toward a point
// or another object at a constant speed, directly or through the object's capsule
// mover, turns it toward an object, and on arrival can stop, send an object message and
// resume the chain that waits for it.
class MovingLookingEvent final : public Behaviour {
    TQ_CLASS(MovingLookingEvent, Behaviour)
public:
    Vec3 destinationPosition{0, 0, 0};
    Link<SceneObject> destinationObject;
    float moveSpeed = 5;
    Vec3 lookToRotation{0, 0, 0};
    Link<SceneObject> lookAtObject;
    float lookSpeed = 5;
    bool onMoving = false;
    bool onLooking = false;
    bool useCharacterController = false;
    bool lockYAngle = false;
    float reachDistance = 0.1f;
    std::string sendMsgWhenReact;
    bool stopWhenReach = false;
    bool stopSending = false;
    Link<EventSetting> source;

    // A chain waiting for an arrival that does not come closer for this long (scaled
    // seconds) goes on without it, so a blocked walk never holds a scene for good.
    static constexpr float kGiveUpSeconds = 3;
    static constexpr float kMinProgress = 0.001f;

    void Update() override;

private:
    void MoveTowardsTarget(Vec3 targeta);
    void Arrival();
    // Releases a waiting chain whose movement has stopped getting closer.
    void WatchProgress();
    bool ChainWaits() const { return source && !stopSending; }

    bool watching = false;
    float bestDistance = 0;
    float sinceProgress = 0;
    bool reportedNoMover = false;
};

} // namespace tq
