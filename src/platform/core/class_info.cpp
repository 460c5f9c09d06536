#include "platform/core/class_info.h"

#include "platform/core/behaviour.h"
#include "platform/core/routine_scheduler.h"

namespace tq {

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f->name == fieldName) return f.get();
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view opName, ArgKind arg) const {
    for (const auto& op : operations)
        if (op.name == opName && op.arg == arg) return &op;
    return nullptr;
}

void StartRoutineOn(Behaviour& owner, Routine routine) { owner.StartRoutine(std::move(routine)); }

void ClassRegistry::Add(const ClassInfo& info) {
    if (!Find(info.name)) classes.push_back(&info);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    for (const ClassInfo* c : classes)
        if (c->name == name) return c;
    return nullptr;
}

} // namespace tq
