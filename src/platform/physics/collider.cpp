/*
 * Describes each collider type's geometry as a ColliderShape and ties the collider's time in the
 * scene to its time in the physics world: entering joins it, leaving takes it out. Boxes, spheres
 * and capsules copy their sizes into the shape. A mesh instead hands out pointers to its own data,
 * with its sizes and a revision to tell one state from another.
 */
#include "platform/physics/collider.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/physics_world.h"
#include "platform/render/model.h"

namespace tq {

void Collider::Describe(ClassBuilder<Collider>& c) {
    TQ_FIELD(c, isTrigger);
    TQ_FIELD(c, center);
}

void Collider::OnEnterScene() { World().Physics().Join(*this); }

void Collider::OnLeaveScene() { World().Physics().Leave(*this); }

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) { TQ_FIELD(c, size); }

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size;
    return shape;
}

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) { TQ_FIELD(c, radius); }

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius;
    return shape;
}

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
    TQ_FIELD(c, radius);
    TQ_FIELD(c, height);
    TQ_FIELD(c, direction);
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
    TQ_FIELD(c, model);
    TQ_FIELD(c, vertices);
    TQ_FIELD(c, triangles);
}

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    // The vectors keep their addresses and may keep their sizes, so this count tells the shapes
    // apart: swapping 8 vertices and 36 indices for another 8 and 36 leaves the rest of
    // ColliderShape equal.
    ++revision;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Mesh;
    // Borrowed from this collider, so the shape must not outlive it; comparing shapes compares
    // these addresses, not the contents.
    shape.vertices = &vertices;
    shape.triangles = &triangles;
    shape.model = model.get();
    // Sizes catch edits made without SetMesh that add or drop items.
    shape.size = Vec3(static_cast<float>(vertices.size()), static_cast<float>(triangles.size()), 0);
    shape.revision = revision;
    return shape;
}

} // namespace tq
