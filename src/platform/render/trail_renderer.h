#pragma once

#include <deque>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/vector_math.h"

namespace tq {

struct TrailVertex {
    Vec3 position;
    Color color;
};

// A ribbon left behind a moving object: the positions of the last `time` seconds of
// scaled game time, `width` wide, facing the camera, fading from `color` to clear at
// its tail. Nothing is drawn or recorded while the behaviour is disabled.
class TrailRenderer final : public Behaviour {
    TQ_CLASS(TrailRenderer, Behaviour)
public:
    float time = 5;
    float width = 0.2f;
    Color color{1, 1, 1, 1};
    float minVertexDistance = 0.1f;

    void LateUpdate() override;
    void Clear() { points.clear(); }
    size_t PointCount() const { return points.size(); }

    // Two vertices per recorded point (a triangle strip), ending at the object's position.
    void BuildStrip(Vec3 cameraPosition, std::vector<TrailVertex>& out) const;

private:
    struct Point {
        Vec3 position;
        double at;
    };
    std::deque<Point> points; // oldest first
    double now = 0;
};

} // namespace tq
