#pragma once

#include <memory>
#include <string>

#include "platform/core/link.h"
#include "platform/core/optional_text.h"

namespace tq {

class ClassInfo;
class Runtime;
class SceneHost;
class SceneObject;
class Transform;

// Anything attached to a scene object: behaviours and built-in components alike.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& Object() const { return *object; }
    // False only for a detached sample (the class listing reads defaults from one).
    bool HasObject() const { return object != nullptr; }
    Transform& GetTransform() const;
    // The runtime with all its subsystems; for code above the engine, which includes it.
    template <class R = Runtime>
    R& World() const {
        return static_cast<R&>(Host());
    }
    SceneHost& Host() const;
    const ClassInfo& Class() const { return *classInfo; }
    const std::string& ComponentId() const { return componentId; }

    // Made on the first link to this component: most are never linked.
    using LinkOwner = Component;
    LinkAnchor* Anchor() const;
    // True while the object is active in a live scene.
    bool InScene() const { return inScene; }

protected:
    // Built-in components that belong to a runtime subsystem (colliders in the physics
    // world) join it here when their object becomes active in a live scene, and leave it
    // when the object is deactivated or destroyed.
    virtual void OnEnterScene() {}
    virtual void OnLeaveScene() {}

private:
    friend class SceneObject;
    friend class SceneLoader;
    friend class Runtime;
    SceneObject* object = nullptr;
    const ClassInfo* classInfo = nullptr;
    OptionalText componentId; // most components have none
    mutable AnchorHold anchor;
    bool inScene = false;
};

} // namespace tq
