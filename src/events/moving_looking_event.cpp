/*
 * Turns an object toward lookAtObject and moves it toward a destination, a little on each Update,
 * with a separate flag for each. Movement goes either directly through the transform or through
 * MoveTowardsTarget, and both ways end in Arrival, which can stop the object, send a message and
 * continue a waiting event chain. WatchProgress follows the movement and continues the chain when
 * the object no longer gets closer.
 */
#include "events/moving_looking_event.h"

#include "platform/core/class_builder.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "events/event_setting.h"
#include "platform/engine/runtime.h"
#include "platform/physics/character_controller.h"

namespace tq {

void MovingLookingEvent::Describe(ClassBuilder<MovingLookingEvent>& c) {
    TQ_FIELD(c, destinationPosition);
    TQ_FIELD(c, destinationObject);
    TQ_FIELD(c, moveSpeed);
    TQ_FIELD(c, lookToRotation);
    TQ_FIELD(c, lookAtObject);
    TQ_FIELD(c, lookSpeed);
    TQ_FIELD(c, onMoving);
    TQ_FIELD(c, onLooking);
    TQ_FIELD(c, useCharacterController);
    TQ_FIELD(c, lockYAngle);
    TQ_FIELD(c, reachDistance);
    TQ_FIELD(c, sendMsgWhenReact);
    TQ_FIELD(c, stopWhenReach);
    TQ_FIELD(c, stopSending);
    TQ_FIELD(c, source);
}

void MovingLookingEvent::Update() {
    Transform& own = GetTransform();
    const float dt = Time().deltaTime;

    if (onLooking && lookAtObject) {
        Vec3 direction = lookAtObject->transform.Position() - own.Position();
        if (lockYAngle) direction.y = 0;
        // The factor is a share of the remaining turn, so the turn slows as it closes in:
        // lookSpeed 2 and a 0.1 s frame cover a fifth of what is left. A zero direction gives no
        // facing, so the rotation is kept.
        if (!IsZero(direction)) own.SetRotation(Slerp(own.Rotation(), LookRotation(direction, kUp), dt * lookSpeed));
    }
    if (!onMoving) return;

    if (destinationObject) destinationPosition = destinationObject->transform.Position();
    if (!useCharacterController) {
        float d = Distance(own.Position(), destinationPosition);
        // d is measured before this move, so a step that comes within reach is noticed on the next
        // frame. Both tests include equality, which lets a reachDistance of 0 work: the object
        // lands on the point and then arrives with d at 0.
        if (d >= reachDistance) own.SetPosition(MoveTowards(own.Position(), destinationPosition, moveSpeed * dt));
        if (d <= reachDistance) {
            Arrival();
            return;
        }
    } else {
        MoveTowardsTarget(destinationPosition);
    }
    WatchProgress();
}

void MovingLookingEvent::MoveTowardsTarget(Vec3 targeta) {
    Transform& own = GetTransform();
    Vec3 delta = targeta - own.Position();
    float d = Length(delta);
    if (d <= reachDistance) {
        Arrival();
        return;
    }
    Vec3 direction = d > 0.00001f ? delta / d : Vec3(0);
    // Never step past the point: a full step over it would swing back and forth around
    // a small reach distance without ever arriving.
    float step = std::min(moveSpeed * Time().deltaTime, d);
    if (auto* mover = Object().GetComponent<CharacterController>()) {
        mover->Move(direction * step);
        return;
    }
    if (!reportedNoMover) {
        reportedNoMover = true;
        LogLine("MovingLookingEvent on '" + Object().name + "' has no CharacterController; it moves directly");
    }
    own.SetPosition(own.Position() + direction * step);
}

void MovingLookingEvent::Arrival() {
    if (stopWhenReach) {
        onMoving = false;
        onLooking = false;
    }
    if (!sendMsgWhenReact.empty())
        World().SendObjectMessage(Object(), sendMsgWhenReact, MessageMode::NoReceiverRequired);
    if (source && !stopSending) {
        // Set before NextEvent, because the next step may reuse this driver and clear the flag for
        // a wait of its own; setting it afterwards would cancel that wait.
        stopSending = true;
        // The next movement step may set a new wait from inside this call.
        watching = false;
        source->NextEvent();
    }
}

void MovingLookingEvent::WatchProgress() {
    if (!onMoving || !ChainWaits()) {
        watching = false;
        return;
    }
    float d = Distance(GetTransform().Position(), destinationPosition);
    if (!watching) {
        watching = true;
        // Starting from infinity makes the first measured distance count as progress.
        bestDistance = std::numeric_limits<float>::infinity();
        sinceProgress = 0;
    }
    // Only beating the best distance so far by more than kMinProgress restarts the clock, so
    // shaking against an obstacle does not.
    if (d < bestDistance - kMinProgress) {
        bestDistance = d;
        sinceProgress = 0;
        return;
    }
    sinceProgress += Time().deltaTime;
    if (sinceProgress < kGiveUpSeconds) return;
    char where[96];
    std::snprintf(where, sizeof where, "(%.2f, %.2f, %.2f)", static_cast<double>(destinationPosition.x),
                  static_cast<double>(destinationPosition.y), static_cast<double>(destinationPosition.z));
    LogLine("MovingLookingEvent on '" + Object().name + "' has come no closer to " + where + " for " +
            std::to_string(static_cast<int>(kGiveUpSeconds)) +
            " seconds; the waiting chain goes on without the arrival");
    // As in Arrival, both flags are settled before NextEvent. onMoving stays set, so the object
    // keeps trying, but a later arrival does not advance the chain a second time.
    watching = false;
    stopSending = true;
    source->NextEvent();
}

} // namespace tq
