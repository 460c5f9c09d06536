#pragma once

// A UI notification (a click, a drag, a changed value) and what it calls. Scene files
// bind it to operations of components by name, with an optional constant argument:
//
//   "onClick": [
//     { "target": "title", "operation": "SetToGirl" },
//     { "target": "title.sound", "operation": "Play" },
//     { "target": "counter", "operation": "SetCount", "argument": 3 },
//     { "target": "panel", "operation": "Show", "argument": { "object": "page2" } }
//   ]
//
// `target` names a component id, or an object id whose first component with that
// operation is taken. Without an argument, an event that carries a value (a field's
// text, a dropdown's index) passes it when the operation takes one of that kind;
// otherwise the operation is called without one. Bindings are checked when the scene
// loads; a bad one is reported and left out.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/field_codec.h"
#include "platform/core/link.h"

namespace tq {

struct UiBinding {
    Link<Component> target;
    const OperationInfo* operation = nullptr;
    bool passValue = false;
    OperationArg constant;
    Link<SceneObject> objectArgument; // the constant, when it names an object
};

class UiEvent {
public:
    explicit UiEvent(ArgKind carried = ArgKind::None) : valueKind(carried) {}
    // A copy (a cloned template) keeps the scene's bindings but not code listeners,
    // which belong to the original's owner.
    UiEvent(const UiEvent& other) : valueKind(other.valueKind), bindings(other.bindings) {}
    UiEvent& operator=(const UiEvent& other) {
        bindings = other.bindings;
        return *this;
    }

    ArgKind ValueKind() const { return valueKind; }
    const std::vector<UiBinding>& Bindings() const { return bindings; }
    std::vector<UiBinding>& Bindings() { return bindings; }
    bool HasReceivers() const { return !bindings.empty() || !listeners.empty(); }

    void AddListener(std::function<void(const OperationArg&)> listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }

    // Calls every binding whose target is alive, then the code listeners.
    void Invoke(const OperationArg& value = {}) const;

private:
    ArgKind valueKind;
    std::vector<UiBinding> bindings;
    std::vector<std::function<void(const OperationArg&)>> listeners;
};

std::string ReadField(const Json& j, UiEvent& out, FieldReader& reader);
void RemapField(UiEvent& event, const LinkRemap& remap);
std::string FieldTypeName(const UiEvent*);
Json WriteField(const UiEvent& event);

} // namespace tq
