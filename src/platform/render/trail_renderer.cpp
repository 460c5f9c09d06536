/*
 * Records where a moving object has been and turns that path into a ribbon of vertices turned
 * toward the camera. LateUpdate expires and adds points and stamps the time in `now`. BuildStrip
 * only reads them, so ages are measured from the last LateUpdate while the head follows the
 * object's current position.
 */
#include "platform/render/trail_renderer.h"

#include "platform/core/class_builder.h"

#include "platform/core/time_state.h"
#include "platform/core/transform.h"

namespace tq {

void TrailRenderer::Describe(ClassBuilder<TrailRenderer>& c) {
    TQ_FIELD(c, time);
    TQ_FIELD(c, width);
    TQ_FIELD(c, color);
    TQ_FIELD(c, minVertexDistance);
}

void TrailRenderer::LateUpdate() {
    now = Time().time;
    while (!points.empty() && now - points.front().at > time) points.pop_front();
    Vec3 here = GetTransform().Position();
    if (points.empty() || Distance(points.back().position, here) >= minVertexDistance) points.push_back({here, now});
}

void TrailRenderer::BuildStrip(Vec3 cameraPosition, std::vector<TrailVertex>& out) const {
    out.clear();
    if (points.empty() || time <= 0) return;
    std::vector<Point> line(points.begin(), points.end());
    Vec3 head = GetTransform().Position();
    // A head on top of the last point would add a segment with no direction to build a side from.
    if (Distance(line.back().position, head) > 1e-5f) line.push_back({head, now});
    if (line.size() < 2) return;
    for (size_t i = 0; i < line.size(); ++i) {
        Vec3 along = line[std::min(i + 1, line.size() - 1)].position - line[i == 0 ? 0 : i - 1].position;
        Vec3 side = Normalize(glm::cross(along, cameraPosition - line[i].position));
        float age = static_cast<float>(now - line[i].at);
        Color c = color;
        // With `time` 5, a point 1 second old keeps 0.8 of the colour's alpha.
        c.a *= Clamp01(1 - age / time);
        out.push_back({line[i].position - side * (width * 0.5f), c});
        out.push_back({line[i].position + side * (width * 0.5f), c});
    }
}

} // namespace tq
