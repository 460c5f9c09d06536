/*
 * Overwrites static profile and score variables of the title, event and minigame classes from two
 * text lists. Both go through EachItem, which hands over one item after another, while the lambdas
 * keep the first error and skip what follows it. Items before the bad one have already taken
 * effect by then.
 */
#include "app/dev_profile.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"

namespace tq {

namespace {

// The whole text must be one integer in range; empty text, 12x and an overflowing number are
// refused.
bool ToInt(std::string_view text, int32_t& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits "a,b,c" without dropping empty items.
template <class Fn>
void EachItem(std::string_view list, Fn fn) {
    // The list a,,b gives a, an empty item and b; an empty list still gives one empty item.
    for (;;) {
        size_t comma = list.find(',');
        fn(list.substr(0, comma));
        if (comma == std::string_view::npos) return;
        list.remove_prefix(comma + 1);
    }
}

} // namespace

std::string ApplyDevProfile(std::string_view spec) {
    std::string error;
    EachItem(spec, [&](std::string_view item) {
        if (item.empty() || !error.empty()) return;
        size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            error = "--profile takes key=value items, got '" + std::string(item) + "'";
            return;
        }
        std::string_view key = item.substr(0, eq);
        // Only the first equals sign splits, so the value may contain more of them.
        std::string value(item.substr(eq + 1));
        int32_t number = 0;
        // A known key whose number does not parse fails its condition and falls through to the
        // final error, like an unknown key.
        if (key == "name") TitleEvent::playername = value;
        else if (key == "partner") TitleEvent::partnername = value;
        else if (key == "age") TitleEvent::age = value;
        else if (key == "gender" && ToInt(value, number)) TitleEvent::gender = number;
        else if (key == "partnertype" && ToInt(value, number)) TitleEvent::PartnerType = number;
        else if (key == "stage" && ToInt(value, number)) {
            TitleEvent::stage = number;
            // The stages' result chains count the stages finished in global variable 1;
            // the world map's pins and opening view follow it.
            EventSetting::globalInt[1] = number;
        }
        else if (key == "mobile") TitleEvent::isMobile = value == "1" || value == "true";
        else error = "--profile: unknown or bad item '" + std::string(item) +
                     "' (keys: name, partner, age, gender, partnertype, stage, mobile)";
    });
    return error;
}

std::string ApplyDevScores(std::string_view list) {
    std::array<int32_t*, 7> slots{&Game1Event::score, &Game2Event::score, &Game3Event::score, &Game4Event::score,
                                  &Game5Event::score, &Game6Event::score, &Game7Event::score};
    // Advances only after a good number, so scores fill the games in order; a shorter list leaves
    // the later games as they were, and a gap such as 5,,7 stops after the 5.
    size_t index = 0;
    std::string error;
    EachItem(list, [&](std::string_view item) {
        if (!error.empty()) return;
        int32_t value = 0;
        if (index >= slots.size() || !ToInt(item, value)) {
            error = "--scores takes up to seven whole numbers (games 1 to 7), separated by commas";
            return;
        }
        *slots[index++] = value;
    });
    return error;
}

} // namespace tq
