#pragma once

// The state machine an Animator runs, from content (JSON):
//
//   { "parameters": [ { "name": "walk", "type": "Trigger" },
//                     { "name": "Moving", "type": "Bool", "default": false },
//                     { "name": "Combo", "type": "Int" }, { "name": "Speed", "type": "Float", "default": 1 } ],
//     "layers": [ {
//       "name": "Base", "defaultState": "Idle",
//       "states": [ { "name": "Idle", "clip": "anim/idle.json" },
//                   { "name": "Walk", "clip": "anim/walk.json", "speed": 1.5 } ],
//       "transitions": [
//         { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "walk", "mode": "If" } ] },
//         { "from": "Any", "to": "Hurt", "conditions": [ { "parameter": "Combo", "mode": "Greater", "threshold": 2 } ]
//         }, { "from": "Hurt", "to": "Idle", "exitTime": 1 } ] } ] }
//
// One layer may also be written at the top ("states", "transitions", "defaultState").
// Condition modes: If, IfNot (bools and triggers), Greater, Less, Equals, NotEqual
// (numbers against `threshold`). A transition with an exit time waits until the state
// has played that many times its length (below 1: that point of each loop); one with
// no conditions always waits for its exit time (1 by default). A transition switches at
// once. Triggers a transition reads are used up when it fires.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/asset.h"

namespace tq {

class AnimatorController : public Asset {
public:
    std::string Load(const std::filesystem::path& file) override;
    std::string Parse(std::string_view label, std::string_view text);

    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        float value = 0; // the default
    };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        int parameter = -1;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1; // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        bool canTransitionToSelf = true; // any-state transitions only
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float speed = 1;
    };
    struct Layer {
        std::string name;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    int FindParameter(std::string_view parameterName) const;
};

} // namespace tq
