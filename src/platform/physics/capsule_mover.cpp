#include "platform/physics/capsule_mover.h"

#include "platform/physics/swept_box.h"

#include <algorithm>
#include <cmath>

namespace tq {

namespace {

constexpr int kMaxSlides = 6;
constexpr int kMaxPushOuts = 8;
constexpr float kMinMove = 1e-5f;        // shorter remainders end a slide
constexpr float kMinTravel = 1e-4f;      // shorter approaches are not made, so a mover at rest stays put
constexpr float kBackOff = 1e-5f;        // stops this short of the exact touch, so rounding never overlaps
constexpr float kLevelTolerance = 1e-3f; // normals this close to level touch the sides
constexpr float kPushTolerance = 2e-4f;  // closer than the skin by less is left alone
constexpr float kPushMargin = 1e-4f;
constexpr float kTouchTolerance = 1e-3f; // within the skin and this, a surface is touching
constexpr float kProbe = 0.02f;          // reach of the probes that tell steps from creases
constexpr float kMinStep = 0.01f;        // lower rises over an edge are crossed as ground
constexpr float kDirectionTolerance = 1e-6f;
constexpr float kStepTolerance = 1e-3f;
constexpr float kGroundReach = 0.02f; // below the skin, where ground still counts as under a mover
constexpr float kProbeRadius = 1e-3f;

Vec3 Horizontal(Vec3 v) { return v - kUp * glm::dot(v, kUp); }

// Motion over walkable ground: the level part keeps its heading and length but follows
// the ground's slope; a downward part is taken by the ground.
Vec3 AlongGround(Vec3 motion, Vec3 normal) {
    Vec3 level = Horizontal(motion);
    Vec3 along(0);
    float levelLength = Length(level);
    if (levelLength > kMinMove) {
        Vec3 tangent = level - kUp * (glm::dot(normal, level) / glm::dot(normal, kUp));
        along = Normalize(tangent) * levelLength;
    }
    float rise = glm::dot(motion, kUp);
    if (rise > 0) along += kUp * rise - normal * (rise * glm::dot(kUp, normal));
    return along;
}

struct Hit {
    float distance = 0;
    CapsuleContact contact;
    Collider* collider = nullptr;
    const MoverSolid* solid = nullptr;
};

struct Path {
    Vec3 position{0};
    int flags = CollisionFlags::None;
    std::vector<MoverHit>* hits = nullptr;
    float travelled = 0;
    bool blockedByStep = false; // a side was blocked where a step may be
    bool touchedGround = false;
};

class Mover {
public:
    Mover(std::span<const MoverSolid* const> all, std::vector<const MoverSolid*>& room, const MoverSettings& s)
        : solids(all), later(room), settings(s),
          cosSlope(std::cos(glm::radians(std::clamp(s.slopeLimit, 0.0f, 180.0f)))),
          half(std::max(s.height * 0.5f - s.radius, 0.0f)), reach(s.radius + s.skinWidth) {}

    void Move(Vec3 start, Vec3 displacement, MoverResult& result) {
        result.hits.clear();
        result.pushedOutOf.clear();
        result.triggers.clear();
        result.scratch.clear();
        Path base;
        base.position = PushOut(start, result.pushedOutOf);
        base.hits = &result.hits;
        Path plain = base;
        startGround = GroundLevel(base.position);
        const bool grounded = settings.wasGrounded || GroundNear(base.position);
        const Vec3 level = Horizontal(displacement);
        const float drop = -glm::dot(displacement, kUp);
        if (grounded && drop > 0) {
            Slide(plain, level, level);
            Slide(plain, -kUp * drop, level, true);
        } else {
            Slide(plain, displacement, level);
        }
        if (plain.blockedByStep && settings.stepOffset > 0 && Length(level) > kMinMove &&
            (grounded || plain.touchedGround)) {
            Vec3 heading = Normalize(level);
            auto progress = [&](const Path& p) { return glm::dot(p.position - base.position, heading); };
            Path stepped = base;
            stepped.hits = &result.scratch;
            if (StepUp(stepped, displacement) && progress(stepped) > progress(plain) + kMinTravel) {
                result.hits.swap(result.scratch);
                stepped.hits = &result.hits;
                plain = stepped;
            }
        }
        TouchingAtEnd(plain, displacement, grounded);
        result.position = plain.position;
        result.flags = plain.flags;
        FindTriggers(plain.position, result.triggers);
    }

private:
    bool Walkable(Vec3 normal) const { return glm::dot(normal, kUp) >= cosSlope - 1e-5f; }

