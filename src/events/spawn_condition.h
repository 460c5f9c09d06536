#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"

namespace tq {

class FieldReader;
class LinkRemap;

// What a conditional switch works on: an object of the scene, or a template to create.
// A scene file names either by the same string: an object id of the file, else a
// template name.
struct ObjectOrTemplate {
    Link<SceneObject> object;
    std::shared_ptr<ObjectTemplate> prefab;
    explicit operator bool() const { return object || prefab; }
};
std::string ReadField(const Json& j, ObjectOrTemplate& out, FieldReader& reader);
void RemapField(ObjectOrTemplate& value, const LinkRemap& remap);
std::string FieldTypeName(const ObjectOrTemplate*);
Json WriteField(const ObjectOrTemplate& value);

enum class EvAction : int32_t { Spawn = 0, Enable = 1, Disable = 2, Delete = 3, None = 4 };
std::span<const EnumName> EnumNames(EvAction);

// Creates, shows, hides, deletes or messages an object when a global variable compares
// as set; tested at start, every frame, or both.
class SpawnCondition final : public Behaviour {
    TQ_CLASS(SpawnCondition, Behaviour)
public:
    using EvAction = tq::EvAction;
    enum class ConditionsChecker : int32_t {
        GreaterOrEqual = 0,
        Greater = 1,
        Equal = 2,
        LessOrEqual = 3,
        Less = 4,
        NotEqual = 5
    };
    friend std::span<const EnumName> EnumNames(ConditionsChecker);

    int32_t varId = 1;
    int32_t conditionValue = 1;
    ObjectOrTemplate targetObject;
    EvAction eventAction = EvAction::Spawn;
    std::string sendMsgPass;
    ConditionsChecker condition = ConditionsChecker::GreaterOrEqual;
    bool keepUpdate = false;
    bool checkFromStart = true;
    bool stopCheckingWhenPass = true;
    bool destroyWhenPass = false;
    std::string note;

    void CheckCondition();
    void Start() override;
    void Update() override;

    bool Stopped() const { return stop; }

private:
    void ConditionPass();

    bool stop = false;
    bool reportedBadId = false;
    bool reportedSceneObject = false;
};

// The same switch on a global flag, which can also hide its target while the test fails.
class SpawnConditionBool final : public Behaviour {
    TQ_CLASS(SpawnConditionBool, Behaviour)
public:
    using EvAction = tq::EvAction;

    int32_t boolId = 1;
    bool condition = true;
    ObjectOrTemplate targetObject;
    EvAction eventAction = EvAction::Spawn;
    std::string sendMsgPass;
    bool keepUpdate = false;
    bool checkFromStart = true;
    bool stopCheckingWhenPass = true;
    bool destroyWhenPass = false;
    bool disableWhenFail = false;
    std::string note;

    void CheckCondition();
    void Start() override;
    void Update() override;

    bool Stopped() const { return stop; }

private:
    void ConditionPass();

    bool stop = false;
    bool reportedBadId = false;
    bool reportedSceneObject = false;
};

} // namespace tq
