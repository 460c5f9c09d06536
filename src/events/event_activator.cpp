/*
 * Starts and runs the chain of EventSetting steps on its own object. Start, the trigger and
 * collision callbacks and the Activate methods lead to RunStep, which activates steps from a queue
 * until none is left. A step that finishes later calls in again and begins a new loop. EndEvent
 * resets the running state and notes the frame. The freeze flag is static, so all activators share
 * it.
 */
#include "events/event_activator.h"

#include "platform/core/class_builder.h"

#include <array>

#include "events/event_setting.h"
#include "platform/engine/runtime.h"
#include "platform/physics/collision.h"

namespace tq {

namespace {
// The numbers must stay equal to the values of StartConditions in the header.
constexpr std::array<EnumName, 5> kStartConditions{{
    {0, "KeyTrigger"},
    {1, "Collide"},
    {2, "TriggerEnter"},
    {3, "AutoStart"},
    {4, "None"},
}};
} // namespace

std::span<const EnumName> EnumNames(EventActivator::StartConditions) { return kStartConditions; }

void EventActivator::Describe(ClassBuilder<EventActivator>& c) {
    TQ_FIELD(c, runEvent);
    TQ_FIELD(c, startCondition);
    TQ_FIELD(c, lookAtPlayer);
    TQ_FIELD(c, lockYAngle);
    TQ_FIELD(c, freezePlayerDuringEvent);
    TQ_FIELD(c, eventRunning);
    TQ_OPERATION(c, ActivateEvent);
    TQ_OPERATION(c, ActivateEventId);
    TQ_OPERATION(c, ActivateTrigger);
    TQ_OPERATION(c, FreezePlayer);
    TQ_OPERATION(c, EndEvent);
    TQ_OPERATION(c, FindPlayer);
    TQ_OPERATION(c, LookPlayer);
}

// AutoStart goes straight to step 0, past the guard and the turn towards the player in
// ActivateEvent.
void EventActivator::Start() {
    if (startCondition == StartConditions::AutoStart) {
        if (freezePlayerDuringEvent) globalFreeze = true;
        RunStep(0);
    }
    if (startCondition == StartConditions::KeyTrigger) Object().tag = "TriggerEvent";
}

// Ignored while a chain is under way, so repeated triggers do not restart it.
void EventActivator::ActivateEvent() {
    if (runEvent > 0 || eventRunning) return;
    if (lookAtPlayer) StartRoutine(LookPlayer());
    if (freezePlayerDuringEvent) globalFreeze = true;
    // Set before RunStep, since a chain of instant steps can reach EndEvent inside that call;
    // setting it afterwards would mark a finished chain as running.
    eventRunning = true;
    RunStep(0);
}

// Starts at any step, even during a running chain. An id outside the chain is reported by RunStep,
// which then ends the chain.
void EventActivator::ActivateEventId(int id) {
    runEvent = id;
    eventRunning = true;
    if (freezePlayerDuringEvent) globalFreeze = true;
    RunStep(runEvent);
}

void EventActivator::ActivateTrigger() {
    if (startCondition == StartConditions::KeyTrigger) ActivateEvent();
}

void EventActivator::FreezePlayer() { globalFreeze = true; }

void EventActivator::EndEvent() {
    if (freezePlayerDuringEvent) globalFreeze = false;
    runEvent = 0;
    eventRunning = false;
    if (HasObject()) endedOnFrame = Time().frameCount;
}

bool EventActivator::EndedThisFrame() const { return HasObject() && endedOnFrame == Time().frameCount; }

void EventActivator::OnTriggerEnter(Collider& other) {
    if (other.Object().tag == "Player" && startCondition == StartConditions::TriggerEnter) ActivateEvent();
}

void EventActivator::OnCollisionEnter(const Collision&) {
    if (startCondition == StartConditions::Collide) ActivateEvent();
}

void EventActivator::FindPlayer() {
    if (!mainPlayer) mainPlayer = Link<SceneObject>(World().FindWithTag("Player"));
}

// Only opens a window of one second; the turning itself happens in Update while onLooking is set.
Routine EventActivator::LookPlayer() {
    FindPlayer();
    if (mainPlayer) {
        onLooking = true;
        co_await Wait(1.0);
        onLooking = false;
    } else {
        co_await Wait(0.01);
    }
}

void EventActivator::Update() {
    if (!onLooking || !mainPlayer) return;
    Transform& own = GetTransform();
    Vec3 direction = mainPlayer->transform.Position() - own.Position();
    if (lockYAngle) direction.y = 0;
    // At the player's exact position there is no direction to turn to.
    if (IsZero(direction)) return;
    // Turns by a share of the angle left: at 0.02 s per frame the share is 0.4, leaving 60% after
    // one frame and 36% after two.
    own.SetRotation(Slerp(own.Rotation(), LookRotation(direction, kUp), Time().deltaTime * 20.0f));
}

const std::vector<EventSetting*>& EventActivator::Steps() const {
    const SceneObject& own = Object();
    // The version starts at UINT64_MAX, so the first call builds the list. The pointers do not own
    // the steps, so don't keep them across component changes.
    if (stepsVersion != own.ComponentsVersion()) {
        steps = own.GetComponents<EventSetting>();
        stepsVersion = own.ComponentsVersion();
    }
    return steps;
}

EventSetting* EventActivator::StepAt(int index) const {
    const std::vector<EventSetting*>& chain = Steps();
    return index >= 0 && index < static_cast<int>(chain.size()) ? chain[static_cast<size_t>(index)] : nullptr;
}

void EventActivator::ReportBadStep(int index, int count) {
    LogLine("Event chain on '" + Object().name + "' has no step " + std::to_string(index) + " (it has " +
            std::to_string(count) + "); the chain ends");
}

void EventActivator::RunStep(int index) {
    // Reached when a step calls back from inside Activate. With step 0 active, RunStep(1) only
    // appends 1 and returns, and the loop below picks it up.
    if (handingOn) {
        queuedSteps.push_back(index);
        return;
    }
    // A chain may start another, which may start this one again (ActivateEventId has no
    // guard): bound how deep such starts nest.
    Runtime::Nested level(World(), Object(), "event chain");
    if (!level) return;
    handingOn = true;
    queuedSteps.assign(1, index);
    int ran = 0;
    size_t next = 0;
    while (next < queuedSteps.size()) {
        // Copied out by index, because Activate can grow the vector and move its elements.
        int stepIndex = queuedSteps[next++];
        EventSetting* step = StepAt(stepIndex);
        if (!step) {
            ReportBadStep(stepIndex, StepCount());
            EndEvent();
            continue;
        }
        // Counts steps within this one loop; a step that waits lets the loop end, and the count
        // starts from zero next time.
        if (++ran > kMaxStepsWithoutWait) {
            LogLine("Event chain on '" + Object().name + "' ran " + std::to_string(kMaxStepsWithoutWait) +
                    " steps without waiting; stopped as a loop");
            EndEvent();
            break;
        }
        step->Activate();
        // A step may destroy its own object, and then nothing queued may run.
        if (Object().IsDestroyed()) break;
    }
    // Reached from the breaks as well. If handingOn stayed set, later calls would queue their
    // steps and never run them.
    queuedSteps.clear();
    handingOn = false;
}

} // namespace tq