    UprightCapsule At(Vec3 position, float radius) const { return {position, half, radius}; }

    // The nearest blocking surface the grown capsule meets moving by `motion`.
    bool Sweep(Vec3 from, Vec3 motion, Hit& hit) const {
        UprightCapsule capsule = At(from, reach);
        hit.contact.fraction = 1;
        hit.collider = nullptr;
        // What stands right under or around the capsule first: pressed onto it, a touch
        // at once spares the tests of everything else.
        auto around = [&](const MoverSolid& solid) {
            return from.x >= solid.low.x && from.x <= solid.high.x && from.z >= solid.low.z && from.z <= solid.high.z;
        };
        auto test = [&](const MoverSolid& solid) {
            if (SweepCapsule(solid, capsule, motion, hit.contact)) {
                hit.collider = solid.collider;
                hit.solid = &solid;
            }
        };
        later.clear();
        const SweptBox box(capsule, motion);
        for (const MoverSolid* each : solids) {
            const MoverSolid& solid = *each;
            if (solid.role == MoverSolid::Role::Trigger || !box.Meets(solid)) continue;
            if (around(solid)) test(solid);
            else later.push_back(&solid);
        }
        for (size_t i = 0; i < later.size() && hit.contact.fraction > 0; ++i) test(*later[i]);
        if (!hit.collider) return false;
        hit.distance = hit.contact.fraction * Length(motion);
        return true;
    }

    // The first surface below `from` within `depth`, met by a thin probe.
    bool Probe(Vec3 from, float depth, Hit& hit) const {
        UprightCapsule point{from, 0, kProbeRadius};
        Vec3 motion = -kUp * depth;
        hit.contact.fraction = 1;
        hit.collider = nullptr;
        const SweptBox box(point, motion);
        for (const MoverSolid* each : solids) {
            const MoverSolid& solid = *each;
            if (solid.role == MoverSolid::Role::Trigger || !box.Meets(solid)) continue;
            if (SweepCapsule(solid, point, motion, hit.contact)) hit.collider = solid.collider;
        }
        hit.distance = hit.contact.fraction * depth;
        return hit.collider != nullptr;
    }

    void Record(Path& path, const Hit& hit, Vec3 direction) {
        path.hits->push_back(MoverHit{hit.collider, hit.contact.point, hit.contact.normal, direction, path.travelled});
        path.flags |= Classify(hit.contact.normal, direction);
    }

    // Below is what the capsule stands on: walkable ground, or anything facing up that a
    // downward move presses on (steep ground too, so a motor can slide off it); a step's
    // edge or a steep face met moving sideways is a side.
    int Classify(Vec3 normal, Vec3 direction) const {
        float up = glm::dot(normal, kUp);
        if (up < -kLevelTolerance) return CollisionFlags::Above;
        if (up <= kLevelTolerance) return CollisionFlags::Sides;
        bool pressingDown = glm::dot(direction, kUp) < -0.5f * Length(direction);
        return Walkable(normal) || pressingDown ? CollisionFlags::Below : CollisionFlags::Sides;
    }

    // Moves along `motion` until the grown capsule touches something, so the capsule
    // itself stops exactly a skin away.
    bool Advance(Path& path, Vec3 motion, bool record, Hit& hit) {
        float length = Length(motion);
        if (length < kMinMove) return false;
        Vec3 direction = motion / length;
        bool met = Sweep(path.position, motion, hit);
        float travel = length;
        if (met) {
            travel = std::max(hit.distance - kBackOff, 0.0f);
            if (travel < kMinTravel) travel = 0;
        }
        path.position += direction * travel;
        // A face met after a clear start cannot be closer than the skin: the capsule stood
        // wholly beyond its plane, so there is nothing to back off from.
        bool clearStart = hit.contact.onFace && hit.contact.fraction > 0;
        if (met && travel == 0 && !clearStart && hit.solid->role == MoverSolid::Role::Solid) {
            // Pressed into a surface closer than the skin: back off to the skin.
            UprightCapsule grown = At(path.position, reach);
            if (!SurelyApart(*hit.solid, grown, -kPushTolerance)) {
                CapsuleGap gap = CapsuleDistance(*hit.solid, grown);
                if (gap.distance < -kPushTolerance) path.position += gap.normal * (kPushMargin - gap.distance);
            }
        }
        path.travelled += travel;
        if (met && record) Record(path, hit, direction);
        return met;
    }

