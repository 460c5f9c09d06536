#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// The score record the board sends and the ranking lists. Every value is text.
struct MyDataJSON {
    std::string name;
    std::string age;
    std::string buddy_name;
    std::string buddy_type;
    std::string score;

    MyDataJSON() = default;
    MyDataJSON(std::string name_, std::string age_, std::string buddy_name_, std::string buddy_type_,
               std::string score_);

    // Members in declared order, string values, no white space, UTF-8 written raw.
    // Bytes that are not UTF-8 become U+FFFD rather than breaking the record.
    std::string ToJson() const;
};

// The ranking the service answers: up to ten records in order and the saved record's place.
struct TopTenData {
    std::vector<MyDataJSON> topten_data;
    std::string ranking;

    TopTenData() = default;
    TopTenData(std::vector<MyDataJSON> topten_data_, std::string ranking_);

    // Empty when the text is not a ranking record: not JSON, no `topten_data` list, or an
    // entry without the shown members as text. Numbers are read as their decimal text;
    // members the game does not know are ignored; a missing `ranking` reads as "".
    static std::optional<TopTenData> FromJson(std::string_view text);
};

// `ranking` as a whole number, white space around it allowed; 0 when it is not one.
int ParseRanking(std::string_view text);

} // namespace tq
