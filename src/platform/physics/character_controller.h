#pragma once

#include <string_view>

#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace tq {

// The capsule character mover: an upright capsule moved by code through Move, which
// sweeps the whole displacement, stops a skin short of what it meets and slides along
// it, climbs steps up to stepOffset and slopes up to slopeLimit degrees, and reports each
// touch to OnMoverHit of the behaviours on its object (the exact contract is in
// capsule_mover.h). Rigid bodies meet it as a solid capsule that does not push them;
// triggers see it enter as it moves. `isTrigger` is not used.
class CharacterController final : public Collider {
    TQ_CLASS(CharacterController, Collider)
public:
    float slopeLimit = 45; // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float height = 2; // end to end, caps included; `center` (inherited) places it
    float radius = 0.5f;

    // Set by each move.
    bool isGrounded = false;
    Vec3 velocity{0}; // what the last move achieved, per second of its frame time
    int collisionFlags = CollisionFlags::None;

    // Moves by `displacement` (world units) with collisions; returns CollisionFlags bits.
    // An inactive mover does not move.
    int Move(Vec3 displacement);

    ColliderShape Shape() const override;
};

} // namespace tq
