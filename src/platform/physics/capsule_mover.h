#pragma once

#include <span>
#include <vector>

#include "platform/core/vector_math.h"
#include "platform/physics/capsule_queries.h"
#include "platform/physics/collision.h"

namespace tq {

class Collider;

struct MoverSettings {
    float radius = 0.5f;
    float height = 2;
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
    float slopeLimit = 45; // degrees
    bool wasGrounded = false;
};

// Filled by each move; kept by the caller so that its lists keep their room.
struct MoverResult {
    Vec3 position{0};
    int flags = CollisionFlags::None;
    std::vector<MoverHit> hits;
    std::vector<Collider*> pushedOutOf; // what the move started inside
    std::vector<Collider*> triggers;    // trigger volumes the capsule overlaps at its end
    std::vector<MoverHit> scratch;      // the step-up's hits while it is tried
    std::vector<const MoverSolid*> sweepRoom;
    std::vector<const MoverSolid*> solidRoom; // the solids of a move given as a list
};

// The capsule mover's contract. The capsule (upright, centre `start`) moves by
// `displacement` among `solids`, which must hold every solid within MoverReach of its
// box. After every move:
// - it never overlaps a solid, and every surface the move touched is the skin width away,
//   within a millimetre (over the edge of a step it is held at the step's height, a
//   little higher);
// - a move that starts overlapping solids first pushes out of them to the skin width;
//   surfaces merely closer than the skin stay put, and moving into one backs off to it;
// - `flags` tells the contacts made in this move: Below for what it stands on (walkable
//   ground, or whatever faces up under a downward move), Above for surfaces facing down,
//   Sides for the rest, steps too high to climb among them; each contact is one entry of
//   `hits`, and the surfaces it ends within the skin of while moving toward them are
//   contacts too;
// - a grounded mover that does not move stays grounded;
// - it collides and slides along walls, inside corners, creases and slopes; on walkable
//   ground a level move follows the ground, downward motion is taken by it; slopes over
//   the limit are walls and sliding never carries it up them;
// - a side blocked by a step no higher than the step offset is climbed in the same move
//   by lifting, moving and setting down again; only edges and upright faces low enough to
//   be steps are tried.
// How far past the capsule's own box (radius sideways, half the height up and down) one
// move can reach, so a gather over that box holds every solid the move needs: sideways
// the level motion, what a drop slid off a slope adds, the skin and the probes that tell
// steps; up and down the whole motion, the step-up's lift and the skin.
Vec3 MoverReach(const MoverSettings& settings, Vec3 displacement);

void MoveCapsule(const std::vector<MoverSolid>& solids, const MoverSettings& settings, Vec3 start, Vec3 displacement,
                 MoverResult& result);
// The same among solids kept elsewhere (a mover's cache, the other movers), so a move
// copies none of them.
void MoveCapsule(std::span<const MoverSolid* const> solids, const MoverSettings& settings, Vec3 start,
                 Vec3 displacement, MoverResult& result);

} // namespace tq
