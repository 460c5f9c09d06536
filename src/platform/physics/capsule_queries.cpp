#include "platform/physics/capsule_queries.h"

#include "platform/physics/swept_box.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tq {

namespace {

// Cosine under which a motion counts as moving along a surface, not into it.
constexpr float kAlongCos = 1e-4f;
constexpr float kParallel = 1e-6f;

// The capsule's axis point moves by `d` from `o`; a feature of the solid grown by the
// capsule's radius (and the solid's own) is met at the first fraction `t` inside it.
// Each test below checks one feature of the rounded Minkowski sum.
struct Sweeper {
    Vec3 o, d;
    float h, r;
    CapsuleContact& best;
    bool found = false;
    // Set when the solid lies wholly below everything of the capsule but its lower cap,
    // so only that cap can meet it.
    bool lowerCapOnly = false;

    float dd = glm::dot(d, d);
    float dLength = std::sqrt(dd);

    void Take(float t, Vec3 normal, Vec3 point, bool onFace) {
        if (t >= best.fraction) return;
        if (glm::dot(normal, d) > -kAlongCos * dLength) return; // moving away or along
        best.fraction = t;
        best.normal = normal;
        best.point = point;
        best.onFace = onFace;
        found = true;
    }

    // A ball of `reach` around `s` met by the axis point offset by `shift`.
    void Ball(Vec3 s, float own, Vec3 shift) {
        float reach = r + own;
        Vec3 m = o + shift - s;
        float b = glm::dot(m, d);
        float c = glm::dot(m, m) - reach * reach;
        float t = 0;
        if (c > 0) {
            if (b >= 0) return;
            float disc = b * b - dd * c;
            if (disc < 0) return;
            t = (-b - std::sqrt(disc)) / dd;
        } else if (b >= 0) {
            return;
        }
        if (t >= best.fraction) return;
        Vec3 n = Normalize(m + d * t);
        Take(t, n, s + n * own, false);
    }

    // The round side of a cylinder of `reach` around p-q, ends open.
    void Tube(Vec3 p, Vec3 q, float own, Vec3 shift) {
        float reach = r + own;
        Vec3 e = q - p;
        float ee = glm::dot(e, e);
        if (ee < kParallel) return;
        Vec3 m = o + shift - p;
        Vec3 mr = m - e * (glm::dot(m, e) / ee);
        Vec3 dr = d - e * (glm::dot(d, e) / ee);
        float a = glm::dot(dr, dr);
        if (a < kParallel * dd) return; // along the axis: the balls at its ends meet it
        float b = glm::dot(mr, dr);
        float c = glm::dot(mr, mr) - reach * reach;
        float t = 0;
        if (c > 0) {
            if (b >= 0) return;
            float disc = b * b - a * c;
            if (disc < 0) return;
            t = (-b - std::sqrt(disc)) / a;
        } else if (b >= 0) {
            return;
        }
        if (t >= best.fraction) return;
        float s = glm::dot(m + d * t, e) / ee;
        if (s < 0 || s > 1) return;
        Vec3 n = Normalize(mr + dr * t);
        Take(t, n, p + e * s + n * own, false);
    }

    // A face (parallelogram, or triangle) from `q` spanned by e1, e2, facing `n`, pushed
    // out by the radius; `shift` picks the point of the axis that meets it.
    // The grown solid is convex and lies wholly behind this patch's plane, so true means
    // its other features need no test: the path reaches the plane no sooner than the best
    // touch, or it enters through the patch, which is then where it enters the solid.
    bool Patch(Vec3 q, Vec3 e1, Vec3 e2, Vec3 n, bool triangle, Vec3 shift) {
        float reach = r;
        Vec3 from = o + shift;
        float dist = glm::dot(n, from - q);
        float dn = glm::dot(n, d);
        if (dist < 0) return false; // behind it: other features of the solid face that way
        float t = 0;
        if (dist > reach) {
            if (dn >= 0) return false;
            t = (dist - reach) / -dn;
            if (t >= best.fraction) return true;
        } else if (dn >= 0) {
            return false;
        }
        if (t >= best.fraction) return false;
        Vec3 w = from + d * t - q;
        w -= n * glm::dot(n, w);
        float d11 = glm::dot(e1, e1), d12 = glm::dot(e1, e2), d22 = glm::dot(e2, e2);
        float denom = d11 * d22 - d12 * d12;
        if (denom < kParallel) return false;
        float w1 = glm::dot(w, e1), w2 = glm::dot(w, e2);
        float u = (d22 * w1 - d12 * w2) / denom;
        float v = (d11 * w2 - d12 * w1) / denom;
        if (u < 0 || v < 0 || (triangle ? u + v > 1 : (u > 1 || v > 1))) return false;
        Take(t, n, q + w, true);
        return dn <= -kAlongCos * dLength;
    }

