/*
 * Drives pointer drags through a small canvas scene and checks what a food does when it is let go
 * over a mouth or away from one. The fixture writes the animator file, loads the scene and runs
 * one frame. The tests then press, move and release the pointer; the food's Button passes this on
 * through onDrag and onEndDrag, and the mouths in the food's target list receive its worth. Each
 * mouth keeps its own food count, while the score is a static shared by both. Results are read
 * back from the scene objects, the recorded sounds and the figure's animator state.
 */
#include <gtest/gtest.h>

#include <string>

#include "minigames/dragable_button.h"
#include "minigames/game1_event.h"
#include "platform/anim/animator.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

using uitest::Drag;
using uitest::TempContent;

// Two mouths on top of each other at the right, each with its own count, a figure that
// reacts, and two foods at the bottom left: an apple worth 10 fed to the first mouth
// and a candy worth 0 fed to both.
constexpr const char* kFeeding = R"({ "objects": [
  { "id": "canvas", "components": [ { "class": "Canvas" } ] },
  { "id": "figure", "parent": "canvas", "components": [ { "class": "Animator", "controller": "anim/figure.json" } ] },
  { "id": "score", "components": [ { "class": "TextLabel" } ] },
  { "id": "left", "components": [ { "class": "TextLabel" } ] },
  { "id": "mouth", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [300, 100], "sizeDelta": [300, 200] }, { "class": "UiImage" },
      { "class": "SoundPlayer" },
      { "class": "Game1Event", "food": 5, "scoreText": "score", "foodText": "left", "character": ["figure", null],
        "rightSound": "sounds/right.wav", "wrongSound": "sounds/wrong.wav" } ] },
  { "id": "mouth2", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [320, 100], "sizeDelta": [300, 200] },
      { "class": "SoundPlayer" },
      { "class": "Game1Event", "food": 5, "scoreText": "score", "foodText": "left", "character": ["figure", null] } ] },
  { "id": "apple", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [-400, -250], "sizeDelta": [100, 100] }, { "class": "UiImage" },
      { "class": "Button", "onDrag": [ { "target": "apple", "operation": "OnDragging" } ],
        "onEndDrag": [ { "target": "apple", "operation": "OnDropping" } ] },
      { "class": "DragableButton", "targetToDrop": ["mouth"], "score": 10 } ] },
  { "id": "candy", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [-250, -250], "sizeDelta": [100, 100] }, { "class": "UiImage" },
      { "class": "Button", "onDrag": [ { "target": "candy", "operation": "OnDragging" } ],
        "onEndDrag": [ { "target": "candy", "operation": "OnDropping" } ] },
      { "class": "DragableButton", "targetToDrop": ["mouth", "mouth2"], "score": 0 } ] }
] })";

// Keep content declared above world: members are built in that order, and world takes its root
// path from content. Destruction runs the other way round, so content outlives the world that uses
// it.
struct Feeding {
    TempContent content{"feeding"};
    TestWorld world{content.Root()};

    Feeding() {
        // The figure's Animator names this file, so it is written before the scene is loaded. Both
        // transitions start from Any, so a reaction can be entered whatever state the figure is
        // in.
        content.Write("anim/figure.json", R"({
          "parameters": [ { "name": "good", "type": "Trigger" }, { "name": "bad", "type": "Trigger" } ],
          "defaultState": "Idle", "states": [ { "name": "Idle" }, { "name": "Good" }, { "name": "Bad" } ],
          "transitions": [ { "from": "Any", "to": "Good", "conditions": [ { "parameter": "good", "mode": "If" } ] },
                           { "from": "Any", "to": "Bad", "conditions": [ { "parameter": "bad", "mode": "If" } ] } ] })");
        world.Load(kFeeding);
        // An empty log means the scene loaded without a complaint, so a later failure points at
        // behaviour and not at a mistyped id or field in the scene text.
        EXPECT_EQ(world.LogText(), "");
        world.Step();
    }
    // Gives a point in the pointer's coordinates, fit for MovePointer and Drag. Anchored gives the
    // layout's own numbers, which compare directly with the scene text; the two are not
    // interchangeable.
    Vec2 Middle(const char* id) { return uitest::MiddleOf(world, id); }
    Vec2 Anchored(const char* id) { return world.Find(id)->GetComponent<RectLayout>()->AnchoredPosition(); }
    int Food(const char* id) { return world.Find(id)->GetComponent<Game1Event>()->food; }
    std::string Reaction() { return world.Find("figure")->GetComponent<Animator>()->CurrentStateName(); }
};

