#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/component_list.h"
#include "platform/core/link.h"
#include "platform/core/object_name.h"
#include "platform/core/object_tag.h"
#include "platform/core/optional_text.h"
#include "platform/core/transform.h"

namespace tq {

class Runtime;
class SceneHost;

// A named, tagged object in a scene with a transform and an ordered list of components.
class SceneObject {
public:
    SceneObject(SceneHost& owner, std::string objectName);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    ObjectName name;
    ObjectTag tag;
    Transform transform;

    // The runtime with all its subsystems; for code above the engine, which includes it.
    template <class R = Runtime>
    R& World() const {
        return static_cast<R&>(*host);
    }
    SceneHost& Host() const { return *host; }
    const std::string& FileId() const { return fileId.str(); }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(ClassOf<T>()));
    }
    Component* AddComponent(const ClassInfo& info);

    // Exact class match for final classes (fast), else any subclass.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (T* match = Match<T>(c.get())) return match;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components)
            if (T* match = Match<T>(c.get())) found.push_back(match);
        return found;
    }
    template <class T>
    T* GetComponentInChildren() const;

    const ComponentList& Components() const { return components; }
    // Changes whenever a component is added, so lists built from the components can
    // tell when they are out of date. Components leave only with their object.
    uint64_t ComponentsVersion() const { return components.size(); }

    // Made on the first link to this object: most objects are never linked.
    using LinkOwner = SceneObject;
    LinkAnchor* Anchor() const {
        if (!anchor) {
            anchor = AnchorHold(new LinkAnchor(const_cast<SceneObject*>(this)));
            anchor->alive = !destroyed;
        }
        return anchor.get();
    }

    template <class T>
    static T* Match(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return &c->Class() == &ClassOf<T>() ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }

private:
    friend class Runtime;
    friend class Transform;
    friend class SceneLoader;
    friend class ObjectTag;
    friend class ObjectName;
    void RefreshActiveInHierarchy();
    void OnTagChanged(const std::string& previous);
    void OnNameChanged(const std::string& previous);
    void OnParentChanged();

    // Scene orders are counted in fewer bits so the flags share their word; at a million
    // objects a second they would last eighteen thousand years.
    static constexpr uint64_t kSceneOrderMask = (uint64_t{1} << 59) - 1;
    void SetSceneOrder(uint64_t order) { sceneOrder = order & kSceneOrderMask; }

    SceneHost* host;
    OptionalText fileId; // only objects read from a file have one
    ComponentList components;
    mutable AnchorHold anchor;
    uint64_t sceneOrder : 59 = 0; // place in the scene, given when the object goes live
    bool activeSelf : 1 = true;
    bool activeInHierarchy : 1 = true;
    bool live : 1 = false;
    bool destroyed : 1 = false;
    bool tagIndexed : 1 = false; // in the runtime's tag index: live, active, not destroyed, tagged
};

// The name, tag and transform live only inside their object and find it from their own
// place in it, so none of them spends a pointer on it. The object has no bases and no
// virtual functions, so each member's offset is fixed.
static_assert(!std::is_polymorphic_v<SceneObject>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
inline SceneObject& Transform::Object() const {
    return *reinterpret_cast<SceneObject*>(reinterpret_cast<uintptr_t>(this) - offsetof(SceneObject, transform));
}
inline SceneObject& ObjectName::Object() const {
    return *reinterpret_cast<SceneObject*>(reinterpret_cast<uintptr_t>(this) - offsetof(SceneObject, name));
}
inline SceneObject& ObjectTag::Object() const {
    return *reinterpret_cast<SceneObject*>(reinterpret_cast<uintptr_t>(this) - offsetof(SceneObject, tag));
}
#pragma GCC diagnostic pop

template <class T>
T* SceneObject::GetComponentInChildren() const {
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform.Children())
        if (T* found = child->Object().GetComponentInChildren<T>()) return found;
    return nullptr;
}

template <class C>
C* GetComponentOf(SceneObject& object) {
    return object.GetComponent<C>();
}

} // namespace tq
