#pragma once

#include <optional>
#include <vector>

#include "platform/core/vector_math.h"
#include "platform/physics/collision.h"

namespace tq {

class Collider;

// What the mover asks of the collision world. Positions are capsule centres; only solid
// colliders outside the mover's own object family count.
class MoverQueries {
public:
    struct Hit {
        float distance = 0; // along the sweep or ray
        Vec3 point{0};
        Vec3 normal{0};
        Collider* collider = nullptr;
    };
    struct Penetration {
        Vec3 normal{0}; // the way out
        float depth = 0;
        Vec3 point{0}; // on the other collider
        Collider* collider = nullptr;
    };

    virtual ~MoverQueries() = default;
    // The nearest surface the capsule meets moving from `from` to `to`, ignoring
    // surfaces it is moving away from or along.
    virtual std::optional<Hit> Sweep(Vec3 from, Vec3 to) = 0;
    // Static and kinematic solids the capsule overlaps at `at`; with `belowOnly`, only
    // those touching its lower cap (surfaces facing up).
    virtual std::vector<Penetration> Penetrations(Vec3 at, bool belowOnly = false) = 0;
    virtual std::optional<Hit> Ray(Vec3 from, Vec3 to) = 0;
};

struct MoverSettings {
    float radius = 0.5f;
    float height = 2;
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
    float slopeLimit = 45; // degrees
    bool wasGrounded = false;
};

struct MoverResult {
    Vec3 position{0};
    int flags = CollisionFlags::None;
    std::vector<MoverHit> hits;
    std::vector<Collider*> pushedOutOf; // what the move started inside
};

// Collide and slide: sweeps the whole displacement, stops a skin short of each surface
// and slides along it; on walkable ground downward motion is absorbed and sideways
// motion follows the ground; a side blocked by a step no higher than the step offset is
// climbed by lifting, moving and setting down again; slopes over the limit and edges
// are not climbed by sliding. A move that starts inside solids first pushes out. A
// grounded mover moves sideways first and then down, and finds ground just below by
// an overlap test before it sweeps for it.
MoverResult MoveCapsule(MoverQueries& queries, const MoverSettings& settings, Vec3 start, Vec3 displacement);

} // namespace tq
