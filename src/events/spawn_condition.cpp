/*
 * Tests a global variable or flag and, when the test passes, acts on a scene object or a template.
 * Start and Update decide when to test, CheckCondition guards the id and compares, and
 * ConditionPass hands the component's settings to PassAction, which both switches share.
 * PassAction sets the caller's stop flag through a reference, and that flag ends the tests made by
 * Update only; a direct call of CheckCondition still tests. The field functions in the middle load
 * and save the target, which is either an object link or a template.
 */
#include "events/spawn_condition.h"

#include "platform/core/class_builder.h"

#include <array>

#include "events/event_setting.h"
#include "platform/engine/runtime.h"

namespace tq {

namespace {
// The numbers must match the enum in the header, and a new value needs a row here as well as a
// larger array size.
constexpr std::array<EnumName, 5> kEvAction{{{0, "Spawn"}, {1, "Enable"}, {2, "Disable"}, {3, "Delete"}, {4, "None"}}};
constexpr std::array<EnumName, 6> kConditionsChecker{
    {{0, "GreaterOrEqual"}, {1, "Greater"}, {2, "Equal"}, {3, "LessOrEqual"}, {4, "Less"}, {5, "NotEqual"}}};

// A negative id has to be refused before the callers cast it to size_t, where -1 would become a
// huge index.
bool InGlobalRange(int32_t id) { return id >= 0 && id < EventSetting::kGlobalCount; }

void ReportBadId(Behaviour& self, bool& reported, const char* what, int32_t id) {
    // The flag belongs to the calling component, so a switch that tests every frame logs its bad
    // id once and not on each frame.
    if (reported) return;
    reported = true;
    self.LogLine(std::string(self.Class().name) + " on '" + self.Object().name + "': " + what + " id " +
                 std::to_string(id) + " is outside 0 to 998; the test never passes");
}

// The action both switches take when their test passes.
void PassAction(Behaviour& self, ObjectOrTemplate& targetObject, EvAction eventAction, const std::string& sendMsgPass,
                bool destroyWhenPass, bool stopCheckingWhenPass, bool& stop, bool& reportedSceneObject) {
    Runtime& world = self.World();
    SceneObject* object = targetObject.object.Get();
    auto message = [&](SceneObject& to) {
        if (!sendMsgPass.empty()) world.SendObjectMessage(to, sendMsgPass, MessageMode::NoReceiverRequired);
    };
    switch (eventAction) {
    case EvAction::Spawn: {
        Transform& own = self.GetTransform();
        // The new object takes the switch's own position and rotation, and the message goes to
        // that new object, not to the template.
        if (targetObject.prefab) {
            if (SceneObject* made = world.Instantiate(*targetObject.prefab, own.Position(), own.Rotation()))
                message(*made);
        } else if (object && !reportedSceneObject) {
            reportedSceneObject = true;
            self.LogLine(std::string(self.Class().name) + " on '" + self.Object().name + "': '" + object->name +
                         "' is a scene object; Spawn needs an object template");
        }
        break;
    }
    case EvAction::Enable:
        if (object) {
            // Enable shows the object before the message and Disable hides it after, so in both
            // cases the message is sent while the object is switched on.
            object->SetActive(true);
            message(*object);
        }
        break;
    case EvAction::Disable:
        if (object) {
            message(*object);
            object->SetActive(false);
        }
        break;
    case EvAction::Delete:
        if (object) world.Destroy(*object);
        break;
    case EvAction::None:
        if (object) message(*object);
        break;
    }
    // Reached after every action, even if the target was empty: the switch can still destroy
    // itself or stop although nothing was spawned, shown or hidden.
    if (destroyWhenPass) world.Destroy(self.Object());
    if (stopCheckingWhenPass) stop = true;
}

template <class C>
void DescribeShared(ClassBuilder<C>& c) {
    TQ_FIELD(c, targetObject);
    TQ_FIELD(c, eventAction);
    TQ_FIELD(c, sendMsgPass);
}
} // namespace

std::span<const EnumName> EnumNames(EvAction) { return kEvAction; }
std::span<const EnumName> EnumNames(SpawnCondition::ConditionsChecker) { return kConditionsChecker; }

// An empty return string means success; otherwise it holds the reason for the failure, and out
// keeps its former value.
std::string ReadField(const Json& j, ObjectOrTemplate& out, FieldReader& reader) {
    if (j.is_null()) {
        out = {};
        return {};
    }
    if (!j.is_string()) return "expected an object id or a template name, got " + JsonKind(j);
    std::string name = j.get<std::string>();
    // Object ids are tried first, so an id hides a template of the same name.
    if (SceneObject* object = reader.FindObject(name)) {
        // Both members are assigned together, here and for a template below, so a value that is
        // read again never keeps its former other half.
        out = {Link<SceneObject>(object), nullptr};
        return {};
    }
    std::string error;
    std::shared_ptr<ObjectTemplate> prefab = reader.FindTemplate(name, error);
    if (!prefab) return "no object with id '" + name + "' and no template of that name (" + error + ")";
    out = {Link<SceneObject>(), std::move(prefab)};
    return {};
}

// Only the object link is remapped; the template pointer stays as it is.
void RemapField(ObjectOrTemplate& value, const LinkRemap& remap) { RemapField(value.object, remap); }
std::string FieldTypeName(const ObjectOrTemplate*) { return "object id or template name"; }
Json WriteField(const ObjectOrTemplate& value) {
    // The object wins if both are set, and an empty value is written through the null template
    // pointer.
    return value.object ? WriteField(value.object) : WriteField(value.prefab);
}

// ------------------------------------------------------------------ SpawnCondition

void SpawnCondition::Describe(ClassBuilder<SpawnCondition>& c) {
    TQ_FIELD(c, varId);
    TQ_FIELD(c, conditionValue);
    DescribeShared(c);
    TQ_FIELD(c, condition);
    TQ_FIELD(c, keepUpdate);
    TQ_FIELD(c, checkFromStart);
    TQ_FIELD(c, stopCheckingWhenPass);
    TQ_FIELD(c, destroyWhenPass);
    TQ_FIELD(c, note);
    TQ_OPERATION(c, CheckCondition);
    TQ_OPERATION(c, ConditionPass);
}

void SpawnCondition::Start() {
    if (checkFromStart) CheckCondition();
}

void SpawnCondition::Update() {
    if (keepUpdate && !stop) CheckCondition();
}

void SpawnCondition::CheckCondition() {
    if (!InGlobalRange(varId)) {
        ReportBadId(*this, reportedBadId, "variable", varId);
        return;
    }
    // Read only after the range check above. With the defaults (variable 1, value 1,
    // GreaterOrEqual) a variable at 1 passes and one at 0 does not.
    int32_t g = EventSetting::globalInt[static_cast<size_t>(varId)];
    // The same comparisons as the chain's condition step, in the same order.
    if (CompareCondition(static_cast<ConditionChecker>(condition), g, conditionValue)) ConditionPass();
}

void SpawnCondition::ConditionPass() {
    PassAction(*this, targetObject, eventAction, sendMsgPass, destroyWhenPass, stopCheckingWhenPass, stop,
               reportedSceneObject);
}

// -------------------------------------------------------------- SpawnConditionBool

void SpawnConditionBool::Describe(ClassBuilder<SpawnConditionBool>& c) {
    TQ_FIELD(c, boolId);
    TQ_FIELD(c, condition);
    DescribeShared(c);
    TQ_FIELD(c, keepUpdate);
    TQ_FIELD(c, checkFromStart);
    TQ_FIELD(c, stopCheckingWhenPass);
    TQ_FIELD(c, destroyWhenPass);
    TQ_FIELD(c, disableWhenFail);
    TQ_FIELD(c, note);
    TQ_OPERATION(c, CheckCondition);
    TQ_OPERATION(c, ConditionPass);
}

void SpawnConditionBool::Start() {
    if (checkFromStart) CheckCondition();
}

void SpawnConditionBool::Update() {
    if (keepUpdate && !stop) CheckCondition();
}

void SpawnConditionBool::CheckCondition() {
    if (!InGlobalRange(boolId)) {
        ReportBadId(*this, reportedBadId, "flag", boolId);
        return;
    }
    if (EventSetting::globalBoolean[static_cast<size_t>(boolId)] == condition) {
        ConditionPass();
    } else if (disableWhenFail && targetObject.object) {
        // Hiding needs a scene object, so a template target is left alone. For the target to
        // follow the flag both ways, eventAction must be Enable, keepUpdate on and
        // stopCheckingWhenPass off; otherwise the first pass ends the tests in Update.
        targetObject.object->SetActive(false);
    }
}

void SpawnConditionBool::ConditionPass() {
    PassAction(*this, targetObject, eventAction, sendMsgPass, destroyWhenPass, stopCheckingWhenPass, stop,
               reportedSceneObject);
}

} // namespace tq
