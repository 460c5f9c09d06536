/*
 * Plays a worm-brushing game in a small simulated scene and checks strokes, spawning, the clock
 * and the ending. Worms loads three slots, each with a spawn point and a hit area, and sends
 * pointer moves through the interface to Game7Event, whose slot arrays hold the worm object and
 * its remaining strokes. The tests begin a game, place worms or let them spawn, advance time in
 * frames of a sixtieth of a second and read score, labels, log and flags. Score, press state,
 * stage and result flags are static, so they belong to the process and not to one scene.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game7_event.h"
#include "platform/anim/animator.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Three worm places in a row with their hit areas, the brush, the shipped worm and foam
// templates, and result chains that raise flags 1 (good) and 2 (bad).
constexpr const char* kMouth = R"({ "objects": [
  { "id": "canvas", "components": [ { "class": "Canvas" } ] },
  { "id": "score", "components": [ { "class": "TextLabel" } ] },
  { "id": "clock", "components": [ { "class": "TextLabel" } ] },
  { "id": "foam", "parent": "canvas", "components": [ { "class": "RectLayout" } ] },
  { "id": "good", "components": [ { "class": "EventActivator", "id": "goodEv", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlBoolean", "intVar": 1, "boolVar": true } ] },
  { "id": "bad", "components": [ { "class": "EventActivator", "id": "badEv", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlBoolean", "intVar": 2, "boolVar": true } ] },
  { "id": "spawn0", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [-300, 0] } ] },
  { "id": "spawn1", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [0, 0] } ] },
  { "id": "spawn2", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [300, 0] } ] },
  { "id": "area0", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [-300, 0],
      "sizeDelta": [160, 160] }, { "class": "Toothbrush", "id": 0, "mainEv": "game" } ] },
  { "id": "area1", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [0, 0],
      "sizeDelta": [160, 160] }, { "class": "Toothbrush", "id": 1, "mainEv": "game" } ] },
  { "id": "area2", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [300, 0],
      "sizeDelta": [160, 160] }, { "class": "Toothbrush", "id": 2, "mainEv": "game" } ] },
  { "id": "brush", "parent": "canvas", "components": [ { "class": "RectLayout" } ] },
  { "id": "game", "components": [ { "class": "SoundPlayer" }, { "class": "Game7Event", "toothbrush": "brush",
      "wormSpawnPoint": ["spawn0", "spawn1", "spawn2"], "brushSound": "sounds/scrub.wav", "scoreText": "score",
      "timerText": "clock", "winSound": "sounds/win.wav", "goodScoreEvent": "goodEv", "badScoreEvent": "badEv",
      "EnemyObjectsPrefab": ["Game7Worm"], "FoamEffect": "Game7Foam", "CanvasMain": "foam" } ] }
] })";

struct Worms {
    TestWorld world{TQ_CONTENT_DIR, 1.0f / 60.0f};
    Game7Event* game = nullptr;

    // The log has to be empty right after loading, before any step, so a fault in the scene text
    // fails here. The first step lets the components start before a test calls them.
    Worms() {
        world.Load(kMouth);
        EXPECT_EQ(world.LogText(), "");
        game = world.Find("game")->GetComponent<Game7Event>();
        world.Step();
    }
    // A worm of `hp` strokes placed in a slot as a spawn would.
    void Place(int slot, int hp) {
        std::string error;
        SceneObject* point = world.Find("spawn" + std::to_string(slot));
        game->gameObjWorm[slot] = world.runtime.Instantiate(*world.runtime.FindTemplate("Game7Worm", error),
                                                            point->transform.Position(), Quat{}, &point->transform);
        game->WormHP[slot] = hp;
    }
    Vec2 Area(int slot) { return uitest::MiddleOf(world, "area" + std::to_string(slot)); }
    // A held stroke from beside the area, across it and out the other side.
    void Stroke(int slot) {
        const Vec2 at = Area(slot);
        world.MovePointer(at + Vec2(0, 200));
        world.PressPointer();
        world.Step();
        world.MovePointer(at);
        world.Step();
        world.MovePointer(at - Vec2(0, 200));
        world.Step();
        world.ReleasePointer();
        world.Step();
    }
    bool Good() const { return EventSetting::globalBoolean[1]; }
    bool Bad() const { return EventSetting::globalBoolean[2]; }
    std::string Label(const char* id) { return world.Find(id)->GetComponent<TextLabel>()->text; }
    // Counts the foam effects through their parent object, the one the game is given as
    // CanvasMain.
    int Foams() { return static_cast<int>(world.Find("foam")->transform.Children().size()); }
};

TEST(Game7, AWormOfThreeStrokesDiesOnTheThirdAndItsSlotIsFreeSoonAfter) {
    Worms w;
    w.game->BeginGame();
    // A long clock, so the end of the game cannot interfere with the strokes.
    w.game->maxTime = 100;
    w.Place(1, 3);
    // Kept as a plain pointer for the animator checks. It is last used while the death animation
    // runs, before the object is destroyed.
    SceneObject* worm = w.game->gameObjWorm[1].Get();
    w.Stroke(1);
    w.Stroke(1);
    EXPECT_EQ(w.game->WormHP[1], 1);
    EXPECT_EQ(Game7Event::score, 0);
    EXPECT_EQ(worm->GetComponent<Animator>()->CurrentStateName(), "Hurt");
    EXPECT_EQ(w.Foams(), 2) << "foam at each stroke";
    w.Stroke(1);
    // A killed worm brings two points, and the strokes before it bring none.
    EXPECT_EQ(Game7Event::score, 2);
    EXPECT_EQ(w.Label("score"), "2");
    EXPECT_EQ(w.world.runtime.audio.CountPlays("sounds/scrub.wav"), 3);
    w.Stroke(1);
    EXPECT_EQ(Game7Event::score, 2) << "a dying worm takes no more strokes";

    // The killing stroke lands on the third of Stroke's four frames, and with the extra stroke
    // five more frames, about 0.08 s, have passed. The checks thus fall at about 0.38 s, while the
    // worm is dying, and at about 0.83 s, when its slot has been cleared.
    w.world.StepSeconds(0.3);
    EXPECT_EQ(worm->GetComponent<Animator>()->CurrentStateName(), "WormDeath");
    EXPECT_FALSE(w.world.Logged("Destory worm id:1"));
    w.world.StepSeconds(0.45);
    EXPECT_TRUE(w.world.Logged("Destory worm id:1"));
    EXPECT_FALSE(w.game->gameObjWorm[1]) << "free about 0.8 s after the stroke";
    EXPECT_EQ(w.game->WormHP[1], 0);
}

TEST(Game7, AStrokeCountsOnlyWhenTheHeldBrushLeavesTheArea) {
    Worms w;
    w.game->BeginGame();
    w.game->maxTime = 100;
    w.Place(0, 4);
    const Vec2 at = w.Area(0);
    // Pressed inside, let go inside, then moved out: nothing.
    w.world.MovePointer(at);
    w.world.PressPointer();
    w.world.Step();
    EXPECT_TRUE(w.world.Find("brush")->ActiveSelf()) << "the brush shows while held";
    w.world.ReleasePointer();
    w.world.Step();
    EXPECT_FALSE(w.world.Find("brush")->ActiveSelf());
    w.world.MovePointer(at + Vec2(0, 200));
    w.world.Step(2);
    EXPECT_EQ(w.game->WormHP[0], 4);
    // Moving across it unheld: nothing. Held, back and forth: one stroke each time out.
    w.world.MovePointer(at);
    w.world.Step();
    w.world.MovePointer(at - Vec2(0, 200));
    w.world.Step();
    EXPECT_EQ(w.game->WormHP[0], 4);
    w.world.PressPointer();
    w.world.Step();
    // The pointer starts outside, held, and goes in, out at the top, in again and out at the
    // bottom. Two exits take two strokes from the four, and the entries take none.
    for (Vec2 p : {at, at + Vec2(0, 200), at, at - Vec2(0, 200)}) {
        w.world.MovePointer(p);
        w.world.Step();
    }
    EXPECT_EQ(w.game->WormHP[0], 2);
    const Vec3 brush = w.world.Find("brush")->transform.Position();
    EXPECT_NEAR(brush.x, (at - Vec2(0, 200)).x, 1e-3) << "the brush follows the pointer exactly";
    EXPECT_NEAR(brush.y, (at - Vec2(0, 200)).y, 1e-3);
}

TEST(Game7, ASpawnNeverTakesTheLastOfSeveralFreeSlots) {
    struct Case {
        std::vector<int> occupied;
        std::set<int> allowed;
    };
    // With slots 0, 1 and 2 free the last one is left out, so 0 or 1 may come; with 1 and 2 free
    // only 1 may. A single free slot is used even though it is also the last.
    for (const Case& c : {Case{{}, {0, 1}}, Case{{0}, {1}}, Case{{0, 1}, {2}}}) {
        std::set<int> seen;
        for (int seed = 1; seed <= 12; ++seed) {
            Worms w;
            w.world.runtime.random.Seed(static_cast<uint64_t>(seed));
            // Occupied slots are filled before the game begins, so the first spawn already finds
            // them taken.
            for (int slot : c.occupied) w.Place(slot, 3);
            w.game->maxTime = 100;
            w.game->BeginGame();
            int spawned = -1;
            for (int frame = 0; frame < 200 && spawned < 0; ++frame) {
                w.world.Step();
                // Looks for a worm in a slot the test did not fill itself, which marks it as
                // spawned by the game.
                for (int s = 0; s < 3; ++s)
                    if (w.game->gameObjWorm[s] &&
                        std::find(c.occupied.begin(), c.occupied.end(), s) == c.occupied.end())
                        spawned = s;
            }
            ASSERT_GE(spawned, 0) << "a worm comes within 2 s";
            EXPECT_TRUE(c.allowed.count(spawned)) << spawned;
            const int hp = w.game->WormHP[spawned];
            EXPECT_TRUE(hp == 3 || hp == 4) << hp;
            SceneObject* worm = w.game->gameObjWorm[spawned].Get();
            EXPECT_EQ(worm->transform.Parent(), &w.world.Find("spawn" + std::to_string(spawned))->transform);
            seen.insert(spawned);
        }
        // Equality checks both directions: no forbidden slot appeared, and over the twelve fixed
        // seeds no allowed slot was missed.
        EXPECT_EQ(seen, c.allowed) << "every allowed slot comes up";
    }
}

TEST(Game7, TheGameEndsAQuarterSecondPlusThirtyTicksAfterBeginningAndClearsTheWorms) {
    struct Case {
        int score;
        bool good;
    };
    // 80 is the lowest good score. 78 is one worm less, at two points a worm, and gives the bad
    // result.
    for (const Case& c : {Case{80, true}, Case{78, false}}) {
        Worms w;
        EXPECT_EQ(w.Label("clock"), "00:30");
        w.game->BeginGame();
        w.game->BeginGame(); // a second countdown on the same clock
        Game7Event::score = c.score;
        // Each countdown first ticks at 0.25 + 1 = 1.25 s, just before this point, so the clock
        // has gone from 30 to 28.
        w.world.StepSeconds(1.27);
        EXPECT_EQ(w.Label("clock"), "00:28") << "two countdowns, two ticks a second";
        w.game->maxTime = 28;
        // 28 seconds at two ticks a second last 14 s from 1.25 s on, so the end is due at 15.25 s.
        // This check falls at 15.17 s and the next one at 15.37 s.
        w.world.StepSeconds(13.9);
        EXPECT_FALSE(w.game->Ended());
        // The button is held across the end, so the game itself has to hide the brush and clear
        // press without a release.
        w.world.PressPointer();
        w.world.StepSeconds(0.2);
        EXPECT_TRUE(w.game->Ended());
        EXPECT_EQ(w.Label("clock"), "00:00");
        EXPECT_FALSE(w.world.Find("brush")->ActiveSelf());
        EXPECT_FALSE(Game7Event::press);
        EXPECT_EQ(TitleEvent::stage, 3);
        EXPECT_EQ(w.Good(), c.good);
        EXPECT_EQ(w.Bad(), !c.good);
        w.world.StepSeconds(2);
        // Both countdowns run on the same clock, so the ending could be reached twice. The two
        // seconds before this count leave time for a second one to show.
        int ends = 0;
        for (const auto& line : w.world.LogLines()) ends += line == "End Game" ? 1 : 0;
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(w.world.runtime.audio.CountPlays("sounds/win.wav"), 1);
    }

    // One countdown alone: 0.25 s, then thirty ticks of a second.
    Worms w;
    w.game->BeginGame();
    // The single countdown ends at 30.25 s. The checks at 30.2 s and 30.3 s enclose that moment,
    // and the worm is placed between them so that it is still there when the game ends.
    w.world.StepSeconds(30.2);
    EXPECT_FALSE(w.game->Ended());
    w.Place(2, 3);
    w.world.StepSeconds(0.1);
    EXPECT_TRUE(w.game->Ended());
    // Brushing after the end changes nothing; the worms go a second later.
    w.game->DamageWorm(2);
    w.Stroke(2);
    EXPECT_EQ(w.game->WormHP[2], 3);
    EXPECT_EQ(Game7Event::score, 0);
    EXPECT_EQ(w.Foams(), 0);
    EXPECT_FALSE(w.world.Find("brush")->ActiveSelf());
    w.world.StepSeconds(1.3);
    // The loop covers the three slots, so worms the game spawned during the thirty seconds have to
    // be gone too, not just the one placed by hand.
    for (const auto& worm : w.game->gameObjWorm) EXPECT_FALSE(worm) << "cleared";
}

TEST(Game7, AnEmptyWormTemplateSkipsItsSpawnWithOneLine) {
    Worms w;
    // A list with a single null entry, so whichever template is drawn, it is index 0, the number
    // the log line names.
    w.game->EnemyObjectsPrefab = {nullptr};
    w.game->BeginGame();
    w.world.StepSeconds(2.1);
    EXPECT_TRUE(w.world.Logged("Game7Event: worm template 0 is empty; no worm this time"));
    for (const auto& worm : w.game->gameObjWorm) EXPECT_FALSE(worm);
    w.game->DamageWorm(1);
    // The scene has slots 0 to 2, so 7 lies outside the arrays and must be turned away before they
    // are read. Slot 1 is in range but holds no worm.
    w.game->DamageWorm(7);
    EXPECT_EQ(Game7Event::score, 0) << "a stroke on an empty or unknown slot does nothing";
}

} // namespace
} // namespace tq
