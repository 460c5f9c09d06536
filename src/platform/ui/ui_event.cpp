/*
 * Turns a JSON list of bindings into resolved links and operation pointers, and calls them when
 * the event fires. ReadField hands each entry to ReadBinding, which finds the target, lets Choose
 * pick an operation by name and argument kind, and leaves an error text if nothing fits. Names are
 * settled there, so Invoke only checks that the target still exists and selects which argument to
 * pass. Code listeners run after the bindings and take no part in reading, remapping or writing.
 */
#include "platform/ui/ui_event.h"

#include "platform/core/scene_object.h"

namespace tq {

void UiEvent::Invoke(const OperationArg& value) const {
    // A call may add listeners or destroy the owner's neighbours: index, and re-check links.
    for (size_t i = 0; i < bindings.size(); ++i) {
        const UiBinding& b = bindings[i];
        Component* target = b.target.Get();
        if (!target || !b.operation) continue;
        if (b.passValue) {
            b.operation->invoke(*target, value);
        } else if (b.operation->arg == ArgKind::Object) {
            // The object is looked up through its link at call time; `constant` holds only a null
            // pointer for this kind.
            b.operation->invoke(*target, OperationArg(b.objectArgument.Get()));
        } else {
            b.operation->invoke(*target, b.constant);
        }
    }
    for (size_t i = 0; i < listeners.size(); ++i) listeners[i](value);
}

namespace {

std::string KindText(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Int:
        return "a whole number";
    case ArgKind::Float:
        return "a number";
    case ArgKind::String:
        return "text";
    case ArgKind::Bool:
        return "true/false";
    case ArgKind::Object:
        return "an object";
    }
    return "?";
}

// The constant of a binding, or an explanation of why it cannot be one.
std::string ReadConstant(const Json& j, FieldReader& reader, OperationArg& out, Link<SceneObject>& object) {
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer() || j.is_number_unsigned()) {
        // The typed ReadField does the conversion, so its error text becomes the error of the
        // argument.
        int v = 0;
        std::string error = ReadField(j, v, reader);
        if (!error.empty()) return error;
        out = v;
    } else if (j.is_number_float()) {
        float v = 0;
        std::string error = ReadField(j, v, reader);
        if (!error.empty()) return error;
        out = v;
    } else if (j.is_string()) out = j.get<std::string>();
    else if (j.is_object() && j.size() == 1 && j.contains("object")) {
        std::string error = ReadField(j["object"], object, reader);
        if (!error.empty()) return error;
        // The null pointer only sets the kind to Object, so that KindOf and Choose see it; the
        // real target stays in `object`.
        out = static_cast<SceneObject*>(nullptr);
    } else return "'argument' must be a number, text, true/false or {\"object\": id}";
    return {};
}

// The cast holds only while ArgKind lists its kinds in the same order as the alternatives of
// OperationArg. Reordering one without the other would pick wrong operations.
ArgKind KindOf(const OperationArg& arg) { return static_cast<ArgKind>(arg.index()); }

// Picks the operation a binding calls; `passValue` tells whether it takes the event's value.
const OperationInfo* Choose(const ClassInfo& info, const std::string& name, bool hasConstant, ArgKind constant,
                            ArgKind carried, bool& passValue) {
    passValue = false;
    // A constant must match the operation's kind, except that a whole number may also go to a
    // float operation: 3 tries Int, then Float, while 2.5 tries Float alone. The event's own value
    // is not considered once a constant is given.
    if (hasConstant) {
        if (const OperationInfo* op = info.FindOperation(name, constant)) return op;
        if (constant == ArgKind::Int) return info.FindOperation(name, ArgKind::Float);
        return nullptr;
    }
    // With no constant, an overload taking the event's value wins over one without an argument, so
    // a text event prefers the String form.
    if (carried != ArgKind::None)
        if (const OperationInfo* op = info.FindOperation(name, carried)) {
            passValue = true;
            return op;
        }
    return info.FindOperation(name, ArgKind::None);
}

// Lists the kinds of all overloads with this name, as in "takes a number or text", so the scene's
// author sees what would fit.
std::string Mismatch(const ClassInfo& info, const std::string& name, bool hasConstant, ArgKind constant) {
    std::string takes;
    for (const OperationInfo& op : info.operations)
        if (op.name == name) takes += (takes.empty() ? "" : " or ") + KindText(op.arg);
    if (takes.empty()) return info.name + " has no operation '" + name + "'";
    return "operation '" + name + "' of " + info.name + " takes " + takes + ", the binding gives " +
           (hasConstant ? KindText(constant) : "no argument");
}