TEST(Feeding, ADraggedFoodFollowsThePointerAndIsEatenWhenLetGoOverTheMouth) {
    Feeding f;
    const Vec2 from = f.Middle("apple");
    const Vec2 to = f.Middle("mouth");
    f.world.MovePointer(from);
    f.world.PressPointer();
    // The press, the move and the release each get a frame of their own. Without the stop halfway
    // there would be no held position to measure.
    f.world.Step();
    f.world.MovePointer((from + to) * 0.5f);
    f.world.Step();
    const Vec3 held = f.world.Find("apple")->transform.Position();
    EXPECT_NEAR(held.x, (from.x + to.x) * 0.5f, 1e-3);
    EXPECT_NEAR(held.y, (from.y + to.y) * 0.5f - 0.55f, 1e-3) << "rides a little below the pointer";
    f.world.MovePointer(to);
    f.world.Step();
    f.world.ReleasePointer();
    f.world.Step();

    EXPECT_EQ(Game1Event::score, 10);
    EXPECT_EQ(f.Food("mouth"), 4);
    // The release point is over this mouth too: it reaches 150 to either side of 320, so from 170
    // to 470, and the drop lands at 300. Its count stays at 5 because being under the food is not
    // enough; the target list has to name it.
    EXPECT_EQ(f.Food("mouth2"), 5) << "not listed as the apple's target";
    EXPECT_FALSE(f.world.Find("apple")->ActiveSelf()) << "fed once, then gone";
    EXPECT_EQ(f.Anchored("apple"), Vec2(-400, -250)) << "and back at its start for all that";
    EXPECT_EQ(f.world.runtime.audio.CountPlays("sounds/right.wav"), 1);
    EXPECT_EQ(f.Reaction(), "Good");
}

TEST(Feeding, AFoodLetGoAwayFromEveryMouthGoesBackAndCanBeDraggedAgain) {
    Feeding f;
    Drag(f.world, f.Middle("candy"), {100, 650});
    EXPECT_TRUE(f.world.Find("candy")->ActiveSelf());
    EXPECT_EQ(f.Anchored("candy"), Vec2(-250, -250));
    EXPECT_EQ(f.Food("mouth"), 5);
    EXPECT_EQ(f.Food("mouth2"), 5);
    // A miss leaves no trace in the game: neither sound is played and neither trigger is set, so
    // the figure is still in its default state.
    EXPECT_TRUE(f.world.runtime.audio.Recorded().empty());
    EXPECT_EQ(f.Reaction(), "Idle");

    // Over the two mouths at once it feeds both; a food worth 0 is wrong for each.
    Drag(f.world, f.Middle("candy"), f.Middle("mouth"));
    // The second drag can start from the candy's middle because the miss left it active and back
    // at its start. One release then takes one food from each listed mouth, 5 to 4 in both.
    EXPECT_EQ(f.Food("mouth"), 4);
    EXPECT_EQ(f.Food("mouth2"), 4);
    // Two feedings worth 0 add nothing, so the score alone could not show that the drop arrived;
    // the counts and the sound do that.
    EXPECT_EQ(Game1Event::score, 0);
    EXPECT_EQ(f.world.runtime.audio.CountPlays("sounds/wrong.wav"), 1) << "the second mouth has no sounds set";
    EXPECT_EQ(f.Reaction(), "Bad");
    EXPECT_FALSE(f.world.Find("candy")->ActiveSelf());
}

} // namespace
} // namespace tq
