/*
 * Plays the memory boards one after another from what was seen while the cards lay open. Remember
 * groups the card names by picture, and PlayGame6 then turns each group as a pair through TurnTwo.
 * The waits between taps matter, since a card still turning may not take the next tap.
 */
#include "app/stage_children/game6_child.h"

#include <map>
#include <string>
#include <vector>

#include "platform/ui/ui_image.h"

namespace tq {

namespace {

// Cards are numbered from 0 without gaps; the first missing number ends the list.
std::vector<std::string> CardsOf(Child& c, const std::string& board) {
    std::vector<std::string> cards;
    for (int i = 0; c.world.Find(board + ".c" + std::to_string(i)); ++i)
        cards.push_back(board + ".c" + std::to_string(i));
    return cards;
}

// Watches the board while its cards are face up: which picture lies where.
bool Remember(Child& c, const std::vector<std::string>& cards, std::map<std::string, std::vector<std::string>>& pairs) {
    // All cards must show their fronts at the same moment, as the faces are read only once
    // afterwards.
    const bool allOpen = c.WaitUntil(
        [&] {
            for (const auto& card : cards)
                if (!c.Seen(card + ".front")) return false;
            return true;
        },
        6);
    if (!allOpen) return false;
    for (const auto& card : cards) {
        const auto* face = c.world.Find(card + ".face")->GetComponent<UiImage>();
        // The sprite's path serves as the picture's identity. Cards without a sprite gather under
        // "?", and the check for exactly two cards per picture catches them unless there happen to
        // be two.
        pairs[face && face->sprite ? face->sprite->path : "?"].push_back(card);
    }
    // Then waits until every card is turned back and lies still.
    const bool allClosed = c.WaitUntil(
        [&] {
            for (const auto& card : cards)
                if (!c.Seen(card + ".back")) return false;
            return true;
        },
        12);
    c.world.StepSeconds(1.3);
    return allClosed;
}

// The last pause is the caller's choice: 1.3 seconds after a pair, 2.6 after a mismatch.
void TurnTwo(Child& c, const std::string& a, const std::string& b, double then) {
    c.Tap(a);
    c.world.StepSeconds(0.3);
    c.Tap(b);
    c.world.StepSeconds(then);
}

} // namespace

bool PlayGame6(Child& c, bool well) {
    if (!c.CloseGuide(4)) {
        ADD_FAILURE() << "Game 6: the guide did not speak at the start";
        return false;
    }
    bool first = true;
    // Boards are counted from 1 by existence, not by sight, so the loop can find the next board
    // before it is shown and then wait for it.
    for (int k = 1; c.world.Find("board" + std::to_string(k)); ++k) {
        const std::string board = "board" + std::to_string(k);
        if (!c.WaitFor(board, 4)) {
            ADD_FAILURE() << "Game 6: " << board << " never came";
            return false;
        }
        std::map<std::string, std::vector<std::string>> pairs;
        if (!Remember(c, CardsOf(c, board), pairs) || pairs.size() < 2) {
            ADD_FAILURE() << "Game 6: the cards of " << board << " were not shown and turned back";
            return false;
        }
        // Two neighbouring keys of the map are different pictures, so these cards never match; the
        // check for at least two pictures above makes the second key certain. Six tries of 0.3 +
        // 2.6 seconds take 17.4 seconds.
        if (!well && first) {
            const std::string a = pairs.begin()->second[0], b = std::next(pairs.begin())->second[0];
            for (int i = 0; i < 6; ++i) TurnTwo(c, a, b, 2.6); // they turn back before the next try
        }
        first = false;
        for (const auto& [picture, cards] : pairs) {
            if (cards.size() != 2) {
                ADD_FAILURE() << "Game 6: " << cards.size() << " cards show " << picture;
                return false;
            }
            TurnTwo(c, cards[0], cards[1], 1.3);
        }
    }
    if (!c.CloseGuide(5)) {
        ADD_FAILURE() << "Game 6: the stage did not end";
        return false;
    }
    if (!c.WaitFor("mapButton", 4)) {
        ADD_FAILURE() << "Game 6: no result panel with its next button";
        return false;
    }
    c.Tap("mapButton");
    return true;
}

} // namespace tq
