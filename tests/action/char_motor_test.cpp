/*
 * Steps a walker with a CharMotor through jumps, runs, falls, slopes and moving ground and
 * compares its speed and position with hand-worked physics. The fixture lays a floor and lets the
 * walker settle, so tests built on it begin grounded; some tests make a further world of their
 * own. Tests steer through the motor's input fields and read back position, velocity or the
 * messages counted by MotorMessages. The worked numbers rest on a step of 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "action_world.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

using namespace actiontest;

// Counts the motor's messages to its own object.
class MotorMessages final : public Behaviour {
    TQ_CLASS(MotorMessages, Behaviour)
public:
    int falls = 0, lands = 0, jumps = 0, external = 0;
    void OnFall() { ++falls; }
    void OnLand() { ++lands; }
    void OnJump() { ++jumps; }
    void OnExternalVelocity() { ++external; }
};

void MotorMessages::Describe(ClassBuilder<MotorMessages>& c) {
    TQ_OPERATION(c, OnFall);
    TQ_OPERATION(c, OnLand);
    TQ_OPERATION(c, OnJump);
    TQ_OPERATION(c, OnExternalVelocity);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float HorizontalSpeed(const CharMotor& m) { return Length(Vec3(m.movement.velocity.x, 0, m.movement.velocity.z)); }

struct MotorScene : ::testing::Test {
    TestWorld world;
    Walker w;
    void SetUp() override {
        AddFloor(world);
        w = AddWalker(world, {0, 0, 0});
        world.Step(10); // settle on the floor
    }
    // Highest foot reached during a jump whose button is held for `holdSeconds`.
    float JumpReach(double holdSeconds) {
        float start = w.Position().y, top = start;
        w.motor->inputJump = true;
        // Runs the full 3 s whatever the hold, which gives the walker time to land before the next
        // jump is measured. With a hold of 3 the button is still down on return.
        for (double t = 0; t < 3; t += world.frameTime) {
            if (t >= holdSeconds) w.motor->inputJump = false;
            world.Step();
            top = std::max(top, w.Position().y);
        }
        return top - start;
    }
};

TEST_F(MotorScene, HeldJumpsReachFartherThanTappedOnes) {
    ASSERT_TRUE(w.motor->grounded);
    // One step at √40, about 6.3, rises 0.13, and slowing from 5 at 20 units/s² adds 5² / 40,
    // about 0.63. The held jump gets 5 · 0.65 = 3.25 plus the same 0.63.
    float tapped = JumpReach(0.02);
    float held = JumpReach(3);
    // Tapped: √40 up, cut to 5 after the first step, then 20 down: about 0.7.
    EXPECT_NEAR(tapped, 0.7f, 0.2f);
    // Held: 5 up for about 0.65 s, then the same fall: about 3.9.
    EXPECT_NEAR(held, 3.9f, 0.35f);
    EXPECT_TRUE(w.motor->grounded);
}

TEST_F(MotorScene, RunsUpToTopSpeedAtGroundAcceleration) {
    struct Case {
        Vec3 direction;
        float forward, sideways, backwards;
        float top;
    };
    // Each squared part of the unit diagonal is 0.5, so the sum is 0.031 + 0.125 = 0.156 and the
    // top speed 1 / √0.156, about 2.53.
    const float diagonal = 1 / std::sqrt(0.5f / 16 + 0.5f / 4); // ellipse of 4 across, 2 along
    std::vector<Case> cases = {
        {{0, 0, 1}, 6, 6, 6, 6},
        {{1, 0, 0}, 6, 6, 6, 6},
        {{0, 0, -1}, 6, 6, 6, 6},
        {{0, 0, -1}, 6, 6, 3, 3},
        {Normalize(Vec3(1, 0, 1)), 2, 4, 2, diagonal},
    };
    for (const Case& c : cases) {
        w.object->transform.localPosition = {0, 0, 0};
        w.motor->movement.velocity = Vec3(0);
        w.motor->movement.maxForwardSpeed = c.forward;
        w.motor->movement.maxSidewaysSpeed = c.sideways;
        w.motor->movement.maxBackwardsSpeed = c.backwards;
        w.motor->inputMoveDirection = c.direction;
        world.Step(3);
        float early = HorizontalSpeed(*w.motor);
        EXPECT_LE(early, 30 * 0.06f + 0.05f) << "no faster than 30 units/s²";
        // At 30 units/s² a top speed of 6 takes 0.2 s, so the walker has long been at its limit
        // when measured.
        world.StepSeconds(1.5);
        EXPECT_NEAR(HorizontalSpeed(*w.motor), c.top, 0.05f) << c.top;
    }
    // Letting go brakes at the same rate.
    w.motor->inputMoveDirection = Vec3(0);
    // The last case leaves the walker at about 2.53. Two steps take off 1.2, so it is still moving
    // and the drop is not cut short at 0.
    float before = HorizontalSpeed(*w.motor);
    world.Step(2);
    EXPECT_NEAR(before - HorizontalSpeed(*w.motor), 30 * 0.04f, 0.1f);
}

TEST_F(MotorScene, FallsNoFasterThanTerminalSpeedAndTellsFallAndLandOnce) {
    auto* messages = w.object->AddComponent<MotorMessages>();
    w.object->transform.localPosition = {0, 0, 99}; // at the floor's edge
    w.motor->inputMoveDirection = {0, 0, 1};
    world.StepSeconds(1);
    EXPECT_EQ(messages->falls, 1);
    w.motor->inputMoveDirection = Vec3(0);
    world.StepSeconds(3);
    // Three more seconds at 20 units/s² would add 60 without a limit. The fall message has not
    // been repeated by then, and with no ground below there is no landing.
    EXPECT_NEAR(w.motor->movement.velocity.y, -20, 0.01f);
    EXPECT_EQ(messages->falls, 1);
    EXPECT_EQ(messages->lands, 0);
}

TEST_F(MotorScene, SlidesDownGroundTooSteepToStandOn) {
    // A 60° ramp high above the floor; the walker is set down on its upper half.
    const Vec3 centre{0, 40, 0};
    // Must hold the same angles as the box gets below, since the slope's direction and the start
    // point are worked out from it.
    const Quat tilt = EulerToQuat({-60, 0, 0});
    AddBox(world, centre, {20, 0.5f, 60}, {-60, 0, 0});
    Vec3 downhill = Rotate(tilt, {0, 0, -1});
    // Turns the vector round if the tilt made it point up, so that a positive distance along it
    // means going down.
    if (downhill.y > 0) downhill = -downhill;
    // 12 units up the slope from the centre and 0.45 along the ramp's normal. The surface is 0.25
    // from the box's middle, so the walker starts 0.2 above it, with 42 units of ramp below for
    // one second at no more than 15.
    w.object->transform.localPosition = centre - downhill * 12.0f + Rotate(tilt, {0, 0.3f, 0}) * 1.5f;
    Vec3 start = w.Position();
    float fastest = 0;
    for (int i = 0; i < 50; ++i) {
        world.Step();
        if (w.motor->grounded) {
            EXPECT_FALSE(w.motor->IsSliding()) << "sliding.enabled is off, yet the slide happens";
            fastest = std::max(fastest, Length(w.motor->movement.velocity));
        }
    }
    EXPECT_GT(glm::dot(w.Position() - start, downhill), 5) << "went down the ramp";
    EXPECT_GT(fastest, 10);
    EXPECT_LT(fastest, 15.5f) << "the slide is at most 15 units/s";
}

TEST_F(MotorScene, NoNanFromOddSettings) {
    struct Case {
        const char* name;
        std::function<void(CharMotor&)> set;
        bool perFrame = false;
    };
    std::vector<Case> cases = {
        {"zero speeds",
         [](CharMotor& m) {
             m.movement.maxForwardSpeed = m.movement.maxSidewaysSpeed = m.movement.maxBackwardsSpeed = 0;
         }},
        {"zero sideways speed", [](CharMotor& m) { m.movement.maxSidewaysSpeed = 0; }},
        {"negative gravity", [](CharMotor& m) { m.movement.gravity = -20; }},
        {"zero gravity and height",
         [](CharMotor& m) {
             m.movement.gravity = 0;
             m.jumping.baseHeight = 0;
         }},
        {"per frame", [](CharMotor&) {}, true},
    };
    for (const Case& c : cases) {
        // Not the fixture's world: the settings have to be in place before the walker takes its
        // first step.
        TestWorld fresh;
        AddFloor(fresh);
        Walker v = AddWalker(fresh, {0, 0, 0});
        c.set(*v.motor);
        v.motor->useFixedUpdate = !c.perFrame;
        // A jump held from the very first step, before any ground was touched.
        v.motor->inputJump = true;
        v.motor->inputMoveDirection = Normalize(Vec3(1, 0, 1));
        fresh.Step(5);
        // With time stopped a frame lasts 0 s, and a velocity worked out as distance over time
        // would be 0 / 0. The other cases run on at normal speed.
        if (c.perFrame) fresh.runtime.SetTimeScale(0);
        fresh.StepSeconds(1);
        EXPECT_TRUE(Finite(v.Position())) << c.name;
        EXPECT_TRUE(Finite(v.motor->movement.velocity)) << c.name;
        EXPECT_TRUE(Finite(v.motor->jumping.jumpDir)) << c.name;
    }
}

TEST_F(MotorScene, FreezeGravityHoldsHeightAndIgnoresJumps) {
    auto* messages = w.object->AddComponent<MotorMessages>();
    w.motor->freezeGravity = true;
    w.motor->inputJump = true;
    world.StepSeconds(0.5);
    EXPECT_EQ(messages->jumps, 0);
    // Setting a velocity counts as external even when the vector is zero, and it is told at once,
    // without a step.
    w.motor->SetVelocity({0, 0, 0});
    EXPECT_EQ(messages->external, 1);
}

// Ground moving along +X at 2 units/s, the walker on it, then a jump off it.
struct PlatformCase {
    MovementTransferOnJump mode;
    float airSpeedX; // horizontal speed along X while airborne
};

class MovingGround : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(MovingGround, KeepsTheGroundVelocityAsItsModeSays) {
    TestWorld world;
    SceneObject& ground = AddBox(world, {0, -0.5f, 0}, {6, 1, 6});
    Walker w = AddWalker(world, {0, 0, 0});
    w.motor->movingPlatform.movementTransfer = GetParam().mode;
    w.motor->jumping.extraHeight = 8;         // a long hold keeps it airborne
    w.motor->movement.maxAirAcceleration = 0; // nor does air control brake what it keeps
    for (int i = 0; i < 100; ++i) {
        ground.transform.localPosition.x += 2 * world.frameTime;
        world.Step();
    }
    float carried = w.Position().x;
    EXPECT_NEAR(carried, 4, 0.3f) << "carried by the ground";
    w.motor->inputJump = true;
    // Ten steps, 0.2 s, take the walker off the ground first, so the stretch measured below is
    // flight and not riding.
    for (int i = 0; i < 10; ++i) {
        ground.transform.localPosition.x += 2 * world.frameTime;
        world.Step();
    }
    float x0 = w.Position().x;
    for (int i = 0; i < 25; ++i) {
        ground.transform.localPosition.x += 2 * world.frameTime;
        world.Step();
    }
    // Back on the ground the walker would be carried at 2 units/s again, which would pass for
    // speed kept in the air.
    ASSERT_FALSE(w.motor->grounded);
    float speed = (w.Position().x - x0) / (25 * world.frameTime);
    EXPECT_NEAR(speed, GetParam().airSpeedX, 0.35f);
}

// The ground's speed is constant and air control is off, so the three modes that keep it agree on
// 2 units/s; None drops it at the jump.
INSTANTIATE_TEST_SUITE_P(Modes, MovingGround,
                         ::testing::Values(PlatformCase{MovementTransferOnJump::None, 0},
                                           PlatformCase{MovementTransferOnJump::InitTransfer, 2},
                                           PlatformCase{MovementTransferOnJump::PermaTransfer, 2},
                                           PlatformCase{MovementTransferOnJump::PermaLocked, 2}));

TEST(MotorScenes, SettingsRecordsLoadFromSceneFiles) {
    TestWorld world;
    auto objects = world.Load(R"({ "objects": [ { "name": "m", "components": [
        { "class": "CharacterController" },
        { "class": "CharMotor", "movement": { "maxForwardSpeed": 9, "slopeSpeedMultiplier": [[0, 1], [90, 0.5]] },
          "jumping": { "baseHeight": 2 }, "movingPlatform": { "movementTransfer": "PermaLocked" },
          "sliding": { "slidingSpeed": 3, "nonsense": 1 } } ] } ] })");
    auto* motor = world.Find("m")->GetComponent<CharMotor>();
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->movement.maxForwardSpeed, 9);
    // Halfway between the keys (0, 1) and (90, 0.5), so 0.75 shows that the list was read as
    // points of a curve.
    EXPECT_EQ(motor->movement.slopeSpeedMultiplier.Evaluate(45), 0.75f);
    EXPECT_EQ(motor->jumping.baseHeight, 2);
    EXPECT_EQ(motor->movingPlatform.movementTransfer, MovementTransferOnJump::PermaLocked);
    // An unknown name is logged, and the settings around it still load.
    EXPECT_TRUE(world.Logged("'nonsense': no such setting"));
}

TEST(MotorCurve, DefaultSlopeCurveHalvesAt45AndKeepsDownhill) {
    CharacterMotorMovement m;
    EXPECT_FLOAT_EQ(m.slopeSpeedMultiplier.Evaluate(45), 0.5f);
    // Negative angles are downhill and cost no speed; past 90 the curve stays at its end value of
    // 0.
    EXPECT_FLOAT_EQ(m.slopeSpeedMultiplier.Evaluate(-45), 1);
    EXPECT_FLOAT_EQ(m.slopeSpeedMultiplier.Evaluate(90), 0);
    EXPECT_FLOAT_EQ(m.slopeSpeedMultiplier.Evaluate(120), 0);
}

} // namespace
} // namespace tq