    // The ground the capsule floats over is a skin below its lowest point.
    float GroundLevel(Vec3 position) const { return position.y - half - reach; }

    // Whether an edge met while moving over ground is a step, not a crease of the ground:
    // a step falls away just in front of the edge.
    bool IsStepEdge(const Hit& hit, Vec3 position) const {
        float rise = hit.contact.point.y - GroundLevel(position);
        if (rise > settings.stepOffset + kStepTolerance) return false;
        if (rise < kMinStep) return false;
        Vec3 toward = Normalize(Horizontal(hit.contact.normal));
        if (IsZero(toward)) return false;
        Hit below;
        Vec3 from = hit.contact.point + toward * kProbe + kUp * kProbe;
        return !Probe(from, kProbe + kMinStep, below);
    }

    // A wall or edge met sideways that could be a step the step-up may climb.
    bool MayBeStep(const Hit& hit, Vec3 position) const {
        if (hit.contact.onFace && std::abs(glm::dot(hit.contact.normal, kUp)) > kLevelTolerance) return false;
        float rise = hit.contact.point.y - GroundLevel(position);
        return rise > kMinStep && rise <= settings.stepOffset + kStepTolerance;
    }

    // `wanted` is the heading sliding may not turn back against; `setDown` lets a
    // downward slide stand on the edge of a step.
    void Slide(Path& path, Vec3 motion, Vec3 wanted, bool setDown = false) {
        Vec3 remaining = motion;
        Vec3 planes[kMaxSlides];
        int planeCount = 0;
        Hit hit;
        for (int i = 0; i < kMaxSlides; ++i) {
            float length = Length(remaining);
            if (length < kMinMove) return;
            Vec3 direction = remaining / length;
            Vec3 before = path.position;
            if (!Advance(path, remaining, false, hit)) return;
            if (setDown && direction.y < -0.5f && StandOnEdge(path, hit, wanted)) return;
            Record(path, hit, direction);
            remaining = direction * std::max(length - Distance(before, path.position), 0.0f);

            const Vec3 normal = hit.contact.normal;
            Vec3 plane = normal;
            Vec3 next(0);
            bool wall = true;
            if (Walkable(normal)) {
                next = AlongGround(remaining, normal);
                // Rising over an edge is a step, not a slope: the step-up decides it.
                bool rising = glm::dot(next, kUp) > kDirectionTolerance;
                wall = rising && !hit.contact.onFace && IsStepEdge(hit, before);
                if (wall) path.blockedByStep = true;
                path.touchedGround = path.touchedGround || !wall;
            }
            if (wall) {
                next = remaining - normal * glm::dot(remaining, normal);
                // Sliding must not carry the capsule up what it may not climb: meet it as a wall.
                if (glm::dot(normal, kUp) > 0 &&
                    glm::dot(next, kUp) > std::max(0.0f, glm::dot(remaining, kUp)) + kDirectionTolerance) {
                    plane = Normalize(Horizontal(normal));
                    if (IsZero(plane)) plane = normal;
                    next = remaining - plane * glm::dot(remaining, plane);
                }
                if (glm::dot(Horizontal(remaining), plane) < -kDirectionTolerance && MayBeStep(hit, before))
                    path.blockedByStep = true;
            }
            // Pressed into an earlier plane as well: follow the crease, or stop in a corner.
            for (int j = 0; j < planeCount; ++j) {
                if (glm::dot(next, planes[j]) >= -kDirectionTolerance) continue;
                Vec3 crease = glm::cross(planes[j], plane);
                float creaseLength = Length(crease);
                if (creaseLength < 1e-4f) {
                    next = Vec3(0);
                    break;
                }
                crease /= creaseLength;
                next = crease * glm::dot(next, crease);
                for (int k = 0; k < planeCount; ++k)
                    if (k != j && glm::dot(next, planes[k]) < -kDirectionTolerance) next = Vec3(0);
                break;
            }
            planes[planeCount++] = plane;
            // Never slide back against the wanted heading; that only makes corners shiver.
            if (glm::dot(Horizontal(next), wanted) < 0) next = kUp * glm::dot(next, kUp);
            remaining = next;
        }
    }

