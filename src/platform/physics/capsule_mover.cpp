#include "platform/physics/capsule_mover.h"

#include <algorithm>
#include <cmath>

namespace tq {

namespace {

constexpr int kMaxSlides = 6;
constexpr int kMaxPushOuts = 4;
constexpr float kMinMove = 1e-5f;        // shorter remainders end a slide
constexpr float kMinTravel = 1e-4f;      // shorter approaches are not made, so a mover at rest stays put
constexpr float kMinApproachCos = 0.1f;  // grazing hits keep their skin along the surface normal
constexpr float kLevelTolerance = 1e-3f; // normals this close to level touch the sides
constexpr float kPushOutMargin = 1e-3f;
constexpr float kProbe = 0.02f; // reach of the rays that tell faces from edges
constexpr float kSameFaceCos = 0.999f;
constexpr float kDirectionTolerance = 1e-6f;
constexpr float kStepTolerance = 1e-3f;
constexpr float kGroundReach = 0.02f; // below the skin, where a grounded mover looks for ground first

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

struct Path {
    Vec3 position{0};
    int flags = CollisionFlags::None;
    std::vector<MoverHit> hits;
    float travelled = 0;
    bool blockedSideways = false;
    bool touchedGround = false;
};

class Mover {
public:
    Mover(MoverQueries& q, const MoverSettings& s)
        : queries(q), settings(s), cosSlope(std::cos(glm::radians(std::clamp(s.slopeLimit, 0.0f, 180.0f)))) {}

    MoverResult Move(Vec3 start, Vec3 displacement) {
        MoverResult result;
        Path base;
        base.position = PushOut(start, result.pushedOutOf);
        Path plain = base;
        float drop = -glm::dot(displacement, kUp);
        if (settings.wasGrounded && drop > 0) {
            Slide(plain, Horizontal(displacement));
            SetDown(plain, drop, Horizontal(displacement));
        } else {
            Slide(plain, displacement);
        }
        if (ShouldStep(plain, displacement)) {
            Vec3 heading = Normalize(Horizontal(displacement));
            auto progress = [&](const Path& p) { return glm::dot(p.position - base.position, heading); };
            Path stepped = base;
            if (StepUp(stepped, displacement) && progress(stepped) > progress(plain) + kMinTravel)
                plain = std::move(stepped);
        }
        result.position = plain.position;
        result.flags = plain.flags;
        result.hits = std::move(plain.hits);
        return result;
    }

private:
    struct Advanced {
        std::optional<MoverQueries::Hit> hit;
        float travel = 0;
    };

    bool Walkable(Vec3 normal) const { return glm::dot(normal, kUp) >= cosSlope - 1e-5f; }

    // Sweeps along `motion` and stops a skin short of what it meets.
    Advanced Advance(Path& path, Vec3 motion, bool record) {
        Advanced result;
        float length = Length(motion);
        if (length < kMinMove) return result;
        Vec3 direction = motion / length;
        result.hit = queries.Sweep(path.position, path.position + motion);
        if (!result.hit) {
            result.travel = length;
        } else {
            float approach = std::max(-glm::dot(direction, result.hit->normal), kMinApproachCos);
            result.travel =
                std::clamp(result.hit->distance - settings.skinWidth / approach, 0.0f, result.hit->distance);
            if (result.travel < kMinTravel) result.travel = 0;
        }
        path.position += direction * result.travel;
        path.travelled += result.travel;
        if (result.hit && record) {
            const MoverQueries::Hit& h = *result.hit;
            path.hits.push_back(MoverHit{h.collider, h.point, h.normal, direction, path.travelled});
            float up = glm::dot(h.normal, kUp);
            path.flags |= up > kLevelTolerance    ? CollisionFlags::Below
                          : up < -kLevelTolerance ? CollisionFlags::Above
                                                  : CollisionFlags::Sides;
        }
        return result;
    }

