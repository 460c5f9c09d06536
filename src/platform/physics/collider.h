#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"

namespace tq {

class Model;
class PhysicsWorldImpl;
struct ObjectRecord;
struct Proxy;

// The geometry a collider asks the physics world for, in the object's local space.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 size{0};                                // box: edge lengths
    float radius = 0;                            // sphere, capsule
    float height = 0;                            // capsule: end to end, caps included
    int direction = 1;                           // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr; // mesh
    const std::vector<int>* triangles = nullptr;
    const Model* model = nullptr;
    uint64_t revision = 0;
    bool operator==(const ColliderShape&) const = default;
};

// A collision volume on a scene object. Without a RigidBody on the object it is static:
// it sits where the transform puts it, and moving the transform by code moves it. A
// trigger blocks nothing and reports what enters it. Colliders on one object, its
// ancestors and its descendants never collide with each other.
class Collider : public Component {
    TQ_CLASS(Collider, Component)
public:
    bool isTrigger = false;
    Vec3 center{0}; // local offset of the volume from the object's origin

    virtual ColliderShape Shape() const = 0;

protected:
    void OnEnterScene() override;
    void OnLeaveScene() override;

private:
    friend class PhysicsWorldImpl;
    uint64_t serial = 0;            // order of joining the world; 0 while outside it
    ObjectRecord* record = nullptr; // its object's physics side, kept to skip a lookup
    Proxy* proxy = nullptr;         // its own collision object, when it has one to itself
    bool parked = false;            // its object is inactive and its proxy waits in the world
    uint64_t movedInStep = 0;       // movers: the physics step counted when it last moved
};

class BoxCollider final : public Collider {
    TQ_CLASS(BoxCollider, Collider)
public:
    Vec3 size{1, 1, 1};

    ColliderShape Shape() const override;
};

class SphereCollider final : public Collider {
    TQ_CLASS(SphereCollider, Collider)
public:
    float radius = 0.5f;

    ColliderShape Shape() const override;
};

class CapsuleCollider final : public Collider {
    TQ_CLASS(CapsuleCollider, Collider)
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1; // 0 x, 1 y, 2 z

    ColliderShape Shape() const override;
};

// A static triangle mesh: the triangles of `model` when it is set, else `vertices` with
// three indices into them per triangle in `triangles`. It never falls or tumbles; on an
// object with a kinematic RigidBody it moves with the object.
class MeshCollider final : public Collider {
    TQ_CLASS(MeshCollider, Collider)
public:
    std::shared_ptr<Model> model;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    // Code that changes the mesh of a collider already in the world says so here.
    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles);

    ColliderShape Shape() const override;

private:
    uint64_t revision = 0;
};

} // namespace tq
