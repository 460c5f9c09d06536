/*
 * Plays the game from the title through eight stages to the ending and records what the child saw.
 * A table pairs each scene with its scripted player and its score, and one loop goes through it by
 * way of the map. Meanwhile a render hook counts the lit stars on the result panel, since the
 * panel may be gone by the time a player returns. A dead end returns false at once, leaving the
 * entries of later stages as the caller passed them.
 */
#include "app/whole_run.h"

#include "app/stage_children/game1_child.h"
#include "app/stage_children/game2_child.h"
#include "app/stage_children/game3_child.h"
#include "app/stage_children/game4_child.h"
#include "app/stage_children/game5_child.h"
#include "app/stage_children/game6_child.h"
#include "app/stage_children/game7_child.h"
#include "app/stage_children/game8_child.h"
#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"
#include "minigames/score_table.h"

namespace tq {

namespace {

// The score is a function rather than a value because it has to be read after the stage is played;
// lambdas without captures fit these plain pointers, which lets the table be constexpr.
struct StageChild {
    const char* scene;
    bool (*play)(Child&, bool);
    int (*score)();
};

// The map's stone order.
constexpr StageChild kRoute[] = {{"Game1", PlayGame1, [] { return int{Game1Event::score}; }},
                                 {"Game2", PlayGame2, [] { return int{Game2Event::score}; }},
                                 {"Game7", PlayGame7, [] { return int{Game7Event::score}; }},
                                 {"Game4", PlayGame4, [] { return int{Game4Event::score}; }},
                                 {"Game5", PlayGame5, [] { return int{Game5Event::score}; }},
                                 {"Game6", PlayGame6, [] { return int{Game6Event::score}; }},
                                 {"Game3", PlayGame3, [] { return int{Game3Event::score}; }},
                                 {"Game8", PlayGame8, [] { return int{kGame8FixedScore}; }}};

// The result panel is looked at every frame while it shows: the stars lit when the child
// taps on are the stage's stars (its score may still be counting up).
struct PanelWatch {
    Child& c;
    int stars = 0;
    // Counts afresh on each look, so stars that light one by one are not added twice. With the
    // panel hidden the last count stays, ready to be read after the tap that leaves the stage.
    void Look() {
        if (!c.Seen("panel")) return;
        stars = 0;
        for (int i = 1; i <= 5; ++i) stars += c.Seen("star" + std::to_string(i)) ? 1 : 0;
    }
};

} // namespace

bool PlayWholeRun(Child& c, bool well, const std::string& name, RunSeen& seen) {
    if (!c.world.runtime.LoadSceneNow("Title")) {
        ADD_FAILURE() << "no title scene";
        return false;
    }
    c.world.StepSeconds(1);
    c.TapAt({640, 200});
    if (!c.Seen("profilePage")) {
        ADD_FAILURE() << "the title did not turn to the profile page";
        return false;
    }
    c.Tap("girlButton");
    c.TypeInto("nameField", name);
    c.TypeInto("ageField", "7", 1);
    c.TypeInto("partnerField", "คุณยาย");
    c.Tap("kindList");
    c.Tap("Item 2");
    c.Tap("startButton");

    PanelWatch watch{c};
    c.world.runtime.render = [&] { watch.Look(); };
    // Clears the hook on every way out, early returns included, because the hook refers to the
    // local watch. Being declared after the watch, this guard is destroyed before it.
    struct Unwatch {
        Child& c;
        ~Unwatch() { c.world.runtime.render = nullptr; }
    } unwatch{c};

    for (size_t i = 0; i < std::size(kRoute); ++i) {
        const StageChild& stage = kRoute[i];
        SCOPED_TRACE(stage.scene);
        // On the map the walk to the next stone ends with a prompt; a press starts the stage.
        if (!c.WaitForScene("WorldMap", 4) || !c.WaitFor("prompt", 10)) {
            ADD_FAILURE() << "the map never asked to go on" << c.world.LogText();
            return false;
        }
        c.TapAt({640, 360});
        if (!c.WaitForScene(stage.scene, 4)) {
            ADD_FAILURE() << "the map did not open " << stage.scene << "\n" << c.world.LogText();
            return false;
        }
        // Without this reset, a stage whose panel never showed would report the stars of the stage
        // before.
        watch.stars = 0;
        if (!stage.play(c, well)) return false;
        seen.scenes[i] = stage.scene;
        seen.scores[i] = stage.score();
        seen.stars[i] = watch.stars;
    }
    if (!c.WaitForScene("Ending", 4)) {
        ADD_FAILURE() << "the eighth stage did not lead to the ending\n" << c.world.LogText();
        return false;
    }
    // The total counts up to the sum of the panels the child saw, stage 8 as its fixed 100.
    int sum = 0;
    // Only the first seven scores are summed, as the eighth is the fixed 100 added below: seven
    // scores of 80 give 560, so the text waited for is "660".
    for (size_t i = 0; i < 7; ++i) sum += seen.scores[i];
    const std::string expected = std::to_string(sum + 100);
    // Running out of time here is no dead end: whatever total is showing gets recorded, and
    // comparing it is left to the caller.
    c.WaitUntil([&] { return c.Text("TotalScore") == expected; }, 8);
    seen.total = c.Text("TotalScore");
    return true;
}

} // namespace tq
