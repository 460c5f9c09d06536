/*
 * Evaluates a curve from time-ordered keys and converts it to and from JSON. Reading sorts the
 * keys, which Evaluate's binary search depends on.
 */
#include "action/keyed_curve.h"

#include <algorithm>
#include <cmath>

namespace tq {

float KeyedCurve::Evaluate(float t) const {
    if (keys.empty() || std::isnan(t)) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The end checks above guarantee a key on both sides. Of inner keys sharing a time, the last
    // one gives the value there.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float s = (t - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor span.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outSlope + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * span * b.inSlope;
}

// Builds a separate curve, so a bad key returns its error text and leaves `out` untouched. Slopes
// not given become 0.
std::string ReadField(const Json& j, KeyedCurve& out, FieldReader&) {
    if (!j.is_array()) return "expected a list of keys, got " + JsonKind(j);
    KeyedCurve curve;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        if (!k.is_array() || k.size() < 2 || k.size() > 4)
            return "key " + std::to_string(i) + ": expected [time, value, inSlope, outSlope]";
        float parts[4] = {0, 0, 0, 0};
        for (size_t p = 0; p < k.size(); ++p) {
            if (!k[p].is_number()) return "key " + std::to_string(i) + ": expected numbers";
            parts[p] = k[p].get<float>();
        }
        curve.keys.push_back({parts[0], parts[1], parts[2], parts[3]});
    }
    // Stable, so keys with equal times keep their written order.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const KeyedCurve::Key& a, const KeyedCurve::Key& b) { return a.time < b.time; });
    out = std::move(curve);
    return {};
}

std::string FieldTypeName(const KeyedCurve*) { return "curve"; }

Json WriteField(const KeyedCurve& curve) {
    Json list = Json::array();
    for (const auto& k : curve.keys) list.push_back({k.time, k.value, k.inSlope, k.outSlope});
    return list;
}

} // namespace tq
