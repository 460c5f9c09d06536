// Time scale 0 holds every stage still: its clock, its routines' waits, its moving
// pictures, over many frames, and scale 1 lets them go on where they stood. The guide's
// typing alone runs on: a paused game can still be talked through.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/stage_children/stages257_gestures.h"
#include "events/event_setting.h"
#include "flow/title_event.h"
#include "platform/ui/text_label.h"
#include "support/child.h"

namespace tq {
namespace {

// Everything a child could see move but the guide's words and the hand that shows once
// they are typed out: each shown object's place and each shown text.
std::string Picture(Child& c) {
    std::ostringstream out;
    for (const auto& object : c.world.runtime.Objects()) {
        if (!object->ActiveInHierarchy() || object->name == "dlg.text" || object->name.str().starts_with("dlg.hand"))
            continue;
        const Vec3 at = object->transform.Position();
        out << object->name << ' ' << at.x << ',' << at.y << ',' << at.z;
        if (const TextLabel* label = object->GetComponent<TextLabel>()) out << " \"" << label->text << '"';
        out << '\n';
    }
    return out.str();
}

// The lines of `after` that `before` lacks: what moved.
std::string Moved(const std::string& before, const std::string& after) {
    std::istringstream in(after);
    std::string line, moved;
    while (std::getline(in, line))
        if (before.find(line + '\n') == std::string::npos) moved += line + '\n';
    return moved;
}

void ExpectHeldStill(Child& c, double seconds, const char* when, bool resumes) {
    SCOPED_TRACE(when);
    // Whether anything moves here by itself at all (some moments just wait for a press).
    const std::string earlier = Picture(c);
    c.world.StepSeconds(0.5);
    c.world.runtime.SetTimeScale(0);
    const std::string before = Picture(c);
    const bool moving = before != earlier;
    const size_t lines = c.world.LogLines().size();
    const std::string words = c.Text("dlg.text");
    c.world.StepSeconds(seconds);
    if (c.Seen("dlg.text") && words.size() < 40) {
        EXPECT_GT(c.Text("dlg.text").size(), words.size()) << "the guide's words type on";
    }
    EXPECT_EQ(Moved(before, Picture(c)), "");
    EXPECT_EQ(c.world.LogLines().size(), lines) << c.world.LogText();
    c.world.runtime.SetTimeScale(1);
    c.world.StepSeconds(1.5);
    if (resumes && moving) {
        EXPECT_NE(Picture(c), before) << "time scale 1 lets the stage go on";
    }
}

struct HeldStage {
    const char* scene;
    int place; // in the run's stage sequence
};

TEST(TimeScale, ZeroHoldsEveryStagesClocksAndWaitsWhileTheGuideStillTypes) {
    for (const HeldStage stage :
         {HeldStage{"Game1", 1}, HeldStage{"Game2", 2}, HeldStage{"Game7", 3}, HeldStage{"Game4", 4},
          HeldStage{"Game5", 5}, HeldStage{"Game6", 6}, HeldStage{"Game3", 7}, HeldStage{"Game8", 8}}) {
        SCOPED_TRACE(stage.scene);
        Child c(1.0f / 30.0f);
        TitleEvent::stage = stage.place;
        EventSetting::globalInt[1] = stage.place - 1;
        ASSERT_TRUE(c.world.runtime.LoadSceneNow(stage.scene));
        c.world.StepSeconds(0.2);
        // The opening: the guide typing its words, or the first foods coming.
        ExpectHeldStill(c, 20, "at the opening", false);
        if (c.WaitFor("dlg.box", 3)) {
            ASSERT_TRUE(CloseGuide(c));
        }
        c.world.StepSeconds(2);
        ExpectHeldStill(c, 90, "at play", true);
    }
}

} // namespace
} // namespace tq
