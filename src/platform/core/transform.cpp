/*
 * Derives world placement by walking up the parent chain on each call, with nothing cached, so
 * moving a parent shows at once in everything below it. The setters go the other way and turn
 * world values into local ones through the parent's inverse. SetParent changes the links on both
 * sides, then has the object recompute its activity.
 */
#include "platform/core/transform.h"

#include "platform/core/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tq {

Mat4 Transform::LocalMatrix() const {
    // Scale acts first, then rotation, then translation: with scale 2, no rotation and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    Mat4 m = glm::translate(Mat4(1), localPosition);
    m = m * glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

Mat4 Transform::WorldMatrix() const { return parent ? parent->WorldMatrix() * LocalMatrix() : LocalMatrix(); }

Vec3 Transform::Position() const { return parent ? parent->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vec3 worldPosition) {
    localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
}

Quat Transform::Rotation() const { return parent ? parent->Rotation() * localRotation : localRotation; }

void Transform::SetRotation(Quat worldRotation) {
    localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * worldRotation) : worldRotation;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(WorldMatrix() * Vec4(local, 1)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(glm::inverse(WorldMatrix()) * Vec4(world, 1)); }

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &other) return true;
    return false;
}

const std::vector<Transform*> Transform::kNoChildren;

void Transform::CloseHoles() const {
    std::vector<Transform*>& children = family->children;
    uint32_t kept = 0;
    for (Transform* child : children)
        if (child) {
            child->indexInParent = kept;
            children[kept++] = child;
        }
    children.resize(kept);
    family->holes = 0;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent) return;
    // Refuse cycles: a transform cannot hang below itself.
    if (newParent && newParent->IsChildOf(*this)) return;
    // Nothing hangs below or is hung from a destroyed object: it is about to be freed.
    if (newParent && (Object().IsDestroyed() || newParent->Object().IsDestroyed())) return;
    // Both must be read before the parent changes, since they come from the old chain.
    Vec3 worldPosition = keepWorld ? Position() : Vec3(0);
    Quat worldRotation = keepWorld ? Rotation() : Quat(1, 0, 0, 0);
    if (parent) {
        parent->family->children[indexInParent] = nullptr;
        parent->family->holes += 1;
    }
    parent = newParent;
    if (parent) {
        if (!parent->family) parent->family = std::make_unique<Family>();
        Family& siblings = *parent->family;
        // Closing up must come before the index is taken, because it shortens the list: 5 slots
        // with 3 holes (6 > 5) shrink to 2, and the new child gets index 2.
        if (siblings.holes * 2 > siblings.children.size()) parent->CloseHoles();
        indexInParent = static_cast<uint32_t>(siblings.children.size());
        siblings.children.push_back(this);
    }
    if (keepWorld) {
        // Scale is not carried over, so world size follows the new parent.
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    Object().OnParentChanged();
    Object().RefreshActiveInHierarchy();
}

} // namespace tq