    Vec3 Up() const { return kUp * h; }

    // Whether the axis's path, as far as the best touch so far, passes within `bound` of
    // the segment a-b seen from above: the capsule is upright, so nothing farther
    // sideways can be met. The cheap test before a feature's exact ones.
    bool Near(Vec3 a, Vec3 b, float bound) const {
        Vec2 p0(o.x, o.z), p1(o.x + d.x * best.fraction, o.z + d.z * best.fraction);
        Vec2 q0(a.x, a.z), q1(b.x, b.z);
        auto toSegment = [](Vec2 p, Vec2 s0, Vec2 s1) {
            Vec2 e = s1 - s0;
            float ee = glm::dot(e, e);
            float t = ee > kParallel ? std::clamp(glm::dot(p - s0, e) / ee, 0.0f, 1.0f) : 0.0f;
            Vec2 gap = p - s0 - e * t;
            return glm::dot(gap, gap);
        };
        float squared = std::min(std::min(toSegment(p0, q0, q1), toSegment(p1, q0, q1)),
                                 std::min(toSegment(q0, p0, p1), toSegment(q1, p0, p1)));
        if (squared <= bound * bound) return true;
        auto cross = [](Vec2 u, Vec2 v) { return u.x * v.y - u.y * v.x; };
        float c0 = cross(p1 - p0, q0 - p0), c1 = cross(p1 - p0, q1 - p0);
        float c2 = cross(q1 - q0, p0 - q0), c3 = cross(q1 - q0, p1 - q0);
        return ((c0 < 0) != (c1 < 0)) && ((c2 < 0) != (c3 < 0));
    }

    // Whether the lower cap's centre, as far as the best touch so far, stays more than
    // `bound` from the box around a-b on some axis: then the cap cannot meet a-b.
    bool CapFar(Vec3 a, Vec3 b, float bound) const {
        Vec3 from = o - Up(), to = from + d * best.fraction;
        Vec3 low = glm::min(a, b) - Vec3(bound), high = glm::max(a, b) + Vec3(bound);
        return glm::any(glm::lessThan(glm::max(from, to), low)) || glm::any(glm::greaterThan(glm::min(from, to), high));
    }

    // A corner: what the capsule's ends and its straight side can meet.
    void Corner(Vec3 v, float own) {
        // The lower cap alone is a ball: its own test is cheaper than the one that spares it.
        if (lowerCapOnly) {
            if (!CapFar(v, v, r + own)) Ball(v, own, -Up());
            return;
        }
        if (!Near(v, v, r + own)) return;
        Ball(v, own, -Up());
        Ball(v, own, Up());
        if (h > 0) Tube(v - Up(), v + Up(), own, Vec3(0));
    }

    // An edge: the ends' round sides, and the capsule's straight side crossing it.
    void Edge(Vec3 a, Vec3 b, float own) {
        if (lowerCapOnly) {
            if (!CapFar(a, b, r + own)) Tube(a, b, own, -Up());
            return;
        }
        if (!Near(a, b, r + own)) return;
        Tube(a, b, own, -Up());
        Tube(a, b, own, Up());
        if (h <= 0) return;
        Vec3 e = b - a;
        Vec3 across = glm::cross(e, kUp);
        float acrossLength = Length(across);
        if (acrossLength < 1e-5f * Length(e)) {
            // Upright: the straight side slides along it.
            Vec3 low = a.y < b.y ? a : b, high = a.y < b.y ? b : a;
            Tube(low - Up(), high + Up(), own, Vec3(0));
            return;
        }
        Vec3 n = across / acrossLength;
        Vec3 q = a - Up();
        if (glm::dot(n, o - q) < 0) n = -n;
        // The segment's points sit on the patch q + u e + v 2h up; the solid's on the edge.
        PatchOnEdge(q, e, kUp * (2 * h), n, own, a);
    }