// Returns an empty string on success. The target and operation are set together, only once a
// fitting operation is found; the constant is read earlier because its kind steers that choice.
std::string ReadBinding(const Json& j, ArgKind carried, FieldReader& reader, UiBinding& out) {
    if (!j.is_object()) return "expected {\"target\": id, \"operation\": name}, got " + JsonKind(j);
    // Unknown keys are errors, so a misspelt "argument" is reported instead of silently binding
    // without a constant.
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "operation" && key != "argument") return "unknown key '" + key + "'";
    if (!j.contains("target") || !j["target"].is_string()) return "'target' must name an object or component id";
    if (!j.contains("operation") || !j["operation"].is_string()) return "'operation' must be an operation name";
    const std::string id = j["target"].get<std::string>();
    const std::string name = j["operation"].get<std::string>();

    bool hasConstant = j.contains("argument");
    if (hasConstant) {
        std::string error = ReadConstant(j["argument"], reader, out.constant, out.objectArgument);
        if (!error.empty()) return "'argument': " + error;
    }
    ArgKind constant = KindOf(out.constant);

    std::vector<Component*> candidates;
    // A component id takes precedence over an object id. For an object, its components are tried
    // in their order and the first with a fitting operation wins.
    if (Component* named = reader.FindComponent(id)) candidates.push_back(named);
    else if (SceneObject* object = reader.FindObject(id))
        for (const auto& c : object->Components()) candidates.push_back(c.get());
    else return "no object or component with id '" + id + "'";
    if (candidates.empty()) return "object '" + id + "' has no components";

    for (Component* c : candidates) {
        bool pass = false;
        if (const OperationInfo* op = Choose(c->Class(), name, hasConstant, constant, carried, pass)) {
            out.target = Link<Component>(c);
            out.operation = op;
            out.passValue = pass;
            // Choose may have matched a whole number to a float operation. Invoke passes the
            // constant as stored, so 3 has to become 3.0f here.
            if (hasConstant && constant == ArgKind::Int && op->arg == ArgKind::Float)
                out.constant = static_cast<float>(std::get<int>(out.constant));
            return {};
        }
    }
    // Nothing fitted. A component that has the name but takes other arguments gives the most
    // useful message, so it is looked for first.
    for (Component* c : candidates)
        for (const OperationInfo& op : c->Class().operations)
            if (op.name == name) return Mismatch(c->Class(), name, hasConstant, constant);
    if (candidates.size() == 1) return Mismatch(candidates.front()->Class(), name, hasConstant, constant);
    return "no component of object '" + id + "' has an operation '" + name + "'";
}

} // namespace

// Bad entries are dropped and good ones kept, with problems joined as "binding 1: ...; binding 3:
// ...", counted from 0. Input that is not a list leaves the present bindings untouched.
std::string ReadField(const Json& j, UiEvent& out, FieldReader& reader) {
    if (!j.is_array()) return "expected a list of bindings, got " + JsonKind(j);
    std::vector<UiBinding> kept;
    std::string problems;
    for (size_t i = 0; i < j.size(); ++i) {
        UiBinding binding;
        std::string error = ReadBinding(j[i], out.ValueKind(), reader, binding);
        if (error.empty()) kept.push_back(std::move(binding));
        else problems += (problems.empty() ? "" : "; ") + ("binding " + std::to_string(i) + ": " + error);
    }
    out.Bindings() = std::move(kept);
    return problems;
}

void RemapField(UiEvent& event, const LinkRemap& remap) {
    for (UiBinding& b : event.Bindings()) {
        // The operation pointer needs no mapping: it comes from the component's class, not from
        // the component.
        b.target = Link<Component>(remap.MapComponent(b.target.Get()));
        RemapField(b.objectArgument, remap);
    }
}

// Accepts null, which gives plain "UI event"; an event carrying a string gives "UI event passing
// text".
std::string FieldTypeName(const UiEvent* event) {
    std::string text = "UI event";
    if (event && event->ValueKind() != ArgKind::None) text += " passing " + KindText(event->ValueKind());
    return text;
}

Json WriteField(const UiEvent& event) {
    Json list = Json::array();
    for (const UiBinding& b : event.Bindings()) {
        Json entry;
        if (Component* c = b.target.Get()) entry["target"] = c->ComponentId();
        if (b.operation) entry["operation"] = b.operation->name;
        list.push_back(entry);
    }
    return list;
}

} // namespace tq
