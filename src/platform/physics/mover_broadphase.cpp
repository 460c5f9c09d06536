/*
 * Extends Bullet's broad phase with two records over a grid of x and z cells; height picks no
 * cell. Movers are filed in buckets by the middle of their bounds, each with a slot that holds its
 * cache. Other objects leave only a version stamp on the cells they appear in, move over or vanish
 * from. A mover's own movement leaves no stamp, so it does not make caches stale.
 */
#include "platform/physics/mover_broadphase.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world_impl.h"

namespace tq {

namespace {

constexpr float kMoverRoom = 0.5f; // spare room around a mover's bounds
constexpr float kFarthest = 1e6f;  // coordinates are clamped here before they pick a cell

} // namespace

bool MoverBroadphase::IsMover(const btBroadphaseProxy& proxy) {
    const Proxy* owner = ProxyOf(static_cast<const btCollisionObject*>(proxy.m_clientObject));
    return owner && owner->kind == ProxyKind::Mover;
}

// Rounds down rather than toward zero, so -0.5 falls in cell -1 and 0.5 in cell 0. A non-finite
// coordinate lands in cell 0, as it has no integer value.
int64_t MoverBroadphase::CellOf(float v) {
    float clamped = std::isfinite(v) ? std::clamp(v, -kFarthest, kFarthest) : 0.0f;
    return static_cast<int64_t>(std::floor(clamped / kCell));
}

uint64_t MoverBroadphase::CellHash(int64_t x, int64_t z) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(z) * 0xC2B2AE3D27D4EB4Full;
    // Callers take the hash modulo a power of two, which keeps only its low bits; this folds
    // higher bits into them.
    return h ^ (h >> 29);
}

btBroadphaseProxy* MoverBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    btBroadphaseProxy* made =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    if (IsMover(*made)) {
        Track(*made);
    } else {
        Note(FromBullet(aabbMin), FromBullet(aabbMax));
        // Remembers the object's revision, so setAabb can tell a later placement from a repeat of
        // this one.
        static_cast<btCollisionObject*>(made->m_clientObject)
            ->setUserIndex3(static_cast<btCollisionObject*>(made->m_clientObject)->getUpdateRevisionInternal());
    }
    return made;
}

void MoverBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (auto found = slots.find(proxy); found != slots.end()) {
        // The grid entry and the shape's user pointer both lead to the slot, so both go before it
        // is erased.
        Unplace(found->second);
        static_cast<btCollisionObject*>(proxy->m_clientObject)->getCollisionShape()->setUserPointer(nullptr);
        slots.erase(found);
    } else {
        Note(FromBullet(proxy->m_aabbMin), FromBullet(proxy->m_aabbMax));
    }
    // Last, because it frees the proxy whose bounds and object are read above.
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void MoverBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    auto found = slots.find(proxy);
    if (found == slots.end()) {
        // Anything re-placed, turned or moved by the simulation counts, even where its
        // bounds stay the same (a mesh turning in place).
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const btRigidBody* body = btRigidBody::upcast(object);
        bool simulated = body && !body->isStaticOrKinematicObject();
        if (simulated || object->getUpdateRevisionInternal() != object->getUserIndex3() ||
            aabbMin != proxy->m_aabbMin || aabbMax != proxy->m_aabbMax) {
            // Covers the old place and the new, so caches around either see the change; the base
            // call below overwrites the old bounds.
            Note(glm::min(FromBullet(aabbMin), FromBullet(proxy->m_aabbMin)),
                 glm::max(FromBullet(aabbMax), FromBullet(proxy->m_aabbMax)));
            object->setUserIndex3(object->getUpdateRevisionInternal());
        }
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet takes the new bounds first, since the grid entry is then filled from the proxy.
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    Unplace(found->second);
    Place(found->second, FromBullet(proxy->m_aabbMin), FromBullet(proxy->m_aabbMax));
}