    void PatchOnEdge(Vec3 q, Vec3 e1, Vec3 e2, Vec3 n, float own, Vec3 a) {
        float reach = r + own;
        float dist = glm::dot(n, o - q);
        float dn = glm::dot(n, d);
        float t = 0;
        if (dist > reach) {
            if (dn >= 0) return;
            t = (dist - reach) / -dn;
        } else if (dn >= 0 || dist < 0) {
            return;
        }
        if (t >= best.fraction) return;
        Vec3 w = o + d * t - q;
        float d11 = glm::dot(e1, e1), d12 = glm::dot(e1, e2), d22 = glm::dot(e2, e2);
        float denom = d11 * d22 - d12 * d12;
        if (denom < kParallel) return;
        float w1 = glm::dot(w, e1), w2 = glm::dot(w, e2);
        float u = (d22 * w1 - d12 * w2) / denom;
        float v = (d11 * w2 - d12 * w1) / denom;
        if (u < 0 || v < 0 || u > 1 || v > 1) return;
        Take(t, n, a + e1 * u + n * own, false);
    }

    // A face seen from the side `n` faces: the capsule end nearest it meets it first.
    bool Face(Vec3 q, Vec3 e1, Vec3 e2, Vec3 n, bool triangle) {
        Vec3 shift = glm::dot(n, kUp) >= 0 ? -Up() : Up();
        return Patch(q, e1, e2, n, triangle, shift);
    }
};

constexpr int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                  {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Corner i of a box: bit 0 picks +x, bit 1 +y, bit 2 +z.
Vec3 BoxCorner(const MoverSolid& box, int i) {
    Vec3 p = box.center;
    for (int axis = 0; axis < 3; ++axis) p += box.axes[axis] * (((i >> axis) & 1) ? box.half[axis] : -box.half[axis]);
    return p;
}

// ------------------------------------------------------------------ closest points

// Closest points of segments p1-q1 and p2-q2 (s, t along each).
float SegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kParallel && e <= kParallel) {
        s = t = 0;
    } else if (a <= kParallel) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kParallel) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            s = denom > kParallel * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 e = b - a;
    float ee = glm::dot(e, e);
    if (ee < kParallel) return a;
    return a + e * std::clamp(glm::dot(p - a, e) / ee, 0.0f, 1.0f);
}

Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

Vec3 ClosestOnBox(Vec3 p, const MoverSolid& box) {
    Vec3 out = box.center;
    Vec3 m = p - box.center;
    for (int axis = 0; axis < 3; ++axis)
        out += box.axes[axis] * std::clamp(glm::dot(m, box.axes[axis]), -box.half[axis], box.half[axis]);
    return out;
}

// Keeps the nearest pair of points found so far: on the capsule's segment and the solid.
struct Nearest {
    float squared = std::numeric_limits<float>::max();
    Vec3 onSegment{0}, onSolid{0};
    void Take(Vec3 s, Vec3 p) {
        float q = glm::dot(s - p, s - p);
        if (q < squared) {
            squared = q;
            onSegment = s;
            onSolid = p;
        }
    }
};

// Depth along `n` the capsule must move to clear an interval [low, high] of the solid.
struct Separation {
    float depth = std::numeric_limits<float>::max();
    Vec3 normal{0};
    void Try(Vec3 n, float capsuleCenter, float capsuleExtent, float low, float high) {
        float up = high - (capsuleCenter - capsuleExtent);
        float down = (capsuleCenter + capsuleExtent) - low;
        if (up < depth) {
            depth = up;
            normal = n;
        }
        if (down < depth) {
            depth = down;
            normal = -n;
        }
    }
};

bool SegmentCrossesBox(Vec3 a, Vec3 b, const MoverSolid& box) {
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 3; ++axis) {
        float p = glm::dot(a - box.center, box.axes[axis]);
        float dir = glm::dot(b - a, box.axes[axis]);
        float e = box.half[axis];
        if (std::abs(dir) < kParallel) {
            if (p < -e || p > e) return false;
            continue;
        }
        float ta = (-e - p) / dir, tb = (e - p) / dir;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

bool SegmentCrossesTriangle(Vec3 a, Vec3 b, const MoverSolid& tri, Vec3 n) {
    float da = glm::dot(n, a - tri.corner[0]), db = glm::dot(n, b - tri.corner[0]);
    if ((da > 0 && db > 0) || (da < 0 && db < 0)) return false;
    float t = std::abs(da - db) < kParallel ? 0 : da / (da - db);
    Vec3 p = a + (b - a) * t;
    Vec3 gap = ClosestOnTriangle(p, tri.corner[0], tri.corner[1], tri.corner[2]) - p;
    return glm::dot(gap, gap) < kParallel;
}

} // namespace

