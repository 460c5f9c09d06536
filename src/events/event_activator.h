#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace tq {

class EventSetting;

// Starts the event chain on its own object (the ordered EventSetting steps there),
// keeps the number of the running step and holds the process-wide freeze flag.
class EventActivator final : public Behaviour {
    TQ_CLASS(EventActivator, Behaviour)
public:
    enum class StartConditions : int32_t { KeyTrigger = 0, Collide = 1, TriggerEnter = 2, AutoStart = 3, None = 4 };
    friend std::span<const EnumName> EnumNames(StartConditions);

    int32_t runEvent = 0;
    StartConditions startCondition = StartConditions::KeyTrigger;
    bool lookAtPlayer = false;
    bool lockYAngle = false;
    bool freezePlayerDuringEvent = false;
    bool eventRunning = false;

    static inline bool globalFreeze = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    void ActivateEvent();
    void ActivateEventId(int id);
    void ActivateTrigger();
    void EndEvent();
    // The chain ended during the current frame: the press that closed its last dialogue
    // must not start it again at once.
    bool EndedThisFrame() const;

    // The chain: the EventSetting steps of this object in the order they were added.
    // The list is kept and rebuilt whenever the object's components change, so steps
    // added or removed at run time take part from then on.
    const std::vector<EventSetting*>& Steps() const;
    int StepCount() const { return static_cast<int>(Steps().size()); }
    EventSetting* StepAt(int index) const;
    // Runs step `index`. Steps that finish at once hand on through a loop here rather
    // than nested calls, so a long chain cannot exhaust the stack.
    void RunStep(int index);

    // A chain that runs this many steps without waiting is taken to be looping forever.
    static constexpr int kMaxStepsWithoutWait = 100000;

private:
    void FreezePlayer();
    void FindPlayer();
    Routine LookPlayer();
    void ReportBadStep(int index, int count);

    bool onLooking = false;
    Link<SceneObject> mainPlayer;

    uint64_t endedOnFrame = UINT64_MAX;
    bool handingOn = false;
    std::vector<int> queuedSteps;
    mutable std::vector<EventSetting*> steps;
    mutable uint64_t stepsVersion = UINT64_MAX;
};

} // namespace tq
