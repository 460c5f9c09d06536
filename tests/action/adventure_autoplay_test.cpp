#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "events/event_activator.h"
#include "platform/ui/ui_image.h"
#include "support/child.h"

namespace tq {
namespace {

// The child plays the adventure: walks to the guide, reads the guide's words, then
// hunts the germs down and brushes them away, first with the keys and then with the
// on-screen stick and brush button held at once, until the mouth is clean.
struct AdventureChild : Child {
    int stickFinger = 1, brushFinger = 2;
    bool stickDown = false, brushDown = false;

    SceneObject* NearestGerm(Vec3 from) {
        SceneObject* best = nullptr;
        for (const auto& o : world.runtime.Objects())
            if (o->name == "Germ" && o->ActiveInHierarchy() &&
                (!best || Distance(o->transform.Position(), from) < Distance(best->transform.Position(), from)))
                best = o.get();
        return best;
    }
    int GermsLeft() {
        int n = 0;
        for (const auto& o : world.runtime.Objects()) n += o->name == "Germ" && o->ActiveInHierarchy();
        return n;
    }
    // The way to go in the camera's frame: x to the right, y away from the camera.
    Vec2 Heading(Vec3 to) {
        Vec3 at = world.Find("Player")->transform.Position();
        Vec3 f = world.Find("Main Camera")->transform.Forward();
        Vec3 fwd = Normalize(Vec3(f.x, 0, f.z));
        Vec3 right(fwd.z, 0, -fwd.x);
        Vec3 d = to - at;
        return {glm::dot(d, right), glm::dot(d, fwd)};
    }
    void SteerKeys(Vec2 h) {
        float n = glm::length(h);
        auto hold = [&](const char* key, bool on) { on ? world.PressKey(key) : world.ReleaseKey(key); };
        hold("right", n > 0 && h.x / n > 0.38f);
        hold("left", n > 0 && h.x / n < -0.38f);
        hold("up", n > 0 && h.y / n > 0.38f);
        hold("down", n > 0 && h.y / n < -0.38f);
    }
    void SteerStick(Vec2 h) {
        Vec2 centre = Middle("TouchStick");
        Vec2 at = centre + (glm::length(h) > 0 ? h / glm::length(h) : Vec2(0)) * 70.0f;
        world.runtime.input.SetFinger(stickFinger, at, true);
        stickDown = true;
    }
    void Brush(bool on, bool touch) {
        if (!touch) {
            on ? world.PressKey("left ctrl") : world.ReleaseKey("left ctrl");
            return;
        }
        if (on == brushDown) return;
        world.runtime.input.SetFinger(brushFinger, Middle("TouchBrush"), on);
        brushDown = on;
    }
    void LetGo() {
        SteerKeys(Vec2(0));
        Brush(false, false);
        Brush(false, true);
        if (stickDown) world.runtime.input.SetFinger(stickFinger, Middle("TouchStick"), false);
        stickDown = false;
    }
    // Closes the guide's words the way a child does: a press, then another.
    bool ReadDialogue(bool touch) {
        LetGo();
        for (int i = 0; i < 20 && Seen("dlg.box"); ++i) {
            if (touch) TapAt(Vec2(640, 420));
            else Key("return");
            world.Step(20);
        }
        return !Seen("dlg.box");
    }
};

TEST(AdventureAutoplay, TheChildBrushesEveryGermAwayWithKeysAndTouch) {
    AdventureChild child;
    ASSERT_TRUE(child.world.runtime.LoadSceneNow("Adventure"));
    child.world.Step(30);
    ASSERT_NE(child.Seen("Player"), nullptr);
    EXPECT_EQ(child.Seen("TouchStick")->GetComponent<UiImage>()->enabled, false) << "hidden until a touch";

    // To the guide: its words freeze the player until they are closed.
    child.world.PressKey("up");
    ASSERT_TRUE(child.WaitFor("dlg.box", 10));
    child.world.ReleaseKey("up");
    EXPECT_TRUE(EventActivator::globalFreeze);
    ASSERT_TRUE(child.ReadDialogue(false));
    child.world.Step(5);
    EXPECT_FALSE(EventActivator::globalFreeze);

    int brushed = 0;
    bool won = child.WaitUntil(
        [&] {
            if (child.Seen("dlg.box")) child.ReadDialogue(brushed >= 2);
            if (child.Seen("WinPanel")) return true;
            SceneObject* player = child.Seen("Player");
            if (!player) return false;
            SceneObject* germ = child.NearestGerm(player->transform.Position());
            if (!germ) return false;
            brushed = 4 - child.GermsLeft();
            const bool touch = brushed >= 2; // the last germs by touch
            Vec2 h = child.Heading(germ->transform.Position());
            const bool close = glm::length(h) < 2.3f;
            if (touch) child.SteerStick(close ? Vec2(0) : h);
            else child.SteerKeys(close ? Vec2(0) : h);
            child.Brush(close, touch);
            if (!close) child.Brush(false, touch);
            return false;
        },
        150);
    child.LetGo();
    ASSERT_TRUE(won) << "germs left: " << (child.NearestGerm(Vec3(0)) ? "some" : "none");
    ASSERT_NE(child.Seen("Player"), nullptr) << "the child is still standing";
    EXPECT_EQ(child.Seen("TouchStick")->GetComponent<UiImage>()->enabled, true) << "shown after a touch";

    // The way back.
    child.world.Step(30);
    child.Tap("win.back");
    EXPECT_TRUE(child.WaitForScene("Ending", 5));
}

} // namespace
} // namespace tq
