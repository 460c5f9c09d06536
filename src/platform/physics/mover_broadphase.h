#pragma once

// Only the physics sources include this.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/vector_math.h"
#include "platform/physics/capsule_queries.h"

namespace tq {

class SceneObject;

// What a mover gathered around itself, kept across its moves while nothing in it changes.
struct MoverCache {
    bool filled = false;
    Vec3 low{0}, high{0}; // the padded box it holds everything of, movers aside
    uint64_t version = 0; // the broad phase's changes it has been checked against
    std::vector<MoverSolid> solids;
    // The objects it holds solids of or left out, and whether each was the mover's family then.
    std::vector<std::pair<const SceneObject*, bool>> owners;
};

// Bullet's broad phase, also keeping what movers ask of it every move: where each mover
// is, in a grid of its own, and the bounds of every other collision object added, moved
// or removed, so a mover keeps what it gathered while nothing near it changes.
class MoverBroadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // Re-bounds a mover after a move, with room to spare: while it stays inside its last
    // bounds Bullet is not told, which spares the tree update and its pair search.
    void PlaceMover(btCollisionObject& mover, btDispatcher* dispatcher);

    // A proxy that left or rejoined the world without Bullet being told (a parked collider).
    void NoteChanged(const btBroadphaseProxy& proxy) {
        const btVector3 &low = proxy.m_aabbMin, &high = proxy.m_aabbMax;
        Note(Vec3(low.x(), low.y(), low.z()), Vec3(high.x(), high.y(), high.z()));
    }

    // Counts the changes seen so far.
    uint64_t Version() const { return version; }
    // Whether something other than a mover may have changed within [low, high] after `since`.
    bool ChangedSince(uint64_t since, Vec3 low, Vec3 high) const;

    // The cache of a mover's collision object, or null when it is not one.
    MoverCache* CacheOf(const btCollisionObject& mover);

    // Calls `visit` with the collision object of every mover whose bounds meet [low, high].
    template <class Visit>
    void ForMoversIn(Vec3 low, Vec3 high, Visit&& visit) const {
        CellRange range = Cells(low - Vec3(widest), high + Vec3(widest));
        auto take = [&](const Placed& placed) {
            if (placed.low.x <= high.x && placed.high.x >= low.x && placed.low.y <= high.y && placed.high.y >= low.y &&
                placed.low.z <= high.z && placed.high.z >= low.z)
                visit(*placed.slot->object);
        };
        if (range.Count() > kMaxCellsVisited) {
            for (const std::vector<Placed>& bucket : buckets)
                for (const Placed& placed : bucket) take(placed);
            return;
        }
        size_t visited[kMaxCellsVisited];
        size_t visitedCount = 0;
        for (int64_t x = range.x0; x <= range.x1; ++x)
            for (int64_t z = range.z0; z <= range.z1; ++z) {
                size_t bucket = Bucket(x, z);
                bool seen = false;
                for (size_t i = 0; i < visitedCount; ++i) seen = seen || visited[i] == bucket;
                if (seen) continue;
                visited[visitedCount++] = bucket;
                for (const Placed& placed : buckets[bucket]) take(placed);
            }
    }

private:
    static constexpr float kCell = 4;
    static constexpr size_t kBuckets = 1024;
    static constexpr int64_t kMaxCellsVisited = 16;
    static constexpr size_t kChangeBuckets = 4096;
    static constexpr int64_t kMaxCellsChanged = 64; // a larger change counts as everywhere

    struct Slot {
        const btCollisionObject* object = nullptr;
        size_t bucket = 0, index = 0; // where it sits in the grid
        MoverCache cache;
    };
    // A mover's bounds in its grid bucket, beside one another, so a query reads no slot it misses.
    struct Placed {
        Vec3 low{0}, high{0};
        Slot* slot = nullptr;
    };
    struct CellRange {
        int64_t x0, x1, z0, z1;
        int64_t Count() const { return (x1 - x0 + 1) * (z1 - z0 + 1); }
    };

    static bool IsMover(const btBroadphaseProxy& proxy);
    static int64_t CellOf(float v);
    static uint64_t CellHash(int64_t x, int64_t z);
    static size_t Bucket(int64_t x, int64_t z) { return static_cast<size_t>(CellHash(x, z) % kBuckets); }
    static CellRange Cells(Vec3 low, Vec3 high) {
        return {CellOf(low.x), CellOf(high.x), CellOf(low.z), CellOf(high.z)};
    }
    void Note(Vec3 low, Vec3 high);
    void Track(btBroadphaseProxy& proxy);
    void Place(Slot& slot, Vec3 low, Vec3 high);
    void Unplace(Slot& slot);

    std::unordered_map<const btBroadphaseProxy*, Slot> slots;
    std::vector<Placed> buckets[kBuckets];
    float widest = 0; // the largest half width of any mover's bounds
    // The version of the last change over each cell (cells sharing a bucket share it),
    // and of the last one too large to mark cell by cell.
    std::vector<uint64_t> changedAt = std::vector<uint64_t>(kChangeBuckets, 0);
    uint64_t changedEverywhereAt = 0;
    uint64_t version = 1;
};

} // namespace tq
