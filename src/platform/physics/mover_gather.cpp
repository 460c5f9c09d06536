#include "platform/physics/mover_gather.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/physics/physics_world_impl.h"

namespace tq {

namespace {

bool InOneFamily(const SceneObject& a, const SceneObject& b) {
    return &a == &b || a.transform.IsChildOf(b.transform) || b.transform.IsChildOf(a.transform);
}

void Bound(MoverSolid& solid, Vec3 p, float grow) {
    solid.low = glm::min(solid.low, p - Vec3(grow));
    solid.high = glm::max(solid.high, p + Vec3(grow));
}

} // namespace

void MoverGather::Gather(btBroadphaseInterface& broadphase, Vec3 low, Vec3 high, const SceneObject& owner,
                         std::vector<MoverSolid>& into) {
    into.clear();
    self = &owner;
    out = &into;
    queryLow = ToBullet(low);
    queryHigh = ToBullet(high);
    broadphase.aabbTest(queryLow, queryHigh, *this);
}

bool MoverGather::process(const btBroadphaseProxy* p) {
    const auto* object = static_cast<const btCollisionObject*>(p->m_clientObject);
    const Proxy* proxy = ProxyOf(object);
    if (!proxy || InOneFamily(*proxy->object, *self)) return true;
    MoverSolid::Role role = proxy->trigger                      ? MoverSolid::Role::Trigger
                            : proxy->kind == ProxyKind::Dynamic ? MoverSolid::Role::Body
                                                                : MoverSolid::Role::Solid;
    const btCollisionShape& shape = *object->getCollisionShape();
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            AddShape(*compound.getChildShape(i), object->getWorldTransform() * compound.getChildTransform(i), role,
                     proxy->ColliderAt(i));
    } else {
        AddShape(shape, object->getWorldTransform(), role, proxy->colliders.front());
    }
    return true;
}

void MoverGather::AddShape(const btCollisionShape& shape, const btTransform& placement, MoverSolid::Role role,
                           Collider* collider) {
    MoverSolid solid;
    solid.role = role;
    solid.collider = collider;
    solid.low = Vec3(std::numeric_limits<float>::max());
    solid.high = -solid.low;
    const btMatrix3x3& basis = placement.getBasis();
    const Vec3 origin = FromBullet(placement.getOrigin());
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        solid.kind = MoverSolid::Kind::Box;
        solid.center = origin;
        solid.half = FromBullet(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
        Vec3 extent(0);
        for (int axis = 0; axis < 3; ++axis) {
            solid.axes[axis] = FromBullet(basis.getColumn(axis));
            extent += glm::abs(solid.axes[axis]) * solid.half[axis];
        }
        solid.low = origin - extent;
        solid.high = origin + extent;
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
        solid.kind = MoverSolid::Kind::Sphere;
        solid.corner[0] = origin;
        solid.radius = static_cast<const btSphereShape&>(shape).getRadius();
        Bound(solid, origin, solid.radius);
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        Vec3 axis = FromBullet(basis.getColumn(capsule.getUpAxis())) * capsule.getHalfHeight();
        solid.kind = MoverSolid::Kind::Capsule;
        solid.corner[0] = origin - axis;
        solid.corner[1] = origin + axis;
        solid.radius = capsule.getRadius();
        Bound(solid, solid.corner[0], solid.radius);
        Bound(solid, solid.corner[1], solid.radius);
        break;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        // Only the triangles inside the query's box, found in the mesh's own space.
        btTransform inverse = placement.inverse();
        btVector3 center = (queryLow + queryHigh) * 0.5f, extent = (queryHigh - queryLow) * 0.5f;
        btVector3 localCenter = inverse(center);
        btMatrix3x3 absolute = inverse.getBasis().absolute();
        btVector3 localExtent(absolute[0].dot(extent), absolute[1].dot(extent), absolute[2].dot(extent));
        meshPlacement = placement;
        meshRole = role;
        meshCollider = collider;
        static_cast<const btConcaveShape&>(shape).processAllTriangles(this, localCenter - localExtent,
                                                                      localCenter + localExtent);
        return;
    }
    default:
        return; // shapes the world never builds
    }
    out->push_back(solid);
}

void MoverGather::processTriangle(btVector3* corners, int, int) {
    MoverSolid solid = TriangleSolid(FromBullet(meshPlacement(corners[0])), FromBullet(meshPlacement(corners[1])),
                                     FromBullet(meshPlacement(corners[2])));
    solid.role = meshRole;
    solid.collider = meshCollider;
    out->push_back(solid);
}

} // namespace tq
