/*
 * Builds an animator's state machine from JSON text, checking it as it goes. Load fetches the text
 * and Parse does the rest, returning an empty string on success or one message that names the
 * controller. Parameters are read before layers, and a layer's states before its default state and
 * transitions, because the later parts refer to the earlier ones by name and are stored as
 * indices. A mistake in the structure stops the parse at once, while clips that fail to load are
 * gathered and reported together at the end.
 */
#include "platform/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"

namespace tq {

namespace {

using Json = nlohmann::json;

// Parse casts these numbers straight to ParameterType, so they must follow that enum's order:
// "Bool" reads as 2, which is ParameterType::Bool.
constexpr EnumName kParameterTypes[] = {{0, "Float"}, {1, "Int"}, {2, "Bool"}, {3, "Trigger"}};
// Cast to ConditionMode in the same way, so a new mode needs the same number here as its position
// in the enum.
constexpr EnumName kModes[] = {{0, "If"}, {1, "IfNot"}, {2, "Greater"}, {3, "Less"}, {4, "Equals"}, {5, "NotEqual"}};

// Returns the first exact, case-sensitive match, or -1. Parse uses it both to refuse duplicate
// names and to resolve references, so it sees only the states added to the layer so far.
int StateIndex(const AnimatorController::Layer& layer, const std::string& stateName) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

} // namespace

// The index is what conditions store, so reordering `parameters` after a parse would make them
// test the wrong one. Returns -1 for an unknown name.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Reads from `controllerFile`, but messages name the asset by its own `path`.
std::string AnimatorController::Load(const std::filesystem::path& controllerFile) {
    std::optional<std::string> text = ReadAssetText(controllerFile);
    return text ? Parse(path, *text) : "no such file '" + path + "'";
}

// Appends to `parameters` and `layers` without clearing them, so it expects both to be empty. When
// it returns early, whatever was accepted before the mistake stays in them.
std::string AnimatorController::Parse(std::string_view label, std::string_view text) {
    const std::string where = "controller '" + std::string(label) + "': ";
    // No callback, no exceptions, comments allowed: broken text yields a discarded value, which
    // the next line turns into a message.
    Json doc = Json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) return where + "not a JSON object";
    // Only the top level is checked for unknown keys. "name" is not among them, so a layer written
    // at the top is always called "Base".
    for (const auto& [key, value] : doc.items())
        if (key != "parameters" && key != "layers" && key != "states" && key != "transitions" && key != "defaultState")
            return where + "unknown setting '" + key + "'";

