/*
 * Builds an object's component list and keeps its activity in step with its ancestors, telling the
 * host of changes only once the object is live.
 */
#include "platform/core/scene_object.h"

#include "platform/core/scene_host.h"

namespace tq {

SceneObject::SceneObject(SceneHost& owner, std::string objectName) : name(objectName), host(&owner) {}

SceneObject::~SceneObject() {
    if (anchor) anchor->alive = false;
    // Components go first, in reverse order, while the object is still whole.
    while (!components.empty()) components.pop_back();
}

Component* SceneObject::AddComponent(const ClassInfo& info) {
    if (!info.create) return nullptr;
    std::unique_ptr<Component> made = info.create();
    // Set after construction, so a component's constructor cannot use its object or class yet.
    made->object = this;
    made->classInfo = &info;
    Component* added = made.get();
    components.push_back(std::move(made));
    // Components added before the object is live are woken together later, when the runtime makes
    // it live.
    if (live) host->OnComponentAdded(*this, *added);
    return added;
}

void SceneObject::OnTagChanged(const std::string& previous) {
    if (live) host->OnTagChanged(*this, previous);
}

void SceneObject::OnNameChanged(const std::string& previous) {
    if (live) host->OnNameChanged(*this, previous);
}

void SceneObject::OnParentChanged() {
    if (live) host->OnParentChanged(*this);
}

void SceneObject::SetActive(bool active) {
    if (destroyed || activeSelf == active) return;
    activeSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    if (destroyed) return;
    Transform* parent = transform.Parent();
    // Under an inactive parent, SetActive(true) changes activeSelf alone: the result stays false
    // and the host hears nothing until the parent is activated.
    bool now = activeSelf && (!parent || parent->Object().ActiveInHierarchy());
    if (now != activeInHierarchy) {
        activeInHierarchy = now;
        if (live) host->OnActiveChanged(*this, now);
    }
    std::vector<Transform*> kids = transform.Children(); // Awake may re-parent
    for (Transform* child : kids) child->Object().RefreshActiveInHierarchy();
}

} // namespace tq
