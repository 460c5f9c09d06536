/*
 * Turns what Bullet's broad phase finds around a moving capsule into a flat list of boxes,
 * spheres, capsules and triangles. A direct gather runs Bullet's box query, whose callback hands
 * shapes to AddShape; a mesh is walked further, triangle by triangle. A move with a cache copies
 * from solids gathered earlier over a larger box, refills them when they no longer hold, and adds
 * the other movers from their grid. The callbacks take their context from member fields, so these
 * must be set before a walk starts, and one gatherer cannot run two gathers at once.
 */
#include "platform/physics/mover_gather.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/scene_object.h"
#include "platform/physics/physics_world_impl.h"

namespace tq {

namespace {

bool InOneFamily(const SceneObject& a, const SceneObject& b) {
    return &a == &b || a.transform.IsChildOf(b.transform) || b.transform.IsChildOf(a.transform);
}

// How far past a move's own box a cache reaches, so that it lasts a few moves: a little
// all round, and further on the way the mover was going.
constexpr float kCacheRoom = 0.25f;
constexpr float kCacheRise = 0.5f;
constexpr float kCacheAhead = 2.0f;

bool Meets(Vec3 lowA, Vec3 highA, Vec3 lowB, Vec3 highB) {
    return lowA.x <= highB.x && highA.x >= lowB.x && lowA.y <= highB.y && highA.y >= lowB.y && lowA.z <= highB.z &&
           highA.z >= lowB.z;
}

bool Inside(Vec3 low, Vec3 high, Vec3 outerLow, Vec3 outerHigh) {
    return low.x >= outerLow.x && low.y >= outerLow.y && low.z >= outerLow.z && high.x <= outerHigh.x &&
           high.y <= outerHigh.y && high.z <= outerHigh.z;
}

// Needs a box that already holds a point or was started inside out, as AddShape does: with low at
// the largest float and high at its negative, the first point replaces both.
void Bound(MoverSolid& solid, Vec3 p, float grow) {
    solid.low = glm::min(solid.low, p - Vec3(grow));
    solid.high = glm::max(solid.high, p + Vec3(grow));
}

} // namespace

void MoverGather::Gather(btBroadphaseInterface& broadphase, Vec3 low, Vec3 high, const SceneObject& owner,
                         std::vector<MoverSolid>& into) {
    into.clear();
    // Bullet passes the callbacks only a proxy or three corners, so owner, target list and query
    // box travel in fields, set before aabbTest calls process.
    self = &owner;
    out = &into;
    queryLow = ToBullet(low);
    queryHigh = ToBullet(high);
    broadphase.aabbTest(queryLow, queryHigh, *this);
}

void MoverGather::GatherFor(MoverBroadphase& broadphase, const btCollisionObject& mover, Vec3 low, Vec3 high,
                            Vec3 heading, const SceneObject& owner, std::vector<MoverSolid>& into) {
    MoverCache* cache = broadphase.CacheOf(mover);
    if (!cache) {
        Gather(broadphase, low, high, owner, into);
        return;
    }
    // The change log is read before the owners, which a change may have destroyed.
    bool fresh = cache->filled && Inside(low, high, cache->low, cache->high) &&
                 !broadphase.ChangedSince(cache->version, cache->low, cache->high);
    // Reparenting changes who is family without a change in the broad phase, so the answer stored
    // for each object met is compared with today's. One difference refills the cache.
    for (size_t i = 0; fresh && i < cache->owners.size(); ++i)
        fresh = InOneFamily(*cache->owners[i].first, owner) == cache->owners[i].second;
    // Nothing in the cached box changed up to now, so the next check need only ask about changes
    // after this version.
    if (fresh) cache->version = broadphase.Version();
    else Fill(broadphase, *cache, low, high, heading, owner);

    into.clear();
    for (const MoverSolid& solid : cache->solids)
        if (Meets(solid.low, solid.high, low, high)) into.push_back(solid);
    // Fill leaves `out` pointing at the cache's own list, and a fresh cache sets neither field.
    // Without this the movers would land in the wrong list.
    self = &owner;
    out = &into;
    broadphase.ForMoversIn(low, high, [&](const btCollisionObject& other) {
        const Proxy* proxy = ProxyOf(&other);
        if (!proxy || &other == &mover || InOneFamily(*proxy->object, owner)) return;
        AddShape(*other.getCollisionShape(), other.getWorldTransform(), MoverSolid::Role::Solid,
                 proxy->colliders.front());
    });
}

void MoverGather::Fill(MoverBroadphase& broadphase, MoverCache& cache, Vec3 low, Vec3 high, Vec3 heading,
                       const SceneObject& owner) {
    Vec3 level(heading.x, 0, heading.z);
    float length = Length(level);
    // Example: heading (3, 0, 4) has length 5 and gives ahead (1.2, 0, 1.6). In x the low side
    // then grows by 0.25 and the high side by 0.25 + 1.2 = 1.45. A heading without a level part
    // adds nothing.
    Vec3 ahead = length > 1e-6f && std::isfinite(length) ? level * (kCacheAhead / length) : Vec3(0);
    Vec3 room(kCacheRoom, kCacheRise, kCacheRoom);
    cache.low = low - room + glm::min(ahead, Vec3(0));
    cache.high = high + room + glm::max(ahead, Vec3(0));
    cache.owners.clear();
    // process reads both fields during the Gather below. They are reset after it, or a later plain
    // Gather would drop movers and write into this cache.
    skipMovers = true;
    owners = &cache.owners;
    Gather(broadphase, cache.low, cache.high, owner, cache.solids);
    skipMovers = false;
    owners = nullptr;
    cache.version = broadphase.Version();
    cache.filled = true;
}

bool MoverGather::process(const btBroadphaseProxy* p) {
    const auto* object = static_cast<const btCollisionObject*>(p->m_clientObject);
    const Proxy* proxy = ProxyOf(object);
    if (!proxy || proxy->parked || (skipMovers && proxy->kind == ProxyKind::Mover)) return true;
    bool family = InOneFamily(*proxy->object, *self);
    // Family is written down before it is skipped: if such an object later leaves the family,
    // GatherFor must notice and refill.
    if (owners) owners->emplace_back(proxy->object, family);
    if (family) return true;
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
        // The world bounds of a turned box: half sizes of 1 turned 45 degrees about y reach 0.707
        // + 0.707 = 1.414 in x and z, and 1 in y.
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
        // Absolute values turn the query's half size into a box around it in mesh space. For a
        // turned mesh that box is larger than the query, so it may bring extra triangles but
        // misses none.
        btMatrix3x3 absolute = inverse.getBasis().absolute();
        btVector3 localExtent(absolute[0].dot(extent), absolute[1].dot(extent), absolute[2].dot(extent));
        meshPlacement = placement;
        meshRole = role;
        meshCollider = collider;
        // processTriangle appends to `out` during the walk; this index marks where the mesh's
        // triangles begin, so features are matched within one mesh only.
        size_t first = out->size();
        static_cast<const btConcaveShape&>(shape).processAllTriangles(this, localCenter - localExtent,
                                                                      localCenter + localExtent);
        MarkSharedFeatures(first);
        return;
    }
    default:
        return; // shapes the world never builds
    }
    out->push_back(solid);
}