    // Lift by the step offset, move, and set down again; only onto walkable ground.
    bool StepUp(Path& path, Vec3 displacement) {
        Vec3 start = path.position;
        Hit hit;
        Advance(path, kUp * settings.stepOffset, false, hit);
        float lifted = glm::dot(path.position - start, kUp);
        if (lifted < kMinTravel) return false;
        float rise = glm::dot(displacement, kUp);
        Vec3 level = Horizontal(displacement);
        Slide(path, level + kUp * std::max(0.0f, rise), level);
        Hit landing;
        if (!Advance(path, -kUp * (lifted + std::max(0.0f, -rise)), false, landing)) return true;
        if (landing.contact.point.y - GroundLevel(start) > settings.stepOffset + kStepTolerance) return false;
        if (StandOnEdge(path, landing, level)) return true;
        if (!Walkable(landing.contact.normal)) return false;
        Record(path, landing, -kUp);
        path.touchedGround = true;
        return true;
    }

    // Over the edge of a step it is moving onto (or standing still on), the capsule stands
    // at the step's height rather than rolling over the rounded edge move by move.
    bool StandOnEdge(Path& path, const Hit& hit, Vec3 wanted) {
        if (hit.contact.onFace) return false;
        Vec3 inward = Normalize(Horizontal(-hit.contact.normal));
        if (IsZero(inward) || glm::dot(wanted, inward) < 0) return false;
        float top = hit.contact.point.y;
        if (top - startGround > settings.stepOffset + kStepTolerance) return false;
        Hit ground;
        Vec3 from = hit.contact.point + inward * kProbe + kUp * kProbe;
        if (!Probe(from, 2 * kProbe, ground) || !Walkable(ground.contact.normal)) return false;
        float lift = top - GroundLevel(path.position);
        if (lift > kMinTravel) {
            Hit above;
            Vec3 before = path.position;
            Advance(path, kUp * lift, false, above);
            if (path.position.y - before.y < lift - kTouchTolerance) {
                path.position = before; // no room to stand up there
                return false;
            }
        }
        path.hits->push_back(MoverHit{hit.collider, hit.contact.point, ground.contact.normal, -kUp, path.travelled});
        path.flags |= CollisionFlags::Below;
        path.touchedGround = true;
        return true;
    }

    bool GroundNear(Vec3 position) const {
        UprightCapsule capsule = At(position, reach);
        const SweptBox box(capsule, Vec3(0), kGroundReach);
        for (const MoverSolid* each : solids) {
            const MoverSolid& solid = *each;
            if (solid.role == MoverSolid::Role::Trigger || !box.Meets(solid) ||
                SurelyApart(solid, capsule, kGroundReach))
                continue;
            CapsuleGap gap = CapsuleDistance(solid, capsule);
            if (gap.distance <= kGroundReach && Walkable(gap.normal) && gap.normal.y > kLevelTolerance) return true;
        }
        return false;
    }

