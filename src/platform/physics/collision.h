#pragma once

#include "platform/core/vector_math.h"
#include "platform/physics/collider.h"

namespace tq {

// What one side of a starting contact learns about the other.
struct Collision {
    Collider* collider = nullptr; // the other object's collider
    Vec3 point{0};
    Vec3 normal{0};           // points from the other collider toward this one
    Vec3 relativeVelocity{0}; // this object's velocity minus the other's
};

// Bits of what a character move touched.
struct CollisionFlags {
    static constexpr int None = 0;
    static constexpr int Sides = 1;
    static constexpr int Above = 2;
    static constexpr int Below = 4;
};

// What the capsule character mover touched during a move.
struct MoverHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};        // points away from the surface touched
    Vec3 moveDirection{0}; // the direction the capsule was sweeping in
    float moveLength = 0;  // how far this move had carried it when it touched
};

} // namespace tq
