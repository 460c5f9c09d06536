// What a child sees at a tablet's, an old monitor's and a wide screen's shape: the
// ending's buttons stand apart, and while the guide speaks her box, picture, name tag and
// pointing hand leave in sight the things she speaks of and the score; the result panel's buttons stand
// on plain ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "events/event_activator.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_image.h"
#include "support/child.h"
#include "support/screen_box.h"

namespace tq {
namespace {

const std::pair<int, int> kScreens[] = {{1280, 720}, {800, 600}, {2560, 1080}};
// Layouts do not depend on the frame rate; a slower one keeps the long waits cheap.
constexpr float kFrame = 1.0f / 30;

using Box = test::ScreenBounds;

Box BoxOf(Child& c, const std::string& name) {
    SceneObject* o = c.world.Find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o || !o->GetComponent<RectLayout>()) return {0, 0, 0, 0};
    return test::ScreenBoxOf(*o->GetComponent<RectLayout>());
}

// The clear room between two rectangles: negative when they overlap.
float Gap(const Box& a, const Box& b) {
    const float dx = std::max(a.left - b.right, b.left - a.right);
    const float dy = std::max(a.bottom - b.top, b.bottom - a.top);
    return std::max(dx, dy);
}

// A button and its own caption tag belong together.
bool Owns(const std::string& button, const std::string& piece) {
    std::string b = button;
    std::transform(b.begin(), b.begin() + 1, b.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return piece.rfind(b + ".", 0) == 0;
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

TEST(ScreenLayout, TheEndingsButtonsAndTagsStandApartOnEveryScreen) {
    const std::vector<std::string> pieces = {
        "BoardButton", "boardButton.caption", "adventureButton", "adventureButton.caption", "cheer", "summaryCard"};
    for (const auto& [w, h] : kScreens) {
        Child c;
        c.world.runtime.screen = {w, h};
        ASSERT_TRUE(c.world.runtime.LoadSceneNow("Ending"));
        c.world.StepSeconds(1.5);
        const float scale = std::min(static_cast<float>(w) / 1280, static_cast<float>(h) / 720);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Box a = BoxOf(c, pieces[i]);
            EXPECT_GE(a.left, 0) << pieces[i] << " at " << Size(w, h);
            EXPECT_LE(a.right, static_cast<float>(w)) << pieces[i] << " at " << Size(w, h);
            EXPECT_GE(a.bottom, 0) << pieces[i] << " at " << Size(w, h);
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                if (Owns(pieces[i], pieces[j])) continue;
                EXPECT_GE(Gap(a, BoxOf(c, pieces[j])), 16 * scale)
                    << pieces[i] << " and " << pieces[j] << " at " << Size(w, h);
            }
        }
        if (w == 1280) {
            for (const char* button : {"BoardButton", "adventureButton", "againButton"}) {
                const Box b = BoxOf(c, button);
                EXPECT_GE(std::min(b.right - b.left, b.top - b.bottom), 48) << button;
            }
        }
    }
}

struct Speech {
    const char* scene;
    std::vector<std::string> inSight; // what she speaks of, or the groups holding it
};

// The shown objects among `names` and, for groups, their shown children with a rectangle.
std::vector<std::string> Shown(Child& c, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        SceneObject* o = c.Seen(name);
        if (!o) continue;
        if (o->GetComponent<RectLayout>() && o->GetComponent<RectLayout>()->sizeDelta.x > 0) {
            out.push_back(name);
            continue;
        }
        for (Transform* child : o->transform.Children())
            if (child->Object().ActiveInHierarchy() && child->Object().GetComponent<RectLayout>())
                out.push_back(child->Object().name);
    }
    return out;
}

