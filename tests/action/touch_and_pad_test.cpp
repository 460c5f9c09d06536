#include <gtest/gtest.h>

#include "action/player_controller.h"
#include "action/status.h"
#include "platform/ui/ui_image.h"
#include "support/child.h"

namespace tq {
namespace {

// The adventure's on-screen controls and a game pad, played as a child's fingers and
// thumbs would, with the player's reactions read off the scene.
struct PlayScene : Child {
    SceneObject* player = nullptr;
    void Open() {
        ASSERT_TRUE(world.runtime.LoadSceneNow("Adventure"));
        world.Step(10);
        player = world.Find("Player");
        // Out of the guide's way, so nothing freezes the child.
        world.Find("GuideTalk")->SetActive(false);
    }
    Vec3 At() const { return player->transform.Position(); }
    int Swings() {
        int n = 0;
        for (const auto& o : world.runtime.Objects()) n += o->name == "AdvBrushSwing";
        return n;
    }
};

TEST(TouchControls, TheStickOwnsItsFingerAndTheBrushWorksAtTheSameTime) {
    PlayScene p;
    p.Open();
    InputState& in = p.world.runtime.input;
    EXPECT_FALSE(p.world.Find("TouchStick")->GetComponent<UiImage>()->enabled);
    // A thumb on the stick, pushed up: the child walks and never attacks.
    Vec2 stick = p.Middle("TouchStick");
    Vec3 start = p.At();
    in.SetFinger(7, stick, true);
    p.world.Step();
    in.SetFinger(7, stick + Vec2(0, 80), true);
    p.world.StepSeconds(1);
    EXPECT_GT(p.At().z - start.z, 2) << "walked away from the camera";
    EXPECT_EQ(p.Swings(), 0) << "a finger on the stick is not Fire1";
    EXPECT_FALSE(in.GetButton("Fire1"));
    EXPECT_TRUE(p.world.Find("TouchStick")->GetComponent<UiImage>()->enabled) << "shown once touched";
    // A second finger on the brush while the first steers.
    Vec3 before = p.At();
    in.SetFinger(8, p.Middle("TouchBrush"), true);
    p.world.Step(20);
    EXPECT_GE(p.Swings() + (p.player->GetComponent<PlayerController>()->onAttack ? 1 : 0), 1);
    in.SetFinger(8, p.Middle("TouchBrush"), false);
    p.world.StepSeconds(1);
    EXPECT_GT(p.At().z, before.z) << "still steering after the swing";
    // Lifting the thumb stops the walk; a tap on open ground is a pointer press as before.
    in.SetFinger(7, stick + Vec2(0, 80), false);
    p.world.StepSeconds(0.5);
    EXPECT_EQ(in.StickValue(), Vec2(0));
    in.SetFinger(9, Vec2(640, 400), true);
    p.world.Step();
    EXPECT_TRUE(in.GetPrimaryButton());
    in.SetFinger(9, Vec2(640, 400), false);
    p.world.Step();
    EXPECT_FALSE(in.GetPrimaryButton());
}

TEST(TouchControls, AGamePadSteersJumpsAndTurnsTheCamera) {
    PlayScene p;
    p.Open();
    InputState& in = p.world.runtime.input;
    Vec3 start = p.At();
    in.SetPadAxis("lefty", -1);   // stick pushed up (SDL's y points down)
    in.SetPadAxis("leftx", 0.1f); // inside the dead zone
    p.world.StepSeconds(1);
    EXPECT_GT(p.At().z - start.z, 2);
    EXPECT_NEAR(p.At().x, start.x, 0.3f);
    in.SetPadAxis("lefty", 0);
    in.SetKey("pad a", true);
    p.world.Step(10);
    EXPECT_GT(p.At().y, 0.4f) << "jumped";
    in.SetKey("pad a", false);
    Transform& cam = p.world.Find("Main Camera")->transform;
    float yaw = cam.EulerAngles().y;
    in.SetPadAxis("rightx", 1);
    in.SetKey("pad right stick", true);
    p.world.Step(10);
    EXPECT_GT(std::abs(cam.EulerAngles().y - yaw), 5);
    // Bad values from a driver are ignored.
    in.SetPadAxis("leftx", std::numeric_limits<float>::quiet_NaN());
    p.world.Step();
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
}

TEST(AdventureScene, WornOutTheChildStartsAgainAfterTheDelay) {
    PlayScene p;
    p.Open();
    p.player->GetComponent<Status>()->OnDamage(1000);
    p.world.Step(2);
    EXPECT_EQ(p.Seen("Player"), nullptr);
    EXPECT_TRUE(p.WaitFor("DownText", 1));
    EXPECT_FALSE(p.world.Logged("didn't have dead prefab"));
    p.world.StepSeconds(2.5);
    EXPECT_NE(p.Seen("DownText"), nullptr) << "the word stays for the delay";
    ASSERT_TRUE(p.WaitFor("Player", 1.5));
    EXPECT_EQ(p.world.Find("Player")->GetComponent<Status>()->health, 100);
    EXPECT_EQ(p.Seen("DownText"), nullptr);
}

} // namespace
} // namespace tq
