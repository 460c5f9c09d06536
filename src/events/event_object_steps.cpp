// The step kinds that act on the scene: spawning, showing, hiding and deleting objects,
// placing and turning them, scripted movement through the move-and-look driver,
// animations, music and sounds, and scene changes.

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "events/get_or_add.h"
#include "events/moving_looking_event.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_player.h"
#include "platform/engine/runtime.h"

namespace tq {

// Mode 0 places the copy at vector3Var, mode 1 at target, and any other mode at the player;
// Activate passes 0, 1 or 2. Each path calls NextEvent exactly once, including those that log and
// give up, so a step with an empty slot spawns nothing but does not hold up the chain.
void EventSetting::SpawnPrefab(int mode) {
    if (!objectVar) {
        LogLine("You didn't assign Prefab yet");
        NextEvent();
        return;
    }
    SceneObject* made = nullptr;
    if (mode == 0) {
        made = World().Instantiate(*objectVar, vector3Var, GetTransform().Rotation());
        // These angles replace the rotation passed to Instantiate, so in mode 0 the copy faces
        // vector3Var2 and not the way this step's object faces.
        if (made) made->transform.SetEulerAngles(vector3Var2);
    } else if (mode == 1) {
        if (!target) {
            LogLine("You didn't assign Spawn at Target yet");
            NextEvent();
            return;
        }
        made = World().Instantiate(*objectVar, target->transform.Position(), target->transform.Rotation());
    } else {
        SceneObject* player = FindPlayer();
        if (!player) {
            LogLine("No Player in the scene");
            NextEvent();
            return;
        }
        made = World().Instantiate(*objectVar, player->transform.Position(), player->transform.Rotation());
    }
    // The message goes to the new object and not to this step's own, and it is sent before the
    // chain moves on.
    if (made && !msgString.empty()) World().SendObjectMessage(*made, msgString, MessageMode::NoReceiverRequired);
    NextEvent();
}

void EventSetting::RunEnableObject(bool active) {
    if (SceneObject* t = SetTarget()) t->SetActive(active);
    NextEvent();
}

void EventSetting::RunDeleteObject() {
    SceneObject* t = SetTarget();
    // The activator sits on the same object as this step, so deleting that object ends the chain
    // first and then returns without NextEvent, which would need both of them after Destroy.
    if (t && t == &Object()) {
        if (EventActivator* activator = Activator()) activator->EndEvent();
        World().Destroy(*t);
        return;
    }
    if (t) World().Destroy(*t);
    NextEvent();
}

void EventSetting::RunPlayLegacyAnimation() {
    if (SceneObject* t = SetTarget()) {
        if (auto* player = t->GetComponent<Animation>()) {
            // boolVar turns the step from starting the clip into stopping it. With no clip set
            // neither branch runs and the chain just moves on.
            if (animClip && boolVar) {
                player->Stop(animClip->name);
            } else if (animClip) {
                player->SetLayer(animClip->name, intVar);
                player->PlayQueued(animClip->name, QueueMode::PlayNow);
            }
        } else {
            LogLine("Target not have Animation Component");
        }
    }
    NextEvent();
}

void EventSetting::RunPlayMecanimAnimation() {
    if (SceneObject* t = SetTarget()) {
        if (auto* animator = t->GetComponent<Animator>()) {
            // A trigger named by stringVar takes precedence; animClip is read only when boolVar is
            // false, and then only for its name.
            if (boolVar) animator->SetTrigger(stringVar);
            else if (animClip) animator->Play(animClip->name);
        } else {
            LogLine("Target not have Animator Component");
        }
    }
    NextEvent();
}

void EventSetting::RunPlayBGM() {
    if (!target) {
        LogLine("No Audio Source");
        NextEvent();
        return;
    }
    // The component is added on demand, so target needs no preparation. Both audio steps read
    // target directly and not through SetTarget, so targetIsPlayer has no effect on them.
    auto& player = GetOrAdd<SoundPlayer>(*target);
    if (boolVar) {
        player.Stop();
    } else {
        player.clip = audiClip;
        player.loop = boolVar2;
        player.Play();
    }
    NextEvent();
}

void EventSetting::RunPlayOneShotAudio() {
    if (!target) LogLine("No Audio Source");
    else GetOrAdd<SoundPlayer>(*target).PlayOneShot(audiClip);
    NextEvent();
}

void EventSetting::RunChangeScene() {
    SceneObject* player = FindPlayer();
    if (!player) LogLine("No Player in the scene");
    // The player is placed before LoadScene is called. A missing player is logged but does not
    // prevent the scene change.
    if (boolVar && player) {
        player->transform.SetPosition(vector3Var);
        player->transform.SetEulerAngles(vector3Var2);
    }
    World().LoadScene(stringVar);
    NextEvent();
}

void EventSetting::RunSetObjectLocation() {
    // This writes the position relative to the parent, unlike the steps that call SetPosition, so
    // for a child object vector3Var is an offset.
    if (SceneObject* t = SetTarget()) t->transform.localPosition = vector3Var;
    NextEvent();
}

void EventSetting::RunSetObjectRotation() {
    if (SceneObject* t = SetTarget()) {
        // The copied angles overwrite this step's own slot, so vector3Var keeps them after the
        // step has run.
        if (target2) vector3Var = target2->transform.EulerAngles();
        t->transform.SetEulerAngles(vector3Var);
    }
    NextEvent();
}

void EventSetting::RunSetObjectAtObjectPosition() {
    SceneObject* t = SetTarget();
    if (!t || !target2) {
        LogLine("You didn't assign Target yet");
    } else {
        t->transform.SetPosition(target2->transform.Position());
        t->transform.SetRotation(target2->transform.Rotation());
    }
    NextEvent();
}

// Decides who continues the chain after a movement step. Without sendBack it is this call, while
// the object travels on by itself; with sendBack it is the driver, on arrival or when it gives up.
void EventSetting::HandOnOrWait(MovingLookingEvent& driver) {
    if (!sendBack) {
        NextEvent();
        return;
    }
    driver.source = Link<EventSetting>(CurrentStep());
    // The driver sets this flag whenever it hands on, so a reused driver would stay silent about
    // its next arrival if it were not cleared here.
    driver.stopSending = false;
}

// The driver may be left over from an earlier step, so its speed, reach, message and switches are
// all overwritten. The destination is not: the caller must set it before the driver's next Update,
// because onMoving is already true.
MovingLookingEvent& EventSetting::StartDriver(SceneObject& mover) {
    auto& driver = GetOrAdd<MovingLookingEvent>(mover);
    driver.moveSpeed = floatVar;
    driver.useCharacterController = boolVar;
    driver.reachDistance = floatVar2;
    driver.sendMsgWhenReact = msgString;
    driver.stopWhenReach = stopMoving;
    driver.onMoving = true;
    return driver;
}

void EventSetting::RunMoveObject() {
    SceneObject* t = SetTarget();
    if (!t) {
        NextEvent();
        return;
    }
    MovingLookingEvent& driver = StartDriver(*t);
    // A destination object left by an earlier MoveObjectTowards step would replace the fixed point
    // on the next Update, so the link is cleared first.
    driver.destinationObject.Reset();
    driver.destinationPosition = vector3Var;
    HandOnOrWait(driver);
}

void EventSetting::RunMoveObjectTowards() {
    // The player found here overwrites target2 for good. The search is made afresh each time and
    // does not go through the shared mainPlayer link.
    if (boolVar5) target2 = Link<SceneObject>(World().FindWithTag("Player"));
    SceneObject* t = SetTarget();
    if (!t || !target2) {
        LogLine("You didn't assign Destination Object at Target yet");
        NextEvent();
        return;
    }
    MovingLookingEvent& driver = StartDriver(*t);
    // The driver copies the destination object's position every frame.
    driver.destinationObject = target2;
    // Looking is only ever switched on here. With boolVar2 false, a look begun by an earlier step
    // carries on during the move, and lookSpeed keeps its previous value in both cases.
    if (boolVar2) {
        driver.lookAtObject = target2;
        driver.lockYAngle = boolVar3;
        driver.onLooking = true;
    }
    HandOnOrWait(driver);
}

void EventSetting::RunLookAtTarget() {
    SceneObject* t = SetTarget();
    if (!t) {
        LogLine("You didn't assign Look At Object at Target yet");
        NextEvent();
        return;
    }
    if (boolVar3) {
        SceneObject* player = FindPlayer();
        if (!player) {
            LogLine("No Player in the scene");
            NextEvent();
            return;
        }
        target2 = Link<SceneObject>(player);
    } else if (!target2) {
        LogLine("You didn't assign Look At Object at Target yet");
        NextEvent();
        return;
    }
    // boolVar chooses a gradual turn, which the driver continues after this step has handed on;
    // otherwise the object is turned fully at once.
    if (boolVar) {
        auto& driver = GetOrAdd<MovingLookingEvent>(*t);
        driver.lookAtObject = target2;
        driver.lockYAngle = boolVar2;
        driver.lookSpeed = floatVar;
        driver.onLooking = true;
    } else {
        // A look still running in the driver would turn the object away again on its next Update,
        // so it is switched off before the direct turn.
        if (auto* driver = t->GetComponent<MovingLookingEvent>()) driver->onLooking = false;
        Vec3 point = target2->transform.Position();
        // Using the object's own height keeps the turn level: at height 1 with the target at
        // height 5, the direction gets a y of 0 and not 4.
        if (boolVar2) point.y = t->transform.Position().y;
        Vec3 direction = point - t->transform.Position();
        if (!IsZero(direction)) t->transform.SetRotation(LookRotation(direction, kUp));
    }
    NextEvent();
}

void EventSetting::RunStopMovingAndLooking() {
    SceneObject* t = SetTarget();
    // A driver is not added just to be stopped. Clearing the flags leaves the object where it is
    // and does not go through Arrival, so no arrival message is sent.
    if (auto* driver = t ? t->GetComponent<MovingLookingEvent>() : nullptr) {
        if (boolVar) driver->onMoving = false;
        if (boolVar2) driver->onLooking = false;
    }
    NextEvent();
}

} // namespace tq
