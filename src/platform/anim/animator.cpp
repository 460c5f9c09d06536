/*
 * Runs the state machines of an animator controller, one current state per layer, and poses the
 * object from their clips. Parameters of every type are kept as floats in `values`, in the
 * controller's own order, and are shared by all layers. Setters and Play only change this data;
 * LateUpdate then advances each layer, fires clip events, takes at most one transition and applies
 * the pose. Whenever the controller differs from `running`, Begin must rebuild the values and
 * layers before they are indexed.
 */
#include "platform/anim/animator.h"

#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

using ParameterType = AnimatorController::ParameterType;
using ConditionMode = AnimatorController::ConditionMode;

// Clip events find operations by name on the object's components, so those listed here can be
// called from a clip, for example SetTrigger with a text argument.
void Animator::Describe(ClassBuilder<Animator>& c) {
    TQ_FIELD(c, controller);
    TQ_FIELD(c, speed);
    TQ_OPERATION(c, SetTrigger);
    TQ_OPERATION(c, ResetTrigger);
    // The cast picks the overload that takes just a name, as `&Animator::Play` alone would be
    // ambiguous.
    c.Operation("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

// Resets all parameters to the controller's starting values and puts each layer in its default
// state. Without a controller both lists stay empty.
void Animator::Begin() {
    running = controller.get();
    values.clear();
    layers.clear();
    if (!running) return;
    for (const auto& p : running->parameters) values.push_back(p.value);
    layers.resize(running->layers.size());
    for (size_t i = 0; i < layers.size(); ++i) Enter(i, running->layers[i].defaultState, 0);
}

// Gives the index into `values`, or -1 after logging a mismatch once per distinct message. It may
// call Begin despite being const: a value set right after a controller change would otherwise be
// wiped by the Begin in LateUpdate.
int Animator::Parameter(std::string_view parameterName, ParameterType type) const {
    if (controller.get() != running) const_cast<Animator*>(this)->Begin();
    int index = running ? running->FindParameter(parameterName) : -1;
    // A trigger also passes as a bool, so GetBool and SetBool work on triggers; a bool doesn't
    // pass as a trigger.
    bool fits = index >= 0 && (running->parameters[static_cast<size_t>(index)].type == type ||
                               (type == ParameterType::Bool &&
                                running->parameters[static_cast<size_t>(index)].type == ParameterType::Trigger));
    if (!fits) {
        std::string line = "Animator on '" + Object().name + "' has no " +
                           (type == ParameterType::Trigger ? "trigger"
                            : type == ParameterType::Bool  ? "bool"
                            : type == ParameterType::Int   ? "integer"
                                                           : "float") +
                           " parameter '" + std::string(parameterName) + "'";
        if (reported.insert(line).second) World().log.Write(line);
        return -1;
    }
    return index;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it.
void Animator::SetTrigger(const std::string& parameter) {
    if (int i = Parameter(parameter, ParameterType::Trigger); i >= 0) values[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(const std::string& parameter) {
    if (int i = Parameter(parameter, ParameterType::Trigger); i >= 0) values[static_cast<size_t>(i)] = 0;
}

void Animator::SetBool(std::string_view parameter, bool value) {
    if (int i = Parameter(parameter, ParameterType::Bool); i >= 0) values[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

// Stored as a float, which holds whole numbers exactly up to 16777216.
void Animator::SetInteger(std::string_view parameter, int value) {
    if (int i = Parameter(parameter, ParameterType::Int); i >= 0)
        values[static_cast<size_t>(i)] = static_cast<float>(value);
}

void Animator::SetFloat(std::string_view parameter, float value) {
    if (int i = Parameter(parameter, ParameterType::Float); i >= 0) values[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view parameter) const {
    int i = Parameter(parameter, ParameterType::Bool);
    return i >= 0 && values[static_cast<size_t>(i)] != 0;
}

int Animator::GetInteger(std::string_view parameter) const {
    int i = Parameter(parameter, ParameterType::Int);
    return i >= 0 ? static_cast<int>(values[static_cast<size_t>(i)]) : 0;
}

float Animator::GetFloat(std::string_view parameter) const {
    int i = Parameter(parameter, ParameterType::Float);
    return i >= 0 ? values[static_cast<size_t>(i)] : 0.0f;
}

// The result is above zero for every state, which the divisions in NormalizedTime and LateUpdate
// need.
double Animator::LengthOf(const AnimatorController::State& state) const {
    // A state without a clip lasts a second, so exit times still mean something.
    return state.clip && state.clip->length > 0 ? state.clip->length : 1.0;
}

void Animator::Enter(size_t layer, int state, double time) {
    // FireEvents leaves out the start of its stretch, so a state entered at 0 begins at -1 to
    // include events at time 0. One entered midway skips the events up to that point.
    layers[layer] = LayerState{state, time, time > 0 ? time : -1};
}

// A negative layer searches all layers, and the first state with the name wins. The start is a
// fraction of the state's length: 0.5 in a two-second clip starts at 1 second. A state that is
// already current starts over.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (controller.get() != running) Begin();
    if (running)
        for (size_t l = 0; l < running->layers.size(); ++l) {
            if (layer >= 0 && static_cast<size_t>(layer) != l) continue;
            const auto& states = running->layers[l].states;
            for (size_t s = 0; s < states.size(); ++s)
                if (states[s].name == stateName) {
                    Enter(l, static_cast<int>(s), normalizedTime * LengthOf(states[s]));
                    return;
                }
        }
    std::string line = "Animator on '" + Object().name + "' has no state '" + std::string(stateName) + "'";
    if (reported.insert(line).second) World().log.Write(line);
}

std::string Animator::CurrentStateName(int layer) const {
    if (!running || layer < 0 || static_cast<size_t>(layer) >= layers.size()) return {};
    return running->layers[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(layers[static_cast<size_t>(layer)].state)]
        .name;
}

// The result isn't wrapped, so a looping state reads 2.5 halfway through its third round.
float Animator::NormalizedTime(int layer) const {
    if (!running || layer < 0 || static_cast<size_t>(layer) >= layers.size()) return 0;
    const LayerState& now = layers[static_cast<size_t>(layer)];
    return static_cast<float>(
        now.time / LengthOf(running->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(now.state)]));
}

// All conditions must hold, and an empty list does, leaving such a transition to its exit time
// alone.
bool Animator::Holds(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        float v = values[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If:
            ok = v != 0;
            break;
        case ConditionMode::IfNot:
            ok = v == 0;
            break;
        case ConditionMode::Greater:
            ok = v > c.threshold;
            break;
        case ConditionMode::Less:
            ok = v < c.threshold;
            break;
        case ConditionMode::Equals:
            ok = v == c.threshold;
            break;
        case ConditionMode::NotEqual:
            ok = v != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::LateUpdate() {
    if (controller.get() != running) Begin();
    if (!running) return;
    // Event receivers may destroy this object, so the loop checks the link before each layer.
    Link<SceneObject> self(&Object());
    double dt = static_cast<double>(Time().deltaTime) * speed;
    for (size_t l = 0; l < layers.size() && self; ++l) {
        const auto& layer = running->layers[l];
        LayerState& now = layers[l];
        const auto& state = layer.states[static_cast<size_t>(now.state)];
        double length = LengthOf(state);
        double before = now.time;
        now.time += dt * state.speed;

        // Events of the stretch just played, then the first transition that holds.
        if (state.clip) {
            // A Once clip holds its last pose for as long as its state lasts, and its events
            // aren't repeated.
            WrapMode mode = state.clip->Loops(state.clip->wrapMode) ? state.clip->wrapMode : WrapMode::ClampForever;
            // `eventsTo` is moved on before the events fire: a receiver may call Play, and writing
            // it afterwards would undo what Enter has just set.
            double from = now.eventsTo;
            now.eventsTo = now.time;
            if (!state.clip->FireEvents(Object(), from, now.time, mode, reported)) return;
            // A receiver may also have switched the animator off, which ends the update for the
            // remaining layers too.
            if (!IsActiveAndEnabled()) return;
        }
        double normBefore = before / length;
        double normNow = now.time / length;
        auto passed = [&](const AnimatorController::Transition& t) {
            if (!t.hasExitTime) return true;
            // From one length on, the exit time counts total time played and stays passed. Below
            // one it is a moment in each loop: with 0.75, going from 1.7 to 1.8 passes, since
            // floor(1.05) is greater than floor(0.95). If the conditions fail in that update, the
            // transition waits for the next loop.
            if (t.exitTime >= 1) return normNow >= t.exitTime;
            // Below one length the exit point comes round again on every loop.
            return normNow >= t.exitTime && std::floor(normNow - t.exitTime) > std::floor(normBefore - t.exitTime);
        };
        // Transitions from any state come first, then the current state's, in listed order.
        const AnimatorController::Transition* taken = nullptr;
        // The self test keeps a transition from any state from restarting its own target on every
        // update while its conditions hold.
        for (int pass = 0; pass < 2 && !taken; ++pass)
            for (const auto& t : layer.transitions) {
                bool from =
                    pass == 0 ? t.from < 0 && (t.canTransitionToSelf || t.to != now.state) : t.from == now.state;
                if (from && passed(t) && Holds(t)) {
                    taken = &t;
                    break;
                }
            }
        if (taken) {
            // Only triggers tested by the taken transition are used up. As layers share the
            // values, later layers in this update see them cleared already.
            for (const auto& c : taken->conditions)
                if (running->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
                    values[static_cast<size_t>(c.parameter)] = 0;
            Enter(l, taken->to, 0);
        }
        // The state is read again, since a transition or a Play from an event may have replaced
        // it. Layers are applied in order, so a later one writes over an earlier one.
        const auto& shown = layer.states[static_cast<size_t>(layers[l].state)];
        if (shown.clip) {
            WrapMode mode = shown.clip->Loops(shown.clip->wrapMode) ? shown.clip->wrapMode : WrapMode::ClampForever;
            shown.clip->Apply(Object(), shown.clip->LocalTime(std::max(0.0, layers[l].time), mode));
        }
    }
}

} // namespace tq
