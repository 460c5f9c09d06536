/*
 * Writes score records as JSON and reads a ranking answer back, reporting bad text as an empty
 * result instead of an exception. FromJson passes each list item through EntryFrom, which gathers
 * its texts with Member and TextOf; one bad entry rejects the whole ranking. ParseRanking
 * separately turns a place into a number.
 */
#include "results/score_records.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace tq {

namespace {

using Json = nlohmann::json;

// Text of a member that should hold text; numbers are taken as their decimal form.
std::optional<std::string> TextOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    // dump gives the JSON spelling, so 42 becomes "42" and 1.5 becomes "1.5".
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

// An absent key and a value of another kind, such as null or a list, both come back empty.
std::optional<std::string> Member(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return TextOf(*it);
}

std::optional<MyDataJSON> EntryFrom(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto name = Member(entry, "name");
    auto buddyName = Member(entry, "buddy_name");
    auto buddyType = Member(entry, "buddy_type");
    auto score = Member(entry, "score");
    if (!name || !buddyName || !buddyType || !score) return std::nullopt;
    // Age alone may be missing and then reads as empty text; the four members checked above are
    // required.
    return MyDataJSON(std::move(*name), Member(entry, "age").value_or(""), std::move(*buddyName), std::move(*buddyType),
                      std::move(*score));
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

MyDataJSON::MyDataJSON(std::string name_, std::string age_, std::string buddy_name_, std::string buddy_type_,
                       std::string score_)
    : name(std::move(name_)), age(std::move(age_)), buddy_name(std::move(buddy_name_)),
      buddy_type(std::move(buddy_type_)), score(std::move(score_)) {}

std::string MyDataJSON::ToJson() const {
    // ordered_json keeps the order of these assignments; plain json would sort the keys and put
    // age first.
    nlohmann::ordered_json record;
    record["name"] = name;
    record["age"] = age;
    record["buddy_name"] = buddy_name;
    record["buddy_type"] = buddy_type;
    record["score"] = score;
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TopTenData::TopTenData(std::vector<MyDataJSON> topten_data_, std::string ranking_)
    : topten_data(std::move(topten_data_)), ranking(std::move(ranking_)) {}

std::optional<TopTenData> TopTenData::FromJson(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value, which the object check below
    // also turns away.
    const Json document = Json::parse(text, nullptr, false);
    if (!document.is_object()) return std::nullopt;
    auto list = document.find("topten_data");
    if (list == document.end() || !list->is_array()) return std::nullopt;
    TopTenData data;
    for (const Json& item : *list) {
        std::optional<MyDataJSON> entry = EntryFrom(item);
        if (!entry) return std::nullopt;
        data.topten_data.push_back(std::move(*entry));
    }
    data.ranking = Member(document, "ranking").value_or("");
    return data;
}

int ParseRanking(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // from_chars accepts no leading plus, so one is dropped: "+7" gives 7, while "+-7" gives 0
    // rather than -7.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return 0;
    }
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12th" stops after two digits and gives 0, as do empty text
    // and values beyond int.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

} // namespace tq
