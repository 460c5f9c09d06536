#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/vector_math.h"

namespace tq {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. World values
// are derived on demand from the parent chain.
class Transform {
public:
    // Lives only inside its object, which it finds from its own place there.
    Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const; // with the object, in scene_object.h

    Vec3 localPosition{0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1};

    Vec3 Position() const;
    void SetPosition(Vec3 worldPosition);
    Quat Rotation() const;
    void SetRotation(Quat worldRotation);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
    Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = EulerToQuat(degrees); }

    Vec3 Forward() const { return Rotate(Rotation(), kForward); }
    Vec3 Right() const { return Rotate(Rotation(), kRight); }
    Vec3 Up() const { return Rotate(Rotation(), kUp); }

    Mat4 LocalMatrix() const;
    Mat4 WorldMatrix() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* Parent() const { return parent; }
    Transform& Root();
    const std::vector<Transform*>& Children() const {
        if (!family) return kNoChildren;
        if (family->holes > 0) CloseHoles();
        return family->children;
    }
    // Keeps the world placement unless told otherwise.
    void SetParent(Transform* newParent, bool keepWorld = true);
    bool IsChildOf(const Transform& other) const;

private:
    // A child that leaves only clears its slot, so detaching any number of children
    // costs the same per child; the list closes up when next read.
    void CloseHoles() const;

    // Made with the first child: most transforms never have one.
    struct Family {
        std::vector<Transform*> children;
        size_t holes = 0;
    };
    static const std::vector<Transform*> kNoChildren;

    Transform* parent = nullptr;
    mutable std::unique_ptr<Family> family;
    mutable uint32_t indexInParent = 0;
};

} // namespace tq
