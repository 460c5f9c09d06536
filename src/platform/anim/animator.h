#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/behaviour.h"

namespace tq {

// Runs an AnimatorController on its object: parameters set by game code, one current
// state per layer whose clip plays on the object, transitions taken when their
// conditions hold. It advances after the frame's behaviours and routines (LateUpdate),
// in scaled time, and later layers write over earlier ones.
class Animator final : public Behaviour {
    TQ_CLASS(Animator, Behaviour)
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;

    void SetTrigger(const std::string& parameter);
    void ResetTrigger(const std::string& parameter);
    void SetBool(std::string_view parameter, bool value);
    void SetInteger(std::string_view parameter, int value);
    void SetFloat(std::string_view parameter, float value);
    bool GetBool(std::string_view parameter) const;
    int GetInteger(std::string_view parameter) const;
    float GetFloat(std::string_view parameter) const;

    // Starts the first state of that name (on any layer, or on `layer`) from its
    // beginning, also when it is already playing.
    void Play(const std::string& stateName) { Play(stateName, -1, 0); }
    void Play(std::string_view stateName, int layer, float normalizedTime);
    // The current state of a layer, and how many lengths of it have played.
    std::string CurrentStateName(int layer = 0) const;
    float NormalizedTime(int layer = 0) const;
    bool IsInState(std::string_view stateName, int layer = 0) const { return CurrentStateName(layer) == stateName; }

    void LateUpdate() override;

private:
    struct LayerState {
        int state = 0;
        double time = 0;      // seconds in the current state
        double eventsTo = -1; // events up to here have fired
    };
    void Begin();
    int Parameter(std::string_view parameterName, AnimatorController::ParameterType type) const;
    bool Holds(const AnimatorController::Transition& t) const;
    void Enter(size_t layer, int state, double time);
    double LengthOf(const AnimatorController::State& state) const;

    const AnimatorController* running = nullptr;
    std::vector<float> values;
    std::vector<LayerState> layers;
    mutable std::set<std::string> reported;
};

} // namespace tq
