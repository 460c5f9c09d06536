/*
 * Sums the current static scores of games 1 to 7 and the fixed amount for stage 8; a game not yet
 * played adds whatever its score holds.
 */
#include "minigames/score_table.h"

#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"

namespace tq {

int32_t TotalScore() {
    // Unsigned addition wraps by definition, while signed overflow would be undefined behaviour.
    uint32_t sum = 0;
    for (int32_t part : {Game1Event::score, Game2Event::score, Game3Event::score, Game4Event::score, Game5Event::score,
                         Game6Event::score, Game7Event::score, kGame8FixedScore})
        sum += static_cast<uint32_t>(part);
    return static_cast<int32_t>(sum);
}

} // namespace tq
