#pragma once

#include <cstdint>

#include "platform/core/vector_math.h"

namespace tq {

class Collider;

// One solid the mover can meet, in world space: a box, a sphere, a capsule or one
// triangle of a mesh.
struct MoverSolid {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Triangle };
    // Solids block and are pushed out of; bodies (dynamic) only block; triggers are only
    // overlapped, to tell they were entered.
    enum class Role : uint8_t { Solid, Body, Trigger };
    // What every test of a move reads first, together at the front.
    Vec3 low{0}, high{0}; // world bounds
    Kind kind = Kind::Box;
    Role role = Role::Solid;
    // Triangle: the corners (bits 0-2) and edges (bits 3-5, edge i from corner i) another
    // triangle of the same mesh also has and sweeps for both of them.
    uint8_t shared = 0;
    // Each kind keeps only its own geometry, so a mover's cache of them stays small.
    union {
        Vec3 center{0}; // box
        Vec3 normal;    // triangle: unit, or zero when it has no area
    };
    union {
        Vec3 axes[3]{}; // box: unit axes
        Vec3 corner[3]; // triangle corners; sphere: corner[0]; capsule: segment corner[0]-corner[1]
    };
    union {
        Vec3 half{0}; // box: half sizes along the axes
        float radius; // sphere, capsule
    };
    Collider* collider = nullptr;
};

// Solids with their bounds filled in.
MoverSolid BoxSolid(Vec3 center, Quat rotation, Vec3 half);
MoverSolid SphereSolid(Vec3 center, float radius);
MoverSolid CapsuleSolid(Vec3 a, Vec3 b, float radius);
MoverSolid TriangleSolid(Vec3 a, Vec3 b, Vec3 c);

// The mover's capsule: always upright, its segment `half` above and below `center`.
struct UprightCapsule {
    Vec3 center{0};
    float half = 0;
    float radius = 0;
};

struct CapsuleContact {
    float fraction = 1;  // of the motion, when the surfaces touch
    Vec3 point{0};       // on the solid
    Vec3 normal{0};      // away from the solid
    bool onFace = false; // a flat face rather than an edge or a corner
};

// Lowers `contact.fraction` when the capsule moving by `motion` touches `solid` sooner.
// Surfaces the capsule moves away from or along are not met; one it starts inside and
// moves into is met at once.
bool SweepCapsule(const MoverSolid& solid, const UprightCapsule& capsule, Vec3 motion, CapsuleContact& contact);

struct CapsuleGap {
    float distance = 0; // between the surfaces; below zero they overlap that deep
    Vec3 normal{0};     // the way out, away from the solid
    Vec3 point{0};      // on the solid
};

// Whether the surfaces are certainly more than `beyond` apart; a cheap test before the exact one.
bool SurelyApart(const MoverSolid& solid, const UprightCapsule& capsule, float beyond);

// How far apart the capsule and the solid are, exactly.
CapsuleGap CapsuleDistance(const MoverSolid& solid, const UprightCapsule& capsule);

// Whether the box around a capsule moving by `motion` reaches the solid's bounds.
inline bool MayMeet(const MoverSolid& solid, const UprightCapsule& capsule, Vec3 motion, float margin = 0) {
    Vec3 reach(capsule.radius + margin, capsule.half + capsule.radius + margin, capsule.radius + margin);
    Vec3 low = glm::min(capsule.center, capsule.center + motion) - reach;
    Vec3 high = glm::max(capsule.center, capsule.center + motion) + reach;
    return low.x <= solid.high.x && high.x >= solid.low.x && low.y <= solid.high.y && high.y >= solid.low.y &&
           low.z <= solid.high.z && high.z >= solid.low.z;
}

} // namespace tq