TEST(ScreenLayout, TheGuidesWordsLeaveWhatSheSpeaksOfInSight) {
    const std::vector<Speech> speeches = {
        {"Game8",
         {"tool.toothbrush", "tool.floss", "tool.fluoride", "tool.toothbrush.caption", "tool.floss.caption",
          "tool.fluoride.caption", "stain0", "stain3"}},
        {"Game3", {"choice0", "choice1", "choice2", "choice3", "glass", "scoreBox"}},
        {"Game2", {"foods", "tooth.healthy.picture", "tooth.bad.picture", "scoreBox"}},
        {"Game5", {"page0.picture0", "page0.picture4", "page0.shadow0.card", "page0.shadow4.card", "scoreBox"}},
        {"Game6", {"board1.c0", "board1.c2", "board1.c3", "board1.c5", "scoreBox"}},
        {"Game4", {"count1.left", "count1.right", "count1.box", "scoreBox"}},
        {"Game7", {"spawn0", "spawn5", "scoreBox"}},
    };
    for (const Speech& speech : speeches) {
        for (const auto& [w, h] : kScreens) {
            Child c(kFrame);
            c.world.runtime.screen = {w, h};
            ASSERT_TRUE(c.world.runtime.LoadSceneNow(speech.scene));
            ASSERT_TRUE(c.WaitFor("dlg.box", 3)) << speech.scene;
            c.world.StepSeconds(0.5);
            const std::vector<std::string> guide = Shown(c, {"dlg.box", "dlg.name", "dlg.guide.glad", "dlg.guide.sad"});
            const std::vector<std::string> things = Shown(c, speech.inSight);
            ASSERT_GE(things.size(), speech.inSight.size()) << speech.scene << ": not all shown";
            for (const std::string& piece : guide)
                for (const std::string& thing : things)
                    EXPECT_GE(Gap(BoxOf(c, piece), BoxOf(c, thing)), 0)
                        << speech.scene << " at " << Size(w, h) << ": " << piece << " covers " << thing;
            // Once her words are out, the hand that points at the arrow is on the screen too.
            ASSERT_TRUE(c.WaitFor("dlg.hand", 10)) << speech.scene;
            const Box hand = BoxOf(c, "dlg.hand");
            EXPECT_TRUE(hand.left >= 0 && hand.bottom >= 0 && hand.right <= static_cast<float>(w) &&
                        hand.top <= static_cast<float>(h))
                << speech.scene << " at " << Size(w, h);
            for (const std::string& thing : things)
                EXPECT_GE(Gap(hand, BoxOf(c, thing)), 0)
                    << speech.scene << " at " << Size(w, h) << ": hand covers " << thing;
        }
    }
}

// Whatever the stage leaves on screen under the result panel's buttons: pictures that are
// not the panel's own, nor full-screen backgrounds.
TEST(ScreenLayout, TheResultPanelsButtonsStandOnPlainGround) {
    const std::pair<const char*, const char*> stages[] = {
        {"Game1", "goodEnd"}, {"Game2", "goodEnd"}, {"Game3", "goodEnd"}, {"Game4", "end"},
        {"Game5", "goodEnd"}, {"Game6", "goodEnd"}, {"Game7", "goodEnd"}, {"Game8", "goodEnd"}};
    const std::vector<std::string> buttons = {"againButton", "againButton.caption", "mapButton", "mapButton.caption"};
    for (const auto& [scene, ending] : stages) {
        Child c(kFrame);
        ASSERT_TRUE(c.world.runtime.LoadSceneNow(scene));
        // The opening plays out (the guide's words closed), then the stage ends.
        const auto closing = [&](const char* until) {
            return c.WaitUntil(
                [&] {
                    if (c.Seen("dlg.box")) c.CloseGuide(1);
                    return until && c.Seen(until) != nullptr;
                },
                until ? 12 : 8);
        };
        closing(nullptr);
        c.world.Find(ending)->GetComponent<EventActivator>()->ActivateEvent();
        ASSERT_TRUE(closing("resultButtons")) << scene;
        c.world.StepSeconds(0.5);
        const Transform& result = c.world.Find("result")->transform;
        for (UiImage* image : c.world.runtime.FindObjectsOfType<UiImage>()) {
            SceneObject& o = image->Object();
            if (!image->sprite || o.transform.IsChildOf(result) || !o.GetComponent<RectLayout>()) continue;
            const Box b = BoxOf(c, o.name);
            if (b.right - b.left > 1000 && b.top - b.bottom > 600) continue;
            for (const std::string& button : buttons)
                EXPECT_GE(Gap(BoxOf(c, button), b), 0) << scene << ": " << button << " stands on " << o.name;
        }
    }
}

} // namespace
} // namespace tq