void MoverBroadphase::PlaceMover(btCollisionObject& mover, btDispatcher* dispatcher) {
    btBroadphaseProxy* handle = mover.getBroadphaseHandle();
    if (!handle) return;
    btVector3 low, high;
    mover.getCollisionShape()->getAabb(mover.getWorldTransform(), low, high);
    btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    low -= threshold;
    high += threshold;
    const btVector3& lastLow = handle->m_aabbMin;
    const btVector3& lastHigh = handle->m_aabbMax;
    // With 0.5 of room, a mover that went 0.3 along x since setAabb last ran below stops here; one
    // that went 0.6 goes on.
    if (low.x() >= lastLow.x() && low.y() >= lastLow.y() && low.z() >= lastLow.z() && high.x() <= lastHigh.x() &&
        high.y() <= lastHigh.y() && high.z() <= lastHigh.z())
        return;
    btVector3 room(kMoverRoom, kMoverRoom, kMoverRoom);
    setAabb(handle, low - room, high + room, dispatcher);
}

void MoverBroadphase::Note(Vec3 low, Vec3 high) {
    // Raised before stamping, so the new stamp exceeds every version read until now.
    ++version;
    CellRange range = Cells(low, high);
    // One infinity or NaN among the four makes the sum non-finite; CellOf would turn it into cell
    // 0 and stamp the wrong place.
    bool finite = std::isfinite(low.x + low.z + high.x + high.z);
    // Bounds from 0 to 30 in x and z cover cells 0 to 7 each way, 64 in all, and are stamped one
    // by one; reaching 32 makes it 81, which counts as everywhere.
    if (!finite || range.Count() > kMaxCellsChanged) {
        changedEverywhereAt = version;
        return;
    }
    for (int64_t x = range.x0; x <= range.x1; ++x)
        for (int64_t z = range.z0; z <= range.z1; ++z) changedAt[CellHash(x, z) % kChangeBuckets] = version;
}

// Errs toward true: cells sharing a bucket share its stamp, and an area of more than 64 cells is
// not looked up at all.
bool MoverBroadphase::ChangedSince(uint64_t since, Vec3 low, Vec3 high) const {
    if (changedEverywhereAt > since) return true;
    CellRange range = Cells(low, high);
    if (range.Count() > kMaxCellsChanged) return true;
    for (int64_t x = range.x0; x <= range.x1; ++x)
        for (int64_t z = range.z0; z <= range.z1; ++z)
            if (changedAt[CellHash(x, z) % kChangeBuckets] > since) return true;
    return false;
}

MoverCache* MoverBroadphase::CacheOf(const btCollisionObject& mover) {
    // A mover's capsule shape is its own and points at its slot, sparing a lookup per move.
    const btBroadphaseProxy* handle = mover.getBroadphaseHandle();
    auto* slot = handle && IsMover(*handle) ? static_cast<Slot*>(mover.getCollisionShape()->getUserPointer()) : nullptr;
    return slot ? &slot->cache : nullptr;
}

void MoverBroadphase::Track(btBroadphaseProxy& proxy) {
    // Elements of an unordered_map keep their address when it rehashes, so the shape and the grid
    // can point at the slot.
    Slot& slot = slots[&proxy];
    auto* object = static_cast<btCollisionObject*>(proxy.m_clientObject);
    slot.object = object;
    object->getCollisionShape()->setUserPointer(&slot);
    Place(slot, FromBullet(proxy.m_aabbMin), FromBullet(proxy.m_aabbMax));
}

void MoverBroadphase::Place(Slot& slot, Vec3 low, Vec3 high) {
    Vec3 middle = (low + high) * 0.5f;
    Vec3 half = (high - low) * 0.5f;
    // Never shrinks. Movers are filed by their middle, so ForMoversIn widens its search by this to
    // find those reaching in from a neighbouring cell.
    widest = std::max({widest, half.x, half.z});
    slot.bucket = Bucket(CellOf(middle.x), CellOf(middle.z));
    slot.index = buckets[slot.bucket].size();
    buckets[slot.bucket].push_back({low, high, &slot});
}

void MoverBroadphase::Unplace(Slot& slot) {
    std::vector<Placed>& bucket = buckets[slot.bucket];
    // The last entry fills the gap and its slot learns the new index before the pop; if this slot
    // is the last, its index stays the same.
    bucket[slot.index] = bucket.back();
    bucket[slot.index].slot->index = slot.index;
    bucket.pop_back();
}

} // namespace tq
