/*
 * Builds the JSON of one record; ordered_json keeps members in insertion order, so the assignments
 * fix the order sent.
 */
#include "score_record.h"

namespace tq {

nlohmann::ordered_json ToJson(const ScoreRecord& record) {
    nlohmann::ordered_json json;
    json["name"] = record.name;
    json["age"] = record.age;
    json["buddy_name"] = record.buddyName;
    json["buddy_type"] = record.buddyType;
    json["score"] = std::to_string(record.score);
    return json;
}

} // namespace tq
