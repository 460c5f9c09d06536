#include "platform/physics/collider.h"

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace tq {

void Collider::Describe(ClassBuilder<Collider>& c) { c.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center); }

void Collider::OnEnterScene() { World().Physics().Join(*this); }

void Collider::OnLeaveScene() { World().Physics().Leave(*this); }

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) { c.Extends<Collider>().Field("size", &BoxCollider::size); }

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size;
    return shape;
}

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
    c.Extends<Collider>().Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius;
    return shape;
}

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
    c.Extends<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius;
    shape.height = height;
    shape.direction = direction;
    return shape;
}

void MeshCollider::Describe(ClassBuilder<MeshCollider>& c) {
    c.Extends<Collider>().Field("vertices", &MeshCollider::vertices).Field("triangles", &MeshCollider::triangles);
}

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    ++revision;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Mesh;
    shape.vertices = &vertices;
    shape.triangles = &triangles;
    // Sizes catch edits made without SetMesh that add or drop items.
    shape.size = Vec3(static_cast<float>(vertices.size()), static_cast<float>(triangles.size()), 0);
    shape.revision = revision;
    return shape;
}

} // namespace tq