    // `wanted` is the heading sliding may not turn back against.
    void Slide(Path& path, Vec3 motion) { Slide(path, motion, Horizontal(motion)); }
    void Slide(Path& path, Vec3 motion, Vec3 wanted) {
        Vec3 remaining = motion;
        Vec3 planes[kMaxSlides];
        int planeCount = 0;
        for (int i = 0; i < kMaxSlides; ++i) {
            float length = Length(remaining);
            if (length < kMinMove) return;
            Vec3 direction = remaining / length;
            Advanced advanced = Advance(path, remaining, true);
            if (!advanced.hit) return;
            remaining = direction * (length - advanced.travel);

            const Vec3 normal = advanced.hit->normal;
            Vec3 plane = normal;
            Vec3 next(0);
            bool wall = true;
            if (Walkable(normal)) {
                next = AlongGround(remaining, normal);
                // Rising over an edge is a step, not a slope: the step-up decides it.
                wall = glm::dot(next, kUp) > kDirectionTolerance && IsEdge(*advanced.hit);
                path.touchedGround = path.touchedGround || !wall;
            }
            if (wall) {
                next = remaining - normal * glm::dot(remaining, normal);
                // Sliding must not carry the capsule up what it may not climb: meet it as a wall.
                if (glm::dot(normal, kUp) > 0 &&
                    glm::dot(next, kUp) > std::max(0.0f, glm::dot(remaining, kUp)) + kDirectionTolerance) {
                    plane = Normalize(Horizontal(normal));
                    next = remaining - plane * glm::dot(remaining, plane);
                }
                if (glm::dot(Horizontal(remaining), plane) < -kDirectionTolerance) path.blockedSideways = true;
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

    // Presses down onto the ground, at most `drop`, sliding off what is too steep but
    // not back against the heading of the move.
    void SetDown(Path& path, float drop, Vec3 heading) {
        if (!SettleOnNearGround(path)) Slide(path, -kUp * drop, heading);
    }

    // Ground within a skin and a little below is found by overlapping a lowered capsule,
    // cheaper than a sweep. Anything but walkable ground there leaves it to the sweep.
    bool SettleOnNearGround(Path& path) {
        const float reach = settings.skinWidth + kGroundReach;
        std::vector<MoverQueries::Penetration> found = queries.Penetrations(path.position - kUp * reach, true);
        const MoverQueries::Penetration* support = nullptr;
        float lift = 0; // how far the lowered capsule must rise to be clear of it all
        for (const auto& p : found) {
            if (!Walkable(p.normal)) return false;
            float need = p.depth / glm::dot(p.normal, kUp);
            if (need > lift) {
                lift = need;
                support = &p;
            }
        }
        if (!support) return false;
        float up = glm::dot(support->normal, kUp);
        float down = std::min(reach - lift - settings.skinWidth / up, reach);
        if (down > kMinTravel) {
            path.position -= kUp * down;
            path.travelled += down;
        } else if (down < -kMinTravel) {
            Advance(path, kUp * -down, false); // closer than the skin: back off, unless a ceiling is there
        }
        path.hits.push_back(MoverHit{support->collider, support->point, support->normal, -kUp, path.travelled});
        path.flags |= CollisionFlags::Below;
        path.touchedGround = true;
        return true;
    }

    bool ShouldStep(const Path& plain, Vec3 displacement) const {
        return settings.stepOffset > 0 && plain.blockedSideways && Length(Horizontal(displacement)) > kMinMove &&
               (settings.wasGrounded || plain.touchedGround);
    }

    // Lift by the step offset, move, and set down again; only onto walkable ground.
    bool StepUp(Path& path, Vec3 displacement) {
        Vec3 start = path.position;
        Advance(path, kUp * settings.stepOffset, false);
        float lifted = glm::dot(path.position - start, kUp);
        if (lifted < kMinTravel) return false;
        float rise = glm::dot(displacement, kUp);
        Slide(path, Horizontal(displacement) + kUp * std::max(0.0f, rise));
        Advanced landing = Advance(path, -kUp * (lifted + std::max(0.0f, -rise)), true);
        if (!landing.hit) return true;
        // The step is measured from the ground the capsule floated a skin above.
        float ground = glm::dot(start, kUp) - settings.height * 0.5f - settings.skinWidth;
        if (glm::dot(landing.hit->point, kUp) - ground > settings.stepOffset + kStepTolerance) return false;
        if (!Walkable(landing.hit->normal) && !GroundBeyondEdge(*landing.hit)) return false;
        path.touchedGround = true;
        return true;
    }

    bool IsEdge(const MoverQueries::Hit& hit) {
        auto face = queries.Ray(hit.point + hit.normal * kProbe, hit.point - hit.normal * kProbe);
        return !face || glm::dot(face->normal, hit.normal) < kSameFaceCos;
    }

    // Landing on an edge counts when the top beyond it is walkable.
    bool GroundBeyondEdge(const MoverQueries::Hit& hit) {
        Vec3 inward = Normalize(Horizontal(-hit.normal));
        if (IsZero(inward)) return false;
        Vec3 probe = hit.point + inward * kProbe;
        auto ground = queries.Ray(probe + kUp * (2 * kProbe), probe - kUp * (2 * kProbe));
        return ground && Walkable(ground->normal);
    }

    Vec3 PushOut(Vec3 position, std::vector<Collider*>& pushedOutOf) {
        for (int round = 0; round < kMaxPushOuts; ++round) {
            std::vector<MoverQueries::Penetration> found = queries.Penetrations(position);
            if (found.empty()) break;
            std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.depth > b.depth; });
            Vec3 push(0);
            for (const auto& p : found) {
                float left = p.depth - glm::dot(push, p.normal);
                if (left > 0) push += p.normal * left;
                if (std::find(pushedOutOf.begin(), pushedOutOf.end(), p.collider) == pushedOutOf.end())
                    pushedOutOf.push_back(p.collider);
            }
            float length = Length(push);
            if (length < kMinMove) break;
            position += push + push / length * kPushOutMargin;
        }
        return position;
    }

    MoverQueries& queries;
    const MoverSettings& settings;
    float cosSlope;
};

} // namespace

MoverResult MoveCapsule(MoverQueries& queries, const MoverSettings& settings, Vec3 start, Vec3 displacement) {
    return Mover(queries, settings).Move(start, displacement);
}

} // namespace tq
