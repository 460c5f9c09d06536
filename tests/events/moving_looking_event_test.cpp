/*
 * Drives an object with MovingLookingEvent and checks its path, its arrival message and the
 * release of a waiting chain. Tests fill in the driver's fields, switch on onMoving or onLooking
 * last, and then let frames pass. On arrival the driver messages its own object, where a
 * MessageRecorder listens, and hands on through source, so the chain must already be waiting at
 * that step. Direct moves are exact to the frame; moves through a CharacterController are checked
 * against walls.
 */
#include <gtest/gtest.h>

#include "events/moving_looking_event.h"
#include "message_recorder.h"
#include "platform/engine/runtime.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "support/chain_builder.h"
#include "support/chain_flags.h"

namespace tq {
namespace {

using SC = EventActivator::StartConditions;
using namespace steps;

// The pointers are borrowed from an object that the world holds, so they are of no use once it is
// destroyed.
struct Mover {
    SceneObject* object;
    MovingLookingEvent* driver;
    MessageRecorder* messages;
};

Mover MakeMover(TestWorld& world, Vec3 at) {
    SceneObject& o = world.Create("walker");
    o.transform.localPosition = at;
    auto* driver = o.AddComponent<MovingLookingEvent>();
    auto* messages = o.AddComponent<MessageRecorder>();
    return {&o, driver, messages};
}

// A chain that waits at step 0 for the driver, then raises flag 0.
Chain Waiting(TestWorld& world, MovingLookingEvent& driver) {
    // A million seconds never run out in a test, so only the driver can release step 0.
    Chain chain = MakeChain(world, "chain", SC::None, {WaitFor(1e6f), SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    driver.source = Link<EventSetting>(chain.steps[0]);
    driver.stopSending = false;
    return chain;
}

TEST(MovingLookingEvent, DirectMoveLandsExactlyAndArrivesTheFrameAfter) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Mover m = MakeMover(world, {0, 0, 0});
    m.driver->destinationPosition = {10, 0, 0};
    m.driver->moveSpeed = 5;
    m.driver->sendMsgWhenReact = "Arrived";
    m.driver->stopWhenReach = true;
    Chain chain = Waiting(world, *m.driver);
    m.driver->onMoving = true;
    for (int frame = 1; frame <= 20; ++frame) {
        world.Step();
        // Speed 5 times a frame of 0.1 gives 0.5 per frame, so frame 20 lands on 10.
        ASSERT_FLOAT_EQ(m.object->transform.Position().x, 0.5f * static_cast<float>(frame));
    }
    EXPECT_EQ(m.object->transform.Position(), Vec3(10, 0, 0));
    EXPECT_FALSE(Flag(0));
    EXPECT_TRUE(m.messages->heard.empty());
    // Arrival is noticed at the start of a move, not at its end, so it takes this 21st frame.
    world.Step();
    EXPECT_TRUE(Flag(0));
    EXPECT_EQ(m.messages->heard, std::vector<std::string>{"Arrived shown"});
    EXPECT_FALSE(m.driver->onMoving);
}

TEST(MovingLookingEvent, AlreadyWithinReachArrivesAtOnceWithoutMoving) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Mover m = MakeMover(world, {0.05f, 0, 0});
    // No destination is given, so the default point has to lie within 0.1 of x = 0.05 for this to
    // count as arrived.
    m.driver->reachDistance = 0.1f;
    m.driver->sendMsgWhenReact = "Arrived";
    m.driver->onMoving = true;
    world.Step();
    EXPECT_EQ(m.object->transform.Position(), Vec3(0.05f, 0, 0));
    EXPECT_EQ(m.messages->heard.size(), 1u);
}

TEST(MovingLookingEvent, FollowingWithoutStopResumesOnceAndRepeatsTheMessage) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Mover m = MakeMover(world, {0, 0, 0});
    SceneObject& ball = world.Create("ball");
    ball.transform.localPosition = {1, 0, 0};
    m.driver->destinationObject = Link<SceneObject>(&ball);
    m.driver->moveSpeed = 5;
    m.driver->reachDistance = 0.2f;
    m.driver->sendMsgWhenReact = "Arrived";
    // The last wait keeps the chain open after the count, so it is still running while the driver
    // goes on arriving.
    Chain chain =
        MakeChain(world, "chain", SC::None, {WaitFor(1e6f), SetVariable(0, IntValueSet::Plus, 1), WaitFor(1e6f)});
    world.Step();
    chain.activator->ActivateEvent();
    m.driver->source = Link<EventSetting>(chain.steps[0]);
    m.driver->onMoving = true;
    // Two frames of 0.5 cover the way to the ball, which leaves three for the repeated message.
    world.Step(5);
    EXPECT_EQ(EventSetting::globalInt[0], 1);
    size_t heard = m.messages->heard.size();
    EXPECT_GE(heard, 2u) << "the message repeats every frame within reach";
    ball.transform.localPosition = {3, 0, 0};
    world.Step(10);
    // The driver stops moving once within reach, so it may rest up to 0.2 short of the ball.
    EXPECT_NEAR(m.object->transform.Position().x, 3, 0.2f + 1e-4f) << "it follows the ball";
    EXPECT_EQ(EventSetting::globalInt[0], 1) << "the chain was resumed once";
    EXPECT_TRUE(m.driver->onMoving);
}

TEST(MovingLookingEvent, TurningSkipsAZeroDirectionAndKeepsUprightWhenLocked) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Mover m = MakeMover(world, {0, 0, 0});
    SceneObject& kite = world.Create("kite");
    kite.transform.localPosition = {0, 10, 0};
    m.driver->lookAtObject = Link<SceneObject>(&kite);
    // The lock drops the height from the direction. A kite at (0, 10, 0) leaves a zero vector,
    // which cannot give a rotation; at (-10, 10, 0) it leaves (-10, 0, 0), a level turn toward
    // negative x.
    m.driver->lockYAngle = true;
    m.driver->lookSpeed = 5;
    m.driver->onLooking = true;
    Quat before = m.object->transform.Rotation();
    world.Step(5);
    EXPECT_EQ(m.object->transform.Rotation(), before) << "straight above with the lock: nothing to turn to";
    kite.transform.localPosition = {-10, 10, 0};
    world.Step(30);
    Vec3 forward = m.object->transform.Forward();
    EXPECT_NEAR(forward.y, 0, 1e-4f) << "upright";
    EXPECT_LT(forward.x, -0.99f);
}