MoverSolid BoxSolid(Vec3 center, Quat rotation, Vec3 half) {
    MoverSolid solid;
    solid.kind = MoverSolid::Kind::Box;
    solid.center = center;
    solid.half = half;
    Vec3 extent(0);
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 unit(0);
        unit[axis] = 1;
        solid.axes[axis] = Rotate(rotation, unit);
        extent += glm::abs(solid.axes[axis]) * half[axis];
    }
    solid.low = center - extent;
    solid.high = center + extent;
    return solid;
}

MoverSolid SphereSolid(Vec3 center, float radius) {
    MoverSolid solid;
    solid.kind = MoverSolid::Kind::Sphere;
    solid.corner[0] = center;
    solid.radius = radius;
    solid.low = center - Vec3(radius);
    solid.high = center + Vec3(radius);
    return solid;
}

MoverSolid CapsuleSolid(Vec3 a, Vec3 b, float radius) {
    MoverSolid solid;
    solid.kind = MoverSolid::Kind::Capsule;
    solid.corner[0] = a;
    solid.corner[1] = b;
    solid.radius = radius;
    solid.low = glm::min(a, b) - Vec3(radius);
    solid.high = glm::max(a, b) + Vec3(radius);
    return solid;
}

MoverSolid TriangleSolid(Vec3 a, Vec3 b, Vec3 c) {
    MoverSolid solid;
    solid.kind = MoverSolid::Kind::Triangle;
    solid.corner[0] = a;
    solid.corner[1] = b;
    solid.corner[2] = c;
    Vec3 across = glm::cross(b - a, c - a);
    float area = Length(across);
    solid.normal = area > 1e-12f ? across / area : Vec3(0);
    solid.low = glm::min(glm::min(a, b), c);
    solid.high = glm::max(glm::max(a, b), c);
    return solid;
}

