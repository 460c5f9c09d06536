#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace tq {

// One saved game result, as the game sends it.
struct ScoreRecord {
    std::string name;
    std::string age;
    std::string buddyName;
    std::string buddyType;
    std::int32_t score = 0;
};

// A record as the store keeps it.
struct StoredRecord {
    std::string token;
    ScoreRecord record;
    std::string savedAt; // UTC, "2024-05-01T09:30:00.000Z"; empty for "now" when saving
    bool hidden = false; // taken off every board by a moderator
};

// The wire form: the five members in order, every value a string.
nlohmann::ordered_json ToJson(const ScoreRecord& record);

} // namespace tq