TEST(MovingLookingEvent, ADestroyedDestinationLeavesTheLastPointAndADestroyedTargetIsUnset) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Mover m = MakeMover(world, {0, 0, 0});
    SceneObject& ball = world.Create("ball");
    ball.transform.localPosition = {0, 0, 4};
    m.driver->destinationObject = Link<SceneObject>(&ball);
    m.driver->moveSpeed = 5;
    m.driver->onMoving = true;
    world.Step();
    world.runtime.Destroy(ball);
    // One frame covered 0.5 of the 4 units, so seven more reach the remembered point and the rest
    // show that it stays there.
    world.Step(11);
    EXPECT_EQ(m.object->transform.Position(), Vec3(0, 0, 4));

    // A step whose target died reads it as unset: one line, and the chain goes on.
    Chain chain = MakeChain(world, "c", SC::None,
                            {[&](EventSetting& s) {
                                 s.type = ParametersType::DeleteObject;
                                 s.target = Link<SceneObject>(m.object);
                             },
                             SetFlag(0, true)});
    // The step took its link while the object was alive, so the link itself has to notice the
    // loss. Nothing in m may be used from here on.
    world.runtime.Destroy(*m.object);
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_TRUE(Flag(0));
    EXPECT_EQ(world.LogLines(), std::vector<std::string>{"You didn't assign Target yet"});
}

// The position is the middle of the box and the size its full extent: a floor at y = -0.5 with
// height 1 has its top at 0.
SceneObject& AddWall(TestWorld& world, Vec3 position, Vec3 size) {
    SceneObject& box = world.Create("wall");
    box.transform.localPosition = position;
    box.AddComponent<BoxCollider>()->size = size;
    return box;
}

