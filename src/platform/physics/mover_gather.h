#pragma once

// Only the physics sources include this.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "platform/core/vector_math.h"
#include "platform/physics/capsule_queries.h"
#include "platform/physics/mover_broadphase.h"

namespace tq {

class SceneObject;

// Everything a mover's move can reach, taken from the broad phase once per move and
// turned into the solids its closed-form tests use. Keeps its lists between moves.
class MoverGather final : btBroadphaseAabbCallback, btTriangleCallback {
public:
    // Solids, bodies and triggers whose bounds meet [low, high], but not `self`'s family.
    void Gather(btBroadphaseInterface& broadphase, Vec3 low, Vec3 high, const SceneObject& self,
                std::vector<MoverSolid>& out);
    // The same for a move of `mover` heading along `heading`: the world around it comes
    // from its cache while nothing there changed, the other movers from the broad phase's
    // grid of them.
    void GatherFor(MoverBroadphase& broadphase, const btCollisionObject& mover, Vec3 low, Vec3 high, Vec3 heading,
                   const SceneObject& self, std::vector<MoverSolid>& out);

private:
    bool process(const btBroadphaseProxy* proxy) override;
    void processTriangle(btVector3* corners, int partId, int triangleIndex) override;
    void AddShape(const btCollisionShape& shape, const btTransform& placement, MoverSolid::Role role,
                  Collider* collider);

    void MarkSharedFeatures(size_t first);
    void Fill(MoverBroadphase& broadphase, MoverCache& cache, Vec3 low, Vec3 high, Vec3 heading,
              const SceneObject& self);

    const SceneObject* self = nullptr;
    // While a cache is filled: movers are left out, and every object met is written down.
    bool skipMovers = false;
    std::vector<std::pair<const SceneObject*, bool>>* owners = nullptr;
    std::vector<MoverSolid>* out = nullptr;
    btVector3 queryLow, queryHigh;
    // The mesh being walked: where its triangles go and whose they are.
    btTransform meshPlacement;
    MoverSolid::Role meshRole = MoverSolid::Role::Solid;
    Collider* meshCollider = nullptr;
    // The corners (a == b) and edges of the triangles gathered, to find the ones they share.
    struct Feature {
        uint32_t stamp = 0; // the walk it was noted in
        Vec3 a{0}, b{0};
    };
    std::vector<Feature> features;
    uint32_t featureStamp = 0;
};

} // namespace tq
