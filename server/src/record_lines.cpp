/*
 * Turns a stored record into one line of JSON and back, checking on the way in the members that
 * export adds to the game's own.
 */
#include "record_lines.h"

#include "request_error.h"
#include "token.h"
#include "utc_time.h"

namespace tq {

std::string ExportLine(const StoredRecord& stored) {
    nlohmann::ordered_json line = ToJson(stored.record);
    line["token"] = stored.token;
    line["saved_at"] = stored.savedAt;
    line["hidden"] = stored.hidden;
    // Compact output keeps the record on one line, and replacing invalid UTF-8 lets a damaged name
    // through where dump would throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

StoredRecord ParseExportLine(std::string_view line, const RecordLimits& limits) {
    StoredRecord stored;
    stored.record = ParseScoreRecord(line, limits);
    const auto json = nlohmann::json::parse(line);
    const auto token = json.find("token");
    if (token == json.end() || !token->is_string() || !IsWellFormedToken(token->get<std::string>())) {
        throw RequestError(400, "member 'token' must be 32 lower-case hex digits");
    }
    stored.token = token->get<std::string>();
    const auto savedAt = json.find("saved_at");
    if (savedAt == json.end() || !savedAt->is_string() || !IsUtcText(savedAt->get<std::string>())) {
        throw RequestError(400, "member 'saved_at' must be a UTC time such as 2024-05-01T09:30:00.000Z");
    }
    // A time of 20 characters has no fraction: 2024-05-01T09:30:00Z gets .000 before its Z and
    // becomes 2024-05-01T09:30:00.000Z.
    stored.savedAt = savedAt->get<std::string>();
    // Every stored time has milliseconds, so that times compare correctly as text.
    if (stored.savedAt.size() == 20) stored.savedAt.insert(19, ".000");
    const auto hidden = json.find("hidden");
    // A missing 'hidden' means false, but null is refused, as it is not a boolean.
    if (hidden != json.end() && !hidden->is_boolean()) throw RequestError(400, "member 'hidden' must be true or false");
    stored.hidden = hidden != json.end() && hidden->get<bool>();
    return stored;
}

} // namespace tq