// A corner or edge two triangles of a mesh share is swept for by the first of them
// only. Whatever spares the other one (its box, its plane out of reach) spares the
// shared feature too, so no touch is lost. Triangles without area test nothing and
// keep nothing from the others.
void MoverGather::MarkSharedFeatures(size_t first) {
    std::vector<MoverSolid>& solids = *out;
    // A triangle notes at most 3 corners and 3 edges, so 12 slots each keep the table at least
    // half empty and every probe ends. Ten triangles need 120 and get 128.
    size_t size = 16;
    while (size < 12 * (solids.size() - first)) size *= 2;
    // Slots of earlier walks count as empty: a new stamp spares clearing the table.
    if (features.size() < size || ++featureStamp == 0) {
        features.assign(std::max(size, features.size()), Feature{});
        featureStamp = 1;
    }
    size = std::max(size, features.size()); // a power of two too
    auto bits = [](Vec3 v) {
        uint32_t x, y, z;
        std::memcpy(&x, &v.x, 4);
        std::memcpy(&y, &v.y, 4);
        std::memcpy(&z, &v.z, 4);
        return (uint64_t{x} * 0x9E3779B97F4A7C15ull) ^ (uint64_t{y} * 0xC2B2AE3D27D4EB4Full) ^
               (uint64_t{z} * 0x165667B19E3779F9ull);
    };
    // Marks `bit` of triangle k when an earlier triangle has the feature a-b (a == b: a corner).
    auto note = [&](Vec3 a, Vec3 b, size_t k, unsigned bit) {
        // Without the shift the two hashes of a corner, where a equals b, would cancel out and all
        // corners would start at one slot.
        uint64_t h = bits(a) ^ (bits(b) >> 1) ^ (a == b ? 0 : 0x5bd1e995ull);
        for (size_t i = static_cast<size_t>(h ^ (h >> 31)) & (size - 1);; i = (i + 1) & (size - 1)) {
            Feature& f = features[i];
            if (f.stamp != featureStamp) {
                f = {featureStamp, a, b};
                return;
            }
            if (f.a == a && f.b == b) {
                solids[k].shared |= bit;
                return;
            }
        }
    };
    // Neighbouring triangles may run along a shared edge in opposite directions; ordering its ends
    // gives both the same key.
    auto before = [](Vec3 u, Vec3 v) { return u.x != v.x ? u.x < v.x : u.y != v.y ? u.y < v.y : u.z < v.z; };
    for (size_t k = first; k < solids.size(); ++k) {
        const MoverSolid& t = solids[k];
        bool finite = true;
        for (const Vec3& c : t.corner)
            finite = finite && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
        if (IsZero(t.normal) || !finite) continue;
        for (unsigned i = 0; i < 3; ++i) {
            Vec3 p = t.corner[i], q = t.corner[(i + 1) % 3];
            // Bits 0 to 2 stand for the corners and 3 to 5 for the edges starting at them: for i =
            // 1 the corner is 2 and the edge 16.
            note(p, p, k, 1u << i);
            if (p != q) note(before(p, q) ? p : q, before(p, q) ? q : p, k, 8u << i);
        }
    }
}

void MoverGather::processTriangle(btVector3* corners, int, int) {
    MoverSolid solid = TriangleSolid(FromBullet(meshPlacement(corners[0])), FromBullet(meshPlacement(corners[1])),
                                     FromBullet(meshPlacement(corners[2])));
    solid.role = meshRole;
    solid.collider = meshCollider;
    out->push_back(solid);
}

} // namespace tq
