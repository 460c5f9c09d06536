/*
 * Holds the non-template half of the reflection tables: lookup inside a ClassInfo, the registry of
 * classes by name, and the text listing. The registry keeps just names and table functions, so a
 * class's table is built when Find or All first calls its function. ClassOf keeps each table in a
 * static, so the pointers handed out stay valid while the program runs.
 */
#include "platform/core/class_info.h"

#include <algorithm>
#include <atomic>

#include "platform/core/behaviour.h"
#include "platform/core/routine_scheduler.h"

namespace tq {

std::string_view ArgKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "";
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::String:
        return "text";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::Object:
        return "object";
    }
    return "?";
}

// The first match wins, and a base class's fields stand ahead of the class's own.
const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f->name == fieldName) return f.get();
    return nullptr;
}

// Name and argument kind must both match; an Int operation is not found when asked for with Float.
const OperationInfo* ClassInfo::FindOperation(std::string_view opName, ArgKind arg) const {
    for (const auto& op : operations)
        if (op.name == opName && op.arg == arg) return &op;
    return nullptr;
}

// Defined here because class_info.h only forward-declares Behaviour and Routine.
void StartRoutineOn(Behaviour& owner, Routine routine) { owner.StartRoutine(std::move(routine)); }

namespace detail {

// ClassOf takes its number before building the base table, so a class can have a lower serial than
// its base.
uint32_t NextClassSerial() {
    static std::atomic<uint32_t> next{0};
    return next++;
}

// ClassOf compares member pointer types: an Update overridden in Mouth is no longer a void
// (Behaviour::*)(), so update arrives true.
void FillLifecycleFlags(ClassInfo& built, bool update, bool lateUpdate, bool fixedUpdate, bool onGui) {
    built.isBehaviour = true;
    built.hasUpdate = update;
    built.hasLateUpdate = lateUpdate;
    built.hasFixedUpdate = fixedUpdate;
    built.hasOnGui = onGui;
}

} // namespace detail

ClassRegistry& ClassRegistry::Global() {
    // Built on first call, because TQ_CLASS registrations run during static initialisation, in no
    // fixed order across source files.
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Add(std::string_view name, const ClassInfo& (*table)()) {
    for (const Entry& e : entries)
        if (e.name == name) return;
    // The name is a view and is not copied, so its text must outlive the registry.
    entries.push_back(Entry{name, table});
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    for (const Entry& e : entries)
        if (e.name == name) return &e.table();
    return nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::All() const {
    std::vector<const ClassInfo*> all;
    for (const Entry& e : entries) all.push_back(&e.table());
    std::sort(all.begin(), all.end(), [](const ClassInfo* a, const ClassInfo* b) { return a->name < b->name; });
    return all;
}

std::string DescribeClassText(const ClassInfo& info) {
    std::string text = info.name + " (" + info.baseName + ")\n";
    // Defaults are read from a fresh component that belongs to no object. A class without a create
    // function is listed without them.
    std::unique_ptr<Component> sample = info.create ? info.create() : nullptr;
    for (const auto& field : info.fields) {
        text += "  " + field->name + ": " + field->TypeName();
        if (sample) text += " = " + field->ValueText(*sample);
        text += "\n";
    }
    for (const auto& op : info.operations) {
        text += "  " + op.name + "(" + std::string(ArgKindName(op.arg)) + ")\n";
    }
    return text;
}

} // namespace tq