    if (doc.contains("parameters")) {
        if (!doc["parameters"].is_array()) return where + "'parameters' must be a list";
        for (const auto& p : doc["parameters"]) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type"))
                return where + "a parameter is {\"name\": text, \"type\": Trigger, Bool, Int or Float}";
            Parameter made;
            made.name = p["name"].get<std::string>();
            int type = 0;
            if (std::string error = ReadEnum(p["type"], type, kParameterTypes); !error.empty())
                return where + "parameter '" + made.name + "': " + error;
            made.type = static_cast<ParameterType>(type);
            // Every type keeps its default as a float: true becomes 1, false 0, and a parameter
            // without a default starts at 0.
            if (p.contains("default")) {
                const Json& d = p["default"];
                if (d.is_boolean()) made.value = d.get<bool>() ? 1.0f : 0.0f;
                else if (d.is_number()) made.value = d.get<float>();
                else return where + "parameter '" + made.name + "': 'default' must be a number or true/false";
            }
            // Has to run before the push, or the parameter would find itself.
            if (FindParameter(made.name) >= 0) return where + "parameter '" + made.name + "' is listed twice";
            parameters.push_back(made);
        }
    }

    // These point into `doc`, which must outlive them and stay unchanged until the loop below is
    // done.
    std::vector<const Json*> layerDocs;
    if (doc.contains("layers")) {
        if (!doc["layers"].is_array()) return where + "'layers' must be a list";
        for (const auto& l : doc["layers"]) layerDocs.push_back(&l);
    }
    // The layer written at the top goes in front of any listed ones: with two entries in "layers"
    // it becomes layer 0 and they become 1 and 2.
    if (doc.contains("states")) layerDocs.insert(layerDocs.begin(), &doc);
    if (layerDocs.empty()) return where + "no states";

    std::string clipProblems;
    for (const Json* ld : layerDocs) {
        const Json& l = *ld;
        Layer layer;
        // Runs before the object check so that the error can carry a layer name; contains() is
        // simply false for a value that is not an object.
        layer.name = l.contains("name") && l["name"].is_string() ? l["name"].get<std::string>() : "Base";
        std::string at = where + "layer '" + layer.name + "': ";
        if (!l.is_object() || !l.contains("states") || !l["states"].is_array() || l["states"].empty())
            return at + "expected a list of states";
        for (const auto& s : l["states"]) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                return at + "a state is {\"name\": text, \"clip\": path}";
            State state;
            state.name = s["name"].get<std::string>();
            if (StateIndex(layer, state.name) >= 0) return at + "state '" + state.name + "' is listed twice";
            if (s.contains("speed")) {
                if (!s["speed"].is_number()) return at + "state '" + state.name + "': 'speed' must be a number";
                state.speed = s["speed"].get<float>();
            }
            if (s.contains("clip") && !s["clip"].is_null()) {
                // Clips are looked up through `store`, so without one only states that have no
                // clip, or a null one, are accepted.
                if (!s["clip"].is_string() || !store) return at + "state '" + state.name + "': 'clip' must be a path";
                std::string problem;
                auto found = store->Find(
                    s["clip"].get<std::string>(), [] { return std::make_shared<AnimationClip>(); }, problem);
                state.clip = std::dynamic_pointer_cast<AnimationClip>(found);
                // A clip that fails to load does not end the parse: its message joins the others
                // with "; " and the state is kept. An asset of another kind makes the cast give
                // null without a problem text, and that does end it.
                if (!problem.empty()) clipProblems += (clipProblems.empty() ? "" : "; ") + problem;
                else if (!state.clip) return at + "state '" + state.name + "': 'clip' is not an animation clip";
            }
            layer.states.push_back(std::move(state));
        }
        // Without this key the first state is the default. A value that is not text is treated
        // like an unknown name.
        if (l.contains("defaultState")) {
            int index = l["defaultState"].is_string() ? StateIndex(layer, l["defaultState"].get<std::string>()) : -1;
            if (index < 0) return at + "'defaultState' must name one of its states";
            layer.defaultState = index;
        }
        if (l.contains("transitions")) {
            if (!l["transitions"].is_array()) return at + "'transitions' must be a list";
            for (const auto& t : l["transitions"]) {
                if (!t.is_object() || !t.contains("from") || !t["from"].is_string() || !t.contains("to") ||
                    !t["to"].is_string())
                    return at + "a transition is {\"from\": state or \"Any\", \"to\": state}";
                Transition made;
                std::string from = t["from"].get<std::string>();
                // -1 stands both for "Any" and for a name not found, so the check below also
                // compares the text. A state that is itself called "Any" can therefore not be
                // named as a source.
                made.from = from == "Any" ? -1 : StateIndex(layer, from);
                made.to = StateIndex(layer, t["to"].get<std::string>());
                if ((from != "Any" && made.from < 0) || made.to < 0)
                    return at + "transition " + from + " -> " + t["to"].get<std::string>() + " names a missing state";
                if (t.contains("exitTime")) {
                    if (!t["exitTime"].is_number() || t["exitTime"].get<double>() < 0)
                        return at + "'exitTime' must be a number of at least 0";
                    made.hasExitTime = true;
                    made.exitTime = t["exitTime"].get<float>();
                }
                if (t.contains("canTransitionToSelf")) {
                    if (!t["canTransitionToSelf"].is_boolean())
                        return at + "'canTransitionToSelf' must be true or false";
                    made.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
                }
                if (t.contains("conditions")) {
                    if (!t["conditions"].is_array()) return at + "'conditions' must be a list";
                    for (const auto& c : t["conditions"]) {
                        if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string())
                            return at + "a condition is {\"parameter\": name, \"mode\": If, ...}";
                        Condition cond;
                        cond.parameter = FindParameter(c["parameter"].get<std::string>());
                        if (cond.parameter < 0)
                            return at + "condition on unknown parameter '" + c["parameter"].get<std::string>() + "'";
                        int mode = 0;
                        // A condition without a mode keeps 0, which is If.
                        if (c.contains("mode"))
                            if (std::string error = ReadEnum(c["mode"], mode, kModes); !error.empty())
                                return at + error;
                        cond.mode = static_cast<ConditionMode>(mode);
                        if (c.contains("threshold")) {
                            if (!c["threshold"].is_number()) return at + "'threshold' must be a number";
                            cond.threshold = c["threshold"].get<float>();
                        }
                        made.conditions.push_back(cond);
                    }
                }
                // Without conditions only the exit time can end a state.
                if (made.conditions.empty()) made.hasExitTime = true;
                layer.transitions.push_back(std::move(made));
            }
        }
        layers.push_back(std::move(layer));
    }
    // By now every layer is stored, so the controller can still run; the flag sets this error
    // apart from those that leave it incomplete.
    if (!clipProblems.empty()) {
        usableDespiteError = true;
        return where + clipProblems;
    }
    return {};
}

} // namespace tq
