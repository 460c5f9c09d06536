/*
 * Turns the raw bytes of a save request into a ScoreRecord in stages: UTF-8 check, JSON parse,
 * object check, then one member after another. The first failure leaves by RequestError, so a
 * partly filled record never reaches the caller. Whether the total is acceptable is a separate
 * check with its own status, which the caller makes on the parsed score.
 */
#include "score_record_parser.h"

#include <charconv>
#include <limits>

#include "request_error.h"
#include "utf8.h"

namespace tq {
namespace {

// A value exactly at the limit passes: with the default of 100, 100 characters are accepted and
// 101 refused.
void CheckLength(const std::string& key, const std::string& value, const RecordLimits& limits) {
    if (CountCharacters(value) > limits.maxMemberChars) {
        throw RequestError(400, "member '" + key + "' is longer than " + std::to_string(limits.maxMemberChars) +
                                    " characters");
    }
}

std::string ReadText(const nlohmann::json& object, const std::string& key, const RecordLimits& limits) {
    const auto it = object.find(key);
    if (it == object.end()) throw RequestError(400, "member '" + key + "' is missing");
    if (!it->is_string()) throw RequestError(400, "member '" + key + "' must be a string");
    std::string value = it->get<std::string>();
    CheckLength(key, value, limits);
    // PostgreSQL text cannot hold U+0000; refuse it everywhere so both stores keep the same data.
    if (value.find('\0') != std::string::npos) throw RequestError(400, "member '" + key + "' contains U+0000");
    return value;
}

// from_chars skips no spaces and takes no plus sign. "12abc" stops at the a, so stop differs from
// end; "2147483648" sets error. Both are refused, while "007" gives 7.
std::int32_t ParseDecimal(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        throw RequestError(400, "member 'score' must be a decimal 32-bit integer");
    }
    return value;
}

std::int32_t ReadScore(const nlohmann::json& object, const RecordLimits& limits) {
    const auto it = object.find("score");
    if (it == object.end()) throw RequestError(400, "member 'score' is missing");
    if (it->is_string()) {
        const std::string text = it->get<std::string>();
        CheckLength("score", text, limits);
        return ParseDecimal(text);
    }
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    // The unsigned test comes first because is_number_integer is also true for unsigned values. A
    // number out of range, such as 3000000000, or a fraction, such as 1.5, matches no return and
    // reaches the last throw.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(max)) return static_cast<std::int32_t>(value);
    } else if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        if (value >= min && value <= max) return static_cast<std::int32_t>(value);
    } else if (!it->is_number()) {
        throw RequestError(400, "member 'score' must be a string or an integer");
    }
    throw RequestError(400, "member 'score' must be a decimal 32-bit integer");
}

} // namespace

ScoreRecord ParseScoreRecord(std::string_view body, const RecordLimits& limits) {
    if (!IsValidUtf8(body)) throw RequestError(400, "body is not valid UTF-8");
    // The false turns parse exceptions off, so malformed text comes back as a discarded value.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) throw RequestError(400, "body is not well-formed JSON");
    if (!json.is_object()) throw RequestError(400, "body must be a JSON object");
    ScoreRecord record;
    // Members are read in this order, which decides the problem reported when several are wrong;
    // unknown members are ignored.
    record.name = ReadText(json, "name", limits);
    record.age = ReadText(json, "age", limits);
    record.buddyName = ReadText(json, "buddy_name", limits);
    record.buddyType = ReadText(json, "buddy_type", limits);
    record.score = ReadScore(json, limits);
    return record;
}

void CheckScoreRange(std::int32_t score, std::int32_t maxScore) {
    if (score < 0) throw RequestError(422, "member 'score' must not be negative");
    if (score > maxScore) throw RequestError(422, "member 'score' is above " + std::to_string(maxScore));
}

} // namespace tq