bool SweepCapsule(const MoverSolid& solid, const UprightCapsule& capsule, Vec3 motion, CapsuleContact& contact) {
    if (contact.fraction <= 0) return false; // nothing is met sooner than at once
    Sweeper s{capsule.center, motion, capsule.half, capsule.radius, contact};
    if (s.dd < kParallel * kParallel) return false;
    switch (solid.kind) {
    case MoverSolid::Kind::Sphere:
        s.Corner(solid.corner[0], solid.radius);
        break;
    case MoverSolid::Kind::Capsule:
        s.Corner(solid.corner[0], solid.radius);
        s.Corner(solid.corner[1], solid.radius);
        s.Edge(solid.corner[0], solid.corner[1], solid.radius);
        break;
    case MoverSolid::Kind::Triangle: {
        const Vec3* c = solid.corner;
        Vec3 e1 = c[1] - c[0], e2 = c[2] - c[0];
        Vec3 n = solid.normal;
        if (IsZero(n)) break;
        if (glm::dot(n, capsule.center - c[0]) < 0) n = -n;
        // A capsule that stays a radius clear of the triangle's plane cannot touch it.
        float clear = glm::dot(n, capsule.center - c[0]) - capsule.half * std::abs(n.y);
        float closing = -glm::dot(n, motion);
        if (clear - std::max(0.0f, closing) >= capsule.radius - 1e-4f) break;
        // Nor before it reaches the plane: a touch met sooner elsewhere wins.
        if (closing > 0 && (clear - capsule.radius) / closing >= contact.fraction) break;
        if (s.Face(c[0], e1, e2, n, true)) break;
        // The upper cap's and the straight side's lowest points over the motion.
        float lowestElse =
            capsule.center.y - std::max(capsule.half, capsule.radius - capsule.half) + std::min(0.0f, motion.y);
        s.lowerCapOnly = solid.high.y < lowestElse - 1e-4f;
        for (int i = 0; i < 3 && contact.fraction > 0; ++i) {
            if (!(solid.shared & (1u << i))) s.Corner(c[i], 0);
            if (!(solid.shared & (8u << i))) s.Edge(c[i], c[(i + 1) % 3], 0);
        }
        break;
    }
    case MoverSolid::Kind::Box: {
        // The box grown by the capsule along its own axes bounds what can be met.
        float enter = 0, leave = contact.fraction;
        int enterAxis = -1, upright = -1;
        float enterSign = 0;
        Vec3 p(0), v(0), tall = solid.half;
        for (int axis = 0; axis < 3; ++axis) {
            const Vec3 a = solid.axes[axis];
            if (std::abs(a.y) > 1 - 1e-6f) {
                upright = axis;
                tall[axis] += capsule.half;
            }
            float grown = solid.half[axis] + capsule.half * std::abs(a.y) + capsule.radius;
            p[axis] = glm::dot(capsule.center - solid.center, a);
            v[axis] = glm::dot(motion, a);
            if (std::abs(v[axis]) < kParallel) {
                if (std::abs(p[axis]) > grown) return false;
                continue;
            }
            float t0 = (-grown - p[axis]) / v[axis], t1 = (grown - p[axis]) / v[axis];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                enterAxis = axis;
                enterSign = v[axis] > 0 ? -1.0f : 1.0f;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return false;
        }
        if (upright >= 0 && enterAxis >= 0) {
            // Upright, the box swept along the capsule's segment is a taller box, and the
            // capsule a ball against it: the entry point's region picks the one feature.
            Vec3 q = p + v * enter;
            int outside = 0;
            Vec3 side(0);
            for (int axis = 0; axis < 3; ++axis) {
                side[axis] = q[axis] < 0 ? -1.0f : 1.0f;
                if (axis == enterAxis || std::abs(q[axis]) > tall[axis]) ++outside;
            }
            auto world = [&](Vec3 local) {
                return solid.center + solid.axes[0] * local.x + solid.axes[1] * local.y + solid.axes[2] * local.z;
            };
            Sweeper ball{capsule.center, motion, 0, capsule.radius, contact};
            if (outside == 1) {
                Vec3 onBox = glm::clamp(q, -solid.half, solid.half);
                onBox[enterAxis] = enterSign * solid.half[enterAxis];
                ball.Take(enter, solid.axes[enterAxis] * enterSign, world(onBox), true);
            } else {
                Vec3 corner = side * tall;
                corner[enterAxis] = enterSign * tall[enterAxis];
                for (int axis = 0; axis < 3; ++axis) {
                    bool out = axis == enterAxis || std::abs(q[axis]) > tall[axis];
                    if (outside == 3 || !out) {
                        // The edge along this axis through the corner (an edge region has one).
                        Vec3 far = corner;
                        far[axis] = -corner[axis];
                        ball.Tube(world(corner), world(far), 0, Vec3(0));
                        if (outside == 2) ball.Ball(world(far), 0, Vec3(0));
                    }
                }
                ball.Ball(world(corner), 0, Vec3(0));
                if (ball.found) {
                    // The touch is on the box itself, not on its taller stand-in.
                    Vec3 local(glm::dot(contact.point - solid.center, solid.axes[0]),
                               glm::dot(contact.point - solid.center, solid.axes[1]),
                               glm::dot(contact.point - solid.center, solid.axes[2]));
                    local = glm::clamp(local, -solid.half, solid.half);
                    contact.point = world(local);
                }
            }
            return ball.found;
        }
        bool settled = false;
        for (int axis = 0; axis < 3 && !settled; ++axis) {
            const Vec3 n = solid.axes[axis];
            const int other1 = (axis + 1) % 3, other2 = (axis + 2) % 3;
            for (float sign : {-1.0f, 1.0f}) {
                // Only faces turned toward the motion can be met.
                if (glm::dot(n * sign, motion) >= 0) continue;
                Vec3 q = solid.center + n * (sign * solid.half[axis]) - solid.axes[other1] * solid.half[other1] -
                         solid.axes[other2] * solid.half[other2];
                settled = s.Face(q, solid.axes[other1] * (2 * solid.half[other1]),
                                 solid.axes[other2] * (2 * solid.half[other2]), n * sign, false) ||
                          settled;
            }
        }
        if (settled) break;
        Vec3 corners[8];
        for (int i = 0; i < 8; ++i) corners[i] = BoxCorner(solid, i);
        for (const auto& edge : kBoxEdges) s.Edge(corners[edge[0]], corners[edge[1]], 0);
        for (const Vec3& corner : corners) s.Corner(corner, 0);
        break;
    }
    }
    return s.found;
}

bool SurelyApart(const MoverSolid& solid, const UprightCapsule& capsule, float beyond) {
    const float reach = capsule.radius + beyond;
    switch (solid.kind) {
    case MoverSolid::Kind::Triangle: {
        const Vec3* c = solid.corner;
        const Vec3 n = solid.normal;
        float middle = glm::dot(n, capsule.center - c[0]), extent = capsule.half * std::abs(n.y);
        return middle - extent > reach || middle + extent < -reach;
    }
    case MoverSolid::Kind::Box:
        for (int axis = 0; axis < 3; ++axis) {
            const Vec3 a = solid.axes[axis];
            float p = std::abs(glm::dot(capsule.center - solid.center, a));
            if (p - capsule.half * std::abs(a.y) - solid.half[axis] > reach) return true;
        }
        return false;
    default:
        return false;
    }
}

