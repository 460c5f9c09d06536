#pragma once

#include <memory>
#include <string>

#include "platform/core/link.h"

namespace tq {

class ClassInfo;
class Runtime;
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
    Runtime& World() const;
    const ClassInfo& Class() const { return *classInfo; }
    const std::string& ComponentId() const { return componentId; }

    // Made on the first link to this component: most are never linked.
    const std::shared_ptr<LinkAnchor>& Anchor() const;

private:
    friend class SceneObject;
    friend class SceneLoader;
    friend class Runtime;
    SceneObject* object = nullptr;
    const ClassInfo* classInfo = nullptr;
    std::string componentId;
    mutable std::shared_ptr<LinkAnchor> anchor;
};

} // namespace tq
