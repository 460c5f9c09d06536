#pragma once

#include <string>
#include <vector>

#include "platform/core/field_codec.h"

namespace tq {

// A curve of keys (time, value, in-slope, out-slope) evaluated by cubic Hermite
// interpolation between neighbours; outside the keys the end value holds. Written in
// scene files as a list of [time, value, inSlope, outSlope].
struct KeyedCurve {
    struct Key {
        float time = 0;
        float value = 0;
        float inSlope = 0;
        float outSlope = 0;
    };
    std::vector<Key> keys;

    float Evaluate(float t) const;
};

std::string ReadField(const Json& j, KeyedCurve& out, FieldReader& reader);
std::string FieldTypeName(const KeyedCurve*);
Json WriteField(const KeyedCurve& curve);

} // namespace tq
