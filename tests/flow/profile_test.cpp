/*
 * Checks the scores and profile values that the title and the games keep in static members. Each
 * test writes or reads those statics directly, then lets a title start or sends ResetScore, and
 * looks at which values went back to their defaults and which stayed. Because they belong to the
 * classes and not to objects, a value lasts beyond the component or world that changed it.
 */
#include <gtest/gtest.h>

#include "flow/title_event.h"
#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"
#include "minigames/game8_event.h"
#include "minigames/score_table.h"
#include "support/test_world.h"

namespace tq {
namespace {

TEST(Profile, AFreshProcessTotalsFourHundredAtStageZero) {
    TestWorld world;
    // 400 is 200 from game 2, 100 from game 6 and the fixed 100 of stage eight; the other games
    // start at 0.
    EXPECT_EQ(TotalScore(), 400);
    EXPECT_EQ(TitleEvent::stage, 0);
    EXPECT_EQ(TitleEvent::age, "5");
    EXPECT_EQ(TitleEvent::gender, 0);
    EXPECT_EQ(TitleEvent::playername, "");
    EXPECT_EQ(TitleEvent::PartnerType, 0);
    EXPECT_EQ(Game2Event::food, 20);
    EXPECT_FALSE(Game6Event::ready);
}

TEST(Profile, ReturningToTheTitleResetsTheRunButKeepsTheTypedProfile) {
    TestWorld world;
    // The run values are all set away from their defaults, so a reset that skips one of them can
    // be noticed.
    Game1Event::score = 60;
    Game2Event::score = 150;
    Game2Event::food = 3;
    Game3Event::score = 7;
    Game4Event::score = 8;
    Game5Event::score = 9;
    Game6Event::score = 40;
    Game6Event::ready = true;
    Game7Event::score = 11;
    Game7Event::press = true;
    Game8Event::press = 2;
    TitleEvent::stage = 5;
    TitleEvent::gender = 1;
    TitleEvent::age = "เจ็ด";
    TitleEvent::playername = "มานี";
    TitleEvent::partnername = "ครูใจดี";
    TitleEvent::PartnerType = 2;
    TitleEvent::isMobile = true;

    SceneObject& title = world.Create("title");
    // The flag is set before the step, so the title already has it when it starts. It differs from
    // the static isMobile, which was set to true above.
    title.AddComponent<TitleEvent>()->mobile = false;
    world.Step();

    EXPECT_EQ(TotalScore(), 400);
    EXPECT_EQ(Game2Event::food, 20);
    EXPECT_FALSE(Game6Event::ready);
    EXPECT_FALSE(Game7Event::press);
    EXPECT_EQ(Game8Event::press, 0);
    EXPECT_EQ(TitleEvent::stage, 0);
    EXPECT_EQ(TitleEvent::gender, 0);
    EXPECT_EQ(TitleEvent::age, "เจ็ด");
    EXPECT_EQ(TitleEvent::playername, "มานี");
    EXPECT_EQ(TitleEvent::partnername, "ครูใจดี");
    EXPECT_EQ(TitleEvent::PartnerType, 2);
    EXPECT_FALSE(TitleEvent::isMobile) << "taken from the title's own flag after the reset";
}

TEST(Profile, TotalScoreCountsStageEightAsAHundredAndWraps) {
    TestWorld world;
    Game1Event::score = 50;
    Game2Event::score = 180;
    Game6Event::score = 70;
    // The last 100 stands for stage eight, for which no score is set here.
    EXPECT_EQ(TotalScore(), 50 + 180 + 70 + 100);
    Game1Event::score = 2147483647;
    // The expected sum is formed in unsigned arithmetic, where overflow is defined, and then
    // converted: 2147483647 + 350 becomes -2147483299.
    EXPECT_EQ(TotalScore(), static_cast<int32_t>(2147483647u + 180u + 70u + 100u));
}

TEST(Profile, EachGameResetsOnlyItsOwnBlock) {
    TestWorld world;
    Game2Event::score = 1;
    Game2Event::food = 1;
    Game6Event::score = 1;
    Game6Event::ready = true;
    Game7Event::score = 1;
    Game7Event::press = true;
    Game8Event::press = 3;
    Game1Event::score = 5;

    SceneObject& o = world.Create("games");
    for (const char* op : {"ResetScore"}) {
        // All four components sit on one object, so a single message reaches each of them.
        // Game1Event is not added, which is why its 5 must survive.
        o.AddComponent<Game2Event>();
        o.AddComponent<Game6Event>();
        o.AddComponent<Game7Event>();
        o.AddComponent<Game8Event>();
        world.runtime.SendObjectMessage(o, op, MessageMode::ReceiverRequired);
    }
    EXPECT_EQ(Game2Event::score, 200);
    EXPECT_EQ(Game2Event::food, 20);
    EXPECT_EQ(Game6Event::score, 100);
    EXPECT_FALSE(Game6Event::ready);
    EXPECT_EQ(Game7Event::score, 0);
    EXPECT_FALSE(Game7Event::press);
    EXPECT_EQ(Game8Event::press, 0);
    EXPECT_EQ(Game1Event::score, 5) << "other games are untouched";
    EXPECT_EQ(o.GetComponent<Game2Event>()->GetScore(), 200);
}

} // namespace
} // namespace tq
