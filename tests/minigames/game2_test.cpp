/*
 * Covers the tooth game, in which each food belongs on one of two teeth: worth above 0 on the
 * healthy one, worth 0 or less on the bad one. Most tests call DropToTooth directly with a value
 * and a food object; one goes through pointer drags instead, and the last follows the drag icon.
 * Score and food are statics shared by both teeth, starting at 200 and 20. A right drop uses up a
 * food, hides it and fills a child picture, and a wrong one costs score. When the last food is
 * used, the score chooses the good or the bad event chain, which the tests read after more frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/drag_drop_tooth.h"
#include "minigames/game2_event.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_world.h"

namespace tq {
namespace {

// A healthy tooth on the left and a bad one on the right, each with two child pictures
// (the bad tooth has none), result chains that raise flags 1 (good) and 2 (bad), and
// foods at the bottom: an apple (10), a candy (0), a carrot carrying ScaleResize 0.3, and
// a bun that shows no picture.
constexpr const char* kTeeth = R"({ "objects": [
  { "id": "canvas", "components": [ { "class": "Canvas" } ] },
  { "id": "score", "components": [ { "class": "TextLabel", "id": "scoreLabel" } ] },
  { "id": "good", "components": [ { "class": "EventActivator", "id": "goodEv", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlBoolean", "intVar": 1, "boolVar": true } ] },
  { "id": "bad", "components": [ { "class": "EventActivator", "id": "badEv", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlBoolean", "intVar": 2, "boolVar": true } ] },
  { "id": "pic0", "parent": "canvas", "components": [ { "class": "RectLayout" }, { "class": "UiImage", "id": "pic0i" } ] },
  { "id": "pic1", "parent": "canvas", "components": [ { "class": "RectLayout" }, { "class": "UiImage", "id": "pic1i" } ] },
  { "id": "healthy", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [-300, 150], "sizeDelta": [300, 300] }, { "class": "SoundPlayer" },
      { "class": "Game2Event", "scoreText": "scoreLabel", "goodScoreEvent": "goodEv", "badScoreEvent": "badEv",
        "rightSound": "sounds/right.wav", "wrongSound": "sounds/wrong.wav", "winSound": "sounds/win.wav",
        "childPic": ["pic0i", "pic1i"], "resizeScale": 0.5 } ] },
  { "id": "decayed", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [300, 150], "sizeDelta": [300, 300] }, { "class": "SoundPlayer" },
      { "class": "Game2Event", "badTooth": true, "scoreText": "scoreLabel", "goodScoreEvent": "goodEv",
        "badScoreEvent": "badEv", "winSound": "sounds/win.wav", "childPic": [] } ] },
  { "id": "apple", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [-400, -250] }, { "class": "UiImage", "sprite": "art/food_apple.png" },
      { "class": "Button", "onDrag": [ { "target": "apple", "operation": "OnDragging" } ],
        "onEndDrag": [ { "target": "apple", "operation": "OnDropping" } ] },
      { "class": "DragableButton", "targetToDrop": ["healthy", "decayed"], "score": 10 } ] },
  { "id": "candy", "parent": "canvas", "components": [
      { "class": "RectLayout", "anchoredPosition": [-200, -250] }, { "class": "UiImage", "sprite": "art/food_candy.png" },
      { "class": "Button", "onDrag": [ { "target": "candy", "operation": "OnDragging" } ],
        "onEndDrag": [ { "target": "candy", "operation": "OnDropping" } ] },
      { "class": "DragableButton", "targetToDrop": ["healthy", "decayed"], "score": 0 } ] },
  { "id": "carrot", "parent": "canvas", "components": [
      { "class": "UiImage", "sprite": "art/food_carrot.png" }, { "class": "ScaleResize", "ResizeScale": 0.3 } ] },
  { "id": "bun", "parent": "canvas", "components": [ { "class": "UiImage" } ] },
  { "id": "glow", "parent": "canvas", "active": false, "components": [ { "class": "RectLayout" },
      { "class": "UiImage", "id": "glowImage" } ] },
  { "id": "icon", "components": [ { "class": "DragDropTooth", "draggingItemIcon": "glowImage" } ] }
] })";

// Both tooth pointers belong to world and are valid as long as it keeps those objects. The
// constructor runs one frame, after which the teeth have hidden their child pictures and the
// shared counts stand at their starting values.
struct Teeth {
    TestWorld world;
    Game2Event* healthy = nullptr;
    Game2Event* decayed = nullptr;

    Teeth() {
        world.Load(kTeeth);
        EXPECT_EQ(world.LogText(), "");
        healthy = world.Find("healthy")->GetComponent<Game2Event>();
        decayed = world.Find("decayed")->GetComponent<Game2Event>();
        world.Step();
    }
    SceneObject* O(const char* id) { return world.Find(id); }
    bool Good() const { return EventSetting::globalBoolean[1]; }
    bool Bad() const { return EventSetting::globalBoolean[2]; }
    std::string Score() { return O("score")->GetComponent<TextLabel>()->text; }
    Vec2 Size(const char* id) { return O(id)->GetComponent<RectLayout>()->sizeDelta; }
    // Compares whole lines, so a longer line that merely contains the text is not counted. Use it
    // where a message must appear an exact number of times; Logged only tells whether it appeared.
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : world.LogLines()) n += l == line ? 1 : 0;
        return n;
    }
};

TEST(Game2, AFoodIsRightOnTheToothWhereItBelongs) {
    struct Case {
        const char* tooth;
        const char* food;
        int value;
        bool right;
    };
    for (const Case& c :
         {Case{"healthy", "apple", 10, true}, Case{"healthy", "candy", 0, false}, Case{"decayed", "candy", 0, true},
          Case{"decayed", "candy", -5, true}, Case{"decayed", "apple", 10, false}}) {
        SCOPED_TRACE(std::string(c.tooth) + " " + std::to_string(c.value));
        // A new fixture for each case, so the expected numbers start from 200 and 20 every time
        // and no food is hidden by an earlier case.
        Teeth t;
        t.O(c.tooth)->GetComponent<Game2Event>()->DropToTooth(c.value, t.O(c.food));
        // Right and wrong drops touch different counts. A right one leaves the score at 200 and
        // lowers the foods to 19; a wrong one leaves the foods at 20 and lowers the score to 190.
        EXPECT_EQ(Game2Event::score, c.right ? 200 : 190);
        EXPECT_EQ(Game2Event::food, c.right ? 19 : 20);
        EXPECT_EQ(t.Score(), c.right ? "200" : "190");
        EXPECT_EQ(t.O(c.food)->ActiveSelf(), !c.right) << "a right food is hidden, a wrong one stays";
        EXPECT_TRUE(t.world.Logged(c.right ? "Right" : "Wrong"));
    }
}

TEST(Game2, WrongDropsCostTenDownToZeroAndThePassMarkIsAHundred) {
    struct Case {
        int startScore, wrongDrops, score;
        bool good;
    };
    // From 200, ten wrong drops leave 100, which still passes, and eleven leave 90, which does
    // not. From 5, the first wrong drop would give -5 but stops at 0, and further ones keep it
    // there.
    for (const Case& c :
         {Case{200, 10, 100, true}, Case{200, 11, 90, false}, Case{5, 1, 0, false}, Case{5, 3, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.startScore) + " less " + std::to_string(c.wrongDrops) + " drops");
        Teeth t;
        // These have to be set after the fixture is built, because a new fixture brings both
        // statics to their starting values.
        Game2Event::score = c.startScore;
        Game2Event::food = 1;
        // Wrong drops do not use up food, so the count stays at 1 through the whole loop, and the
        // game cannot end before the right drop that follows.
        for (int i = 0; i < c.wrongDrops; ++i) t.healthy->DropToTooth(0, t.O("candy"));
        t.healthy->DropToTooth(10, t.O("apple"));
        t.world.Step(2);
        EXPECT_EQ(Game2Event::score, c.score);
        EXPECT_EQ(t.Good(), c.good);
        EXPECT_EQ(t.Bad(), !c.good);
        EXPECT_EQ(TitleEvent::stage, 2);
        EXPECT_EQ(t.world.runtime.audio.CountPlays("sounds/win.wav"), 1);
    }
}

TEST(Game2, PlacedFoodsFillTheToothAtTheirSizeAndWrapAfterTheLastPicture) {
    // The healthy tooth has two child pictures. The three right drops below fill pic0, pic1 and
    // then pic0 again.
    Teeth t;
    EXPECT_FALSE(t.O("pic0")->ActiveSelf()) << "hidden on start";
    EXPECT_FALSE(t.O("pic1")->ActiveSelf());

    t.healthy->DropToTooth(10, t.O("carrot"));
    EXPECT_TRUE(t.O("pic0")->ActiveSelf());
    EXPECT_EQ(t.O("pic0")->GetComponent<UiImage>()->sprite->path, "art/food_carrot.png");
    // The picture is 128 wide at full size, so it shows at 128 * 0.3 = 38.4 here; the apple
    // further down uses the tooth's factor and gets 128 * 0.5 = 64.
    EXPECT_NEAR(t.Size("pic0").x, 128 * 0.3f, 1e-3) << "the food's own ScaleResize wins over the tooth's 0.5";
    EXPECT_TRUE(t.world.Logged("0.3"));

    t.healthy->DropToTooth(10, t.O("apple"));
    EXPECT_NEAR(t.Size("pic1").x, 64, 1e-3) << "no ScaleResize: the tooth's own size factor";
    EXPECT_TRUE(t.world.Logged("0.5"));

    // Its own right drop has hidden the apple, so it is switched on again before it serves as the
    // third food.
    t.O("apple")->SetActive(true);
    t.healthy->DropToTooth(10, t.O("apple"));
    EXPECT_EQ(t.O("pic0")->GetComponent<UiImage>()->sprite->path, "art/food_apple.png")
        << "the third replaces the first";
    EXPECT_EQ(Game2Event::food, 17);
}

TEST(Game2, TheStageEndsOnceWhateverDropsComeAfterTheLastFood) {
    Teeth t;
    // With one food left, the next right drop ends the stage without nineteen others before it.
    Game2Event::food = 1;
    t.healthy->DropToTooth(10, t.O("apple"));
    t.world.Step(2);
    EXPECT_TRUE(t.Good());

    // Late drops still count and sound, on either tooth, but nothing ends again.
    for (int i = 0; i < 12; ++i) t.decayed->DropToTooth(10, t.O("candy"));
    t.O("candy")->SetActive(true);
    t.decayed->DropToTooth(0, t.O("candy"));
    t.world.Step(2);
    // Twelve apples' worth dropped on the bad tooth are wrong there: 200 - 12 * 10 = 80. The value
    // passed in decides this and not the object, which is the candy throughout.
    EXPECT_EQ(Game2Event::score, 80);
    // The end left the count at 0, and the one right drop afterwards takes it to -1. The end must
    // therefore be remembered apart from the count.
    EXPECT_EQ(Game2Event::food, -1);
    EXPECT_FALSE(t.Bad()) << "the score fell below the pass mark after the end";
    EXPECT_EQ(t.Count("End Game"), 1);
    EXPECT_EQ(t.world.runtime.audio.CountPlays("sounds/win.wav"), 1);

    // A new run starts both counts afresh.
    t.healthy->ResetScore();
    // The reset is asked of one tooth but restores the numbers for both, since they are shared.
    EXPECT_EQ(Game2Event::score, 200);
    EXPECT_EQ(Game2Event::food, 20);
}

TEST(Game2, AToothWithoutPicturesOrAFoodWithoutOneStillCountsTheDrop) {
    Teeth t;
    // This tooth has an empty picture list. There is nothing to fill, but the drop is still
    // judged, uses up a food and hides the candy.
    t.decayed->DropToTooth(0, t.O("candy"));
    EXPECT_TRUE(t.world.Logged("Game2Event: 'decayed' has no child pictures to fill"));
    EXPECT_FALSE(t.O("candy")->ActiveSelf());
    t.healthy->DropToTooth(10, t.O("bun"));
    EXPECT_TRUE(t.world.Logged("Game2Event: the dropped food shows no picture"));
    // The bun has an image component without a sprite, so the tooth's next picture stays hidden
    // and does not come up empty.
    EXPECT_FALSE(t.O("pic0")->ActiveSelf());
    t.healthy->DropToTooth(10, nullptr);
    // Three right drops from 20: no pictures on the tooth, no sprite on the food, and no food
    // object at all. Each still counts, so null is a valid second argument.
    EXPECT_EQ(Game2Event::food, 17);
}

TEST(Game2, DraggedFoodsReachTheToothTheyAreLetGoOverAndSpringBackWhenWrong) {
    Teeth t;
    // The teeth are 300 wide with middles at -300 and 300, so they cover -450 to -150 and 150 to
    // 450 and do not overlap. Both are targets of both foods, and the release point alone settles
    // which one judges the drop.
    uitest::Drag(t.world, uitest::MiddleOf(t.world, "candy"), uitest::MiddleOf(t.world, "healthy"));
    EXPECT_EQ(Game2Event::score, 190);
    EXPECT_TRUE(t.O("candy")->ActiveSelf());
    EXPECT_EQ(t.O("candy")->GetComponent<RectLayout>()->AnchoredPosition(), Vec2(-200, -250));
    // The middle is read again for this drag. It is a valid place to pick the candy up because the
    // wrong drop left it active and sent it back to its start.
    uitest::Drag(t.world, uitest::MiddleOf(t.world, "candy"), uitest::MiddleOf(t.world, "decayed"));
    EXPECT_FALSE(t.O("candy")->ActiveSelf());
    uitest::Drag(t.world, uitest::MiddleOf(t.world, "apple"), uitest::MiddleOf(t.world, "healthy"));
    EXPECT_FALSE(t.O("apple")->ActiveSelf());
    EXPECT_EQ(Game2Event::food, 18);
    EXPECT_EQ(t.world.runtime.audio.CountPlays("sounds/right.wav"), 1) << "the bad tooth has no right sound";
}

TEST(Game2, TheDragIconFollowsThePointerFromPickUpToRelease) {
    Teeth t;
    auto* icon = t.O("icon")->GetComponent<DragDropTooth>();
    t.world.MovePointer({300, 200});
    t.world.PressPointer();
    t.world.Step();
    // The pointer is already held down when the item is picked up, because a release is what ends
    // the drag and hides the icon.
    icon->PickupItem(7);
    t.world.MovePointer({420, 260});
    t.world.Step(2);
    EXPECT_TRUE(t.O("glow")->ActiveSelf());
    const Vec3 at = t.O("glow")->transform.Position();
    EXPECT_NEAR(at.x, 420, 1e-3);
    // The icon rides 0.55 below the pointer, at 259.45 for a pointer at 260, the same offset that
    // a dragged food has.
    EXPECT_NEAR(at.y, 260 - 0.55f, 1e-3);
    t.world.ReleasePointer();
    t.world.Step();
    EXPECT_FALSE(t.O("glow")->ActiveSelf());
}

} // namespace
} // namespace tq