    // Surfaces the capsule ends within the skin of while the move pressed toward them
    // touch it, even when a sweep met something else first (a wedge at a ramp's foot).
    void TouchingAtEnd(Path& path, Vec3 displacement, bool grounded) {
        UprightCapsule capsule = At(path.position, reach);
        float length = Length(displacement);
        const SweptBox box(capsule, Vec3(0), kTouchTolerance);
        for (const MoverSolid* each : solids) {
            const MoverSolid& solid = *each;
            if (solid.role == MoverSolid::Role::Trigger || !box.Meets(solid) ||
                SurelyApart(solid, capsule, kTouchTolerance))
                continue;
            bool known = false;
            for (const MoverHit& h : *path.hits) known = known || h.collider == solid.collider;
            if (known) continue;
            CapsuleGap gap = CapsuleDistance(solid, capsule);
            if (gap.distance > kTouchTolerance) continue;
            bool pressed = glm::dot(displacement, gap.normal) < -1e-3f * length;
            Vec3 direction = length > kMinMove ? displacement / length : -kUp;
            bool standing = length < kMinMove && grounded && Classify(gap.normal, direction) == CollisionFlags::Below;
            if (!pressed && !standing) continue;
            path.hits->push_back(MoverHit{solid.collider, gap.point, gap.normal, direction, path.travelled});
            path.flags |= Classify(gap.normal, direction);
        }
    }

    void FindTriggers(Vec3 position, std::vector<Collider*>& found) const {
        UprightCapsule capsule = At(position, settings.radius);
        const SweptBox box(capsule, Vec3(0));
        for (const MoverSolid* each : solids) {
            const MoverSolid& solid = *each;
            if (solid.role != MoverSolid::Role::Trigger || !box.Meets(solid) || SurelyApart(solid, capsule, 0))
                continue;
            if (CapsuleDistance(solid, capsule).distance < 0 &&
                std::find(found.begin(), found.end(), solid.collider) == found.end())
                found.push_back(solid.collider);
        }
    }

    // Out of every solid it overlaps to the skin width, one at a time, a few rounds.
    Vec3 PushOut(Vec3 position, std::vector<Collider*>& pushedOutOf) const {
        for (int round = 0; round < kMaxPushOuts; ++round) {
            bool pushed = false;
            UprightCapsule capsule = At(position, settings.radius);
            SweptBox box(capsule, Vec3(0));
            for (const MoverSolid* each : solids) {
                const MoverSolid& solid = *each;
                if (solid.role != MoverSolid::Role::Solid || !box.Meets(solid)) continue;
                capsule = At(position, settings.radius);
                if (SurelyApart(solid, capsule, 0)) continue;
                capsule.radius = reach;
                CapsuleGap gap = CapsuleDistance(solid, capsule);
                // Only overlaps push out; surfaces merely within the skin stay where they are.
                if (gap.distance >= -settings.skinWidth - kPushTolerance) continue;
                position += gap.normal * (-gap.distance + kPushMargin);
                pushed = true;
                box = SweptBox(At(position, settings.radius), Vec3(0));
                if (std::find(pushedOutOf.begin(), pushedOutOf.end(), solid.collider) == pushedOutOf.end())
                    pushedOutOf.push_back(solid.collider);
            }
            if (!pushed) break;
        }
        return position;
    }

    std::span<const MoverSolid* const> solids;
    std::vector<const MoverSolid*>& later; // a sweep's solids not right around the capsule
    const MoverSettings& settings;
    float startGround = 0; // the ground level the move starts over
    float cosSlope;
    float half;  // of the capsule's straight part
    float reach; // radius and skin
};

} // namespace

Vec3 MoverReach(const MoverSettings& settings, Vec3 displacement) {
    // Probes reach this far past a touch; a little more spares rounding.
    constexpr float kProbeReach = 2 * kProbe + 5e-3f;
    float sideways = Length(Horizontal(displacement)) + std::abs(displacement.y) + settings.skinWidth + kProbeReach;
    float upright = Length(displacement) + settings.stepOffset + settings.skinWidth + kProbeReach;
    return {sideways, upright, sideways};
}

void MoveCapsule(const std::vector<MoverSolid>& solids, const MoverSettings& settings, Vec3 start, Vec3 displacement,
                 MoverResult& result) {
    result.solidRoom.clear();
    for (const MoverSolid& solid : solids) result.solidRoom.push_back(&solid);
    Mover(result.solidRoom, result.sweepRoom, settings).Move(start, displacement, result);
}

void MoveCapsule(std::span<const MoverSolid* const> solids, const MoverSettings& settings, Vec3 start,
                 Vec3 displacement, MoverResult& result) {
    Mover(solids, result.sweepRoom, settings).Move(start, displacement, result);
}

} // namespace tq
