#include <gtest/gtest.h>

#include <set>

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "events/player_activate_event.h"
#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text_label.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Plays the shipped tour the way a child would: a tap of "e" now and then, which reads
// on (completes a dialogue, then closes it) and, in front of the clinic, knocks.
struct TourPlayer {
    TestWorld world{TQ_CONTENT_DIR, 1.0f / 50};
    int frame = 0;

    void Frame(bool press) {
        if (press) world.PressKey("e");
        world.Step();
        if (press) world.ReleaseKey("e");
        ++frame;
    }
    // Taps every `every` frames until `done` holds or `limit` frames have passed.
    bool PlayUntil(const std::function<bool()>& done, int limit, int every = 25) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame(i % every == every - 1);
        }
        return done();
    }
};

std::vector<std::string> TraceLines(const TestWorld& world) {
    std::vector<std::string> traces;
    for (const std::string& line : world.LogLines()) traces.push_back(line.substr(0, line.find("; time scale")));
    return traces;
}

TEST(EventTour, PlaysToItsEndHeadlessAndASecondVisitTakesTheOtherBranch) {
    TourPlayer player;
    TestWorld& world = player.world;
    ASSERT_TRUE(world.runtime.LoadSceneNow("EventTour")) << world.LogText();
    Link<SceneObject> firstVisit(world.runtime.Find("Tour"));
    ASSERT_TRUE(firstVisit);

    // The tour's own chain ends with the kid facing the clinic and the hint showing.
    auto* sensor = world.runtime.FindObjectOfType<PlayerActivateEvent>();
    ASSERT_NE(sensor, nullptr);
    // Its condition step and its last step both trace.
    ASSERT_TRUE(player.PlayUntil([&] { return world.runtime.log.Count("tour; flag 21 = true; variable 20 = 1") == 2; },
                                 50 * 120))
        << world.LogText();
    EXPECT_FALSE(EventActivator::globalFreeze);
    player.Frame(false);
    EXPECT_TRUE(sensor->HintShown()) << "the kid faces the clinic";
    EXPECT_EQ(world.runtime.Time().timeScale, 1);

    // Knocking starts the clinic's chain, which ends by loading the tour again.
    ASSERT_TRUE(player.PlayUntil([&] { return !firstVisit; }, 50 * 60)) << world.LogText();
    std::vector<std::string> expected = {
        "tour; flag 21 = false; variable 20 = 0",
        "kid arrived",
        "star",
        "tooth",
        "germ near",
        "tour; flag 21 = true; variable 20 = 1",
        "gift; flag 21 = true",
        "tour; flag 21 = true; variable 20 = 1",
        "star",
        "clinic",
    };
    EXPECT_EQ(TraceLines(world), expected);

    // The second visit: the trophy and the gift are there from the start, and the chain
    // takes the second-visit dialogue.
    world.runtime.log.Clear();
    ASSERT_TRUE(player.PlayUntil([&] { return world.Logged("tour; flag 21 = true; variable 20 = 2"); }, 50 * 120))
        << world.LogText();
    std::vector<std::string> traces = TraceLines(world);
    ASSERT_GE(traces.size(), 3u) << world.LogText();
    std::multiset<std::string> atStart(traces.begin(), traces.begin() + 3);
    EXPECT_EQ(atStart,
              (std::multiset<std::string>{"tour; flag 21 = true; variable 20 = 1", "trophy", "gift; flag 21 = true"}));
    EXPECT_NE(world.Find("TourTrophy"), nullptr);
    EXPECT_TRUE(world.Find("Flowers")->ActiveSelf());
}

TEST(EventTour, OnATouchScreenATapOnThePromptKnocks) {
    TourPlayer player;
    TestWorld& world = player.world;
    ASSERT_TRUE(world.runtime.LoadSceneNow("EventTour"));
    SceneObject* prompt = world.Find("Prompt");
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(player.PlayUntil([&] { return prompt->ActiveInHierarchy(); }, 50 * 120)) << world.LogText();
    auto corners = prompt->GetComponent<RectLayout>()->ScreenCorners();
    world.MovePointer((corners[0] + corners[2]) * 0.5f);
    world.PressPointer();
    world.Step();
    world.ReleasePointer();
    world.Step();
    EXPECT_FALSE(prompt->ActiveSelf()) << "the clinic's chain hides the prompt";
    EXPECT_TRUE(world.Find("PicDentist")->ActiveSelf()) << "and the dentist speaks";
}

TEST(EventTour, EveryDialogueFitsItsTextArea) {
    TestWorld world;
    ASSERT_TRUE(world.runtime.LoadSceneNow("EventTour"));
    world.Step();
    int dialogues = 0;
    for (const auto& object : world.runtime.Objects())
        for (EventSetting* step : object->GetComponents<EventSetting>()) {
            if (step->type != ParametersType::Dialogue) continue;
            ASSERT_TRUE(step->showText) << step->message;
            ++dialogues;
            TextLabel& label = *step->showText;
            Vec2 room = label.Object().GetComponent<RectLayout>()->Size();
            auto block = LayoutUiText(step->message, label.StyleAt(1), room.x);
            ASSERT_NE(block, nullptr);
            EXPECT_LE(block->size.y, room.y) << step->message;
            EXPECT_GE(label.fontSize, 36) << "large enough for a young reader";
        }
    EXPECT_GE(dialogues, 10);
}

} // namespace
} // namespace tq