CapsuleGap CapsuleDistance(const MoverSolid& solid, const UprightCapsule& capsule) {
    const Vec3 top = capsule.center + kUp * capsule.half, bottom = capsule.center - kUp * capsule.half;
    Nearest nearest;
    float own = 0;
    Separation deep;
    bool crossing = false;
    switch (solid.kind) {
    case MoverSolid::Kind::Sphere:
        own = solid.radius;
        nearest.Take(ClosestOnSegment(solid.corner[0], bottom, top), solid.corner[0]);
        break;
    case MoverSolid::Kind::Capsule: {
        own = solid.radius;
        Vec3 a, b;
        SegmentSegment(bottom, top, solid.corner[0], solid.corner[1], a, b);
        nearest.Take(a, b);
        break;
    }
    case MoverSolid::Kind::Triangle: {
        const Vec3* c = solid.corner;
        const Vec3 n = solid.normal;
        if (!IsZero(n) && SegmentCrossesTriangle(bottom, top, solid, n)) {
            crossing = true;
            auto project = [&](Vec3 axis) {
                float low = std::numeric_limits<float>::max(), high = -low;
                for (int i = 0; i < 3; ++i) {
                    low = std::min(low, glm::dot(axis, c[i]));
                    high = std::max(high, glm::dot(axis, c[i]));
                }
                deep.Try(axis, glm::dot(axis, capsule.center), capsule.half * std::abs(axis.y) + capsule.radius, low,
                         high);
            };
            project(n);
            for (int i = 0; i < 3; ++i) {
                Vec3 axis = Normalize(glm::cross(kUp, c[(i + 1) % 3] - c[i]));
                if (!IsZero(axis)) project(axis);
            }
            break;
        }
        nearest.Take(top, ClosestOnTriangle(top, c[0], c[1], c[2]));
        nearest.Take(bottom, ClosestOnTriangle(bottom, c[0], c[1], c[2]));
        for (int i = 0; i < 3; ++i) {
            Vec3 a, b;
            SegmentSegment(bottom, top, c[i], c[(i + 1) % 3], a, b);
            nearest.Take(a, b);
        }
        break;
    }
    case MoverSolid::Kind::Box: {
        if (SegmentCrossesBox(bottom, top, solid)) {
            crossing = true;
            auto project = [&](Vec3 axis) {
                float extent = 0;
                for (int i = 0; i < 3; ++i) extent += solid.half[i] * std::abs(glm::dot(axis, solid.axes[i]));
                float middle = glm::dot(axis, solid.center);
                deep.Try(axis, glm::dot(axis, capsule.center), capsule.half * std::abs(axis.y) + capsule.radius,
                         middle - extent, middle + extent);
            };
            for (int i = 0; i < 3; ++i) {
                project(solid.axes[i]);
                Vec3 axis = Normalize(glm::cross(kUp, solid.axes[i]));
                if (!IsZero(axis)) project(axis);
            }
            break;
        }
        nearest.Take(top, ClosestOnBox(top, solid));
        nearest.Take(bottom, ClosestOnBox(bottom, solid));
        Vec3 corners[8];
        for (int i = 0; i < 8; ++i) corners[i] = BoxCorner(solid, i);
        for (const auto& edge : kBoxEdges) {
            Vec3 a, b;
            SegmentSegment(bottom, top, corners[edge[0]], corners[edge[1]], a, b);
            nearest.Take(a, b);
        }
        break;
    }
    }
    CapsuleGap gap;
    if (crossing) {
        gap.distance = -deep.depth;
        gap.normal = deep.normal;
        gap.point = ClosestOnSegment(capsule.center, bottom, top) - deep.normal * capsule.radius;
        return gap;
    }
    float between = std::sqrt(nearest.squared);
    Vec3 away = between > 1e-6f ? (nearest.onSegment - nearest.onSolid) / between : Vec3(0);
    if (IsZero(away)) {
        // Touching axis to surface: leave sideways from the solid's middle.
        Vec3 out =
            capsule.center - (solid.kind == MoverSolid::Kind::Box ? solid.center : (solid.low + solid.high) * 0.5f);
        out.y = 0;
        away = IsZero(out) ? kRight : Normalize(out);
    }
    gap.distance = between - own - capsule.radius;
    gap.normal = away;
    gap.point = nearest.onSolid + away * own;
    return gap;
}

} // namespace tq