// The controller's centre sits 1 above the object's position, so that position is the foot point.
// Starting the move is left to the caller, after the destination and chain are set.
Mover MakeWalker(TestWorld& world, Vec3 foot) {
    Mover m = MakeMover(world, foot);
    auto* mover = m.object->AddComponent<CharacterController>();
    mover->center = {0, 1, 0};
    m.driver->useCharacterController = true;
    m.driver->moveSpeed = 2;
    m.driver->reachDistance = 0.05f;
    m.driver->stopWhenReach = true;
    m.driver->sendMsgWhenReact = "Arrived";
    return m;
}

TEST(MovingLookingEvent, ThroughTheMoverItSlidesAlongAWallAndAWaitingChainIsReleased) {
    TestWorld world;
    AddWall(world, {0, -0.5f, 0}, {40, 1, 40});
    // A corner in the way: a wall across at z = 3 and a side wall at x = 1.5.
    AddWall(world, {0, 1, 3}, {20, 2, 0.4f});
    AddWall(world, {1.7f, 1, 1.5f}, {0.4f, 2, 3});
    Mover m = MakeWalker(world, {0, 0, 0});
    m.driver->destinationPosition = {4, 0, 6};
    Chain chain = Waiting(world, *m.driver);
    m.driver->onMoving = true;
    world.StepSeconds(2);
    Vec3 at = m.object->transform.Position();
    // The wall's near face is at 3 - 0.2 = 2.8, and a body radius of 0.5 keeps the centre at 2.3
    // or less, with 0.01 to spare.
    EXPECT_LT(at.z, 3 - 0.2f - 0.5f + 0.01f) << "the wall across stops it";
    EXPECT_LT(at.x, 1.5f - 0.5f + 0.01f) << "so does the side wall";
    EXPECT_GT(at.z, 2) << "it slid along the side wall into the corner";
    EXPECT_FALSE(Flag(0));
    EXPECT_TRUE(m.messages->heard.empty());
    // The chain is released after 3 seconds without getting closer. The first 2 seconds were too
    // short for that; 6 in all are enough.
    world.StepSeconds(4);
    EXPECT_TRUE(m.messages->heard.empty()) << "no arrival while the wall blocks";
    EXPECT_TRUE(Flag(0)) << "but the waiting chain goes on";
    EXPECT_TRUE(world.Logged("MovingLookingEvent on 'walker' has come no closer to (4.00, 0.00, 6.00) for 3 seconds; "
                             "the waiting chain goes on without the arrival"))
        << world.LogText();
    EXPECT_TRUE(m.driver->onMoving) << "the driver itself keeps trying";
}

TEST(MovingLookingEvent, ThroughTheMoverItArrivesEvenWithATinyReach) {
    TestWorld world;
    AddWall(world, {0, -0.5f, 0}, {40, 1, 40});
    Mover m = MakeWalker(world, {0, 0, 0});
    // Steps of 0.04 toward a point 1.03 away: full steps would swing around it.
    m.driver->destinationPosition = {0, 0, 1.03f};
    // After 25 steps the walker is at 1.00. A full step would end at 1.04, which is 0.01 too far
    // and outside this reach, so the last step has to be shortened to 0.03.
    m.driver->reachDistance = 0.005f;
    Chain chain = Waiting(world, *m.driver);
    m.driver->onMoving = true;
    world.StepSeconds(1.5);
    EXPECT_TRUE(Flag(0));
    EXPECT_NEAR(m.object->transform.Position().z, 1.03f, 0.006f);
    EXPECT_EQ(m.messages->heard.size(), 1u);
}

TEST(MovingLookingEvent, WithoutAMoverItSaysSoAndMovesDirectly) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    Mover m = MakeMover(world, {0, 0, 0});
    m.driver->useCharacterController = true;
    m.driver->destinationPosition = {0, 0, 2};
    m.driver->moveSpeed = 5;
    m.driver->onMoving = true;
    world.Step(5);
    EXPECT_NEAR(m.object->transform.Position().z, 2, 1e-5f);
    // Five frames ran without a controller, yet the notice appears only once.
    EXPECT_EQ(world.LogLines(),
              std::vector<std::string>{"MovingLookingEvent on 'walker' has no CharacterController; it moves directly"});
}

} // namespace
} // namespace tq
