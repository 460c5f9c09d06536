/*
 * Runs event chains in a small test world and checks what their steps do to scene objects:
 * spawning, showing, hiding, deleting, placing, sound, animation, scene changes and movement. Each
 * step is described by a setup function that fills an EventSetting, and the chains use the start
 * condition None, so the tests start them with ActivateEvent. Results are read from the objects,
 * from the log lines and from flags that the chain sets. A SetFlag placed after the step under
 * test shows whether, and when, that step handed on to the next. Work that a step defers, such as
 * a deletion or a scene load, needs another world step before it can be seen.
 */
#include <gtest/gtest.h>

#include "events/moving_looking_event.h"
#include "message_recorder.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_player.h"
#include "platform/engine/runtime.h"
#include "support/chain_builder.h"
#include "support/chain_flags.h"

namespace tq {
namespace {

using SC = EventActivator::StartConditions;
using namespace steps;

// Compares axis by axis with non-fatal checks, so one failure reports each axis that is off. The
// Euler angle checks below pass a looser tolerance of 1e-3.
void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A template whose root answers object messages.
std::shared_ptr<ObjectTemplate> Balloon(TestWorld& world) {
    // The MessageRecorder on the root is what makes a spawned copy show up in the log as "Balloon
    // heard Open".
    return world.runtime.TemplateFromText(
        "Balloon", R"({ "objects": [ { "name": "Balloon", "components": [ { "class": "MessageRecorder" } ] } ] })");
}

// The shared fields are filled first and the caller's setup runs last, so it can add to them or
// replace them. Everything is captured by value, because the setup runs after this function has
// returned; the copy of the pointer also keeps the template alive until then.
StepSetup Spawn(std::shared_ptr<ObjectTemplate> prefab, ParametersType type, StepSetup more) {
    return [=](EventSetting& s) {
        s.type = type;
        s.objectVar = prefab;
        s.msgString = "Open";
        more(s);
    };
}

// Three spawns in one chain cover the three ways to choose a place: fixed numbers, a linked object
// and the player. The Send between the first two acts as a time mark in the log.
TEST(SpawnSteps, CreateAtAPointAtATargetOrAtThePlayerAndMessageTheNewObjectFirst) {
    TestWorld world;
    auto prefab = Balloon(world);
    SceneObject& spot = world.Create("spot");
    spot.transform.localPosition = {1, 2, 3};
    // The spot is turned as well as moved, so the second balloon can show that the rotation is
    // taken over along with the position.
    spot.transform.SetEulerAngles({0, 90, 0});
    SceneObject& player = world.Create("kid", "Player");
    player.transform.localPosition = {-4, 0, 0};
    Chain chain =
        MakeChain(world, "c", SC::None,
                  {Spawn(prefab, ParametersType::SpawnPrefab,
                         [](EventSetting& s) {
                             // For SpawnPrefab, vector3Var is the position and vector3Var2 the
                             // Euler angles in degrees; the checks on made[0] read both back.
                             s.vector3Var = {5, 0, 5};
                             s.vector3Var2 = {0, 45, 0};
                         }),
                   // Each step logs what it sees, so the message must come before.
                   Send("Open", nullptr),
                   Spawn(prefab, ParametersType::SpawnPrefabAtObject,
                         [&](EventSetting& s) { s.target = Link<SceneObject>(&spot); }),
                   Spawn(prefab, ParametersType::SpawnPrefabAtObject, [](EventSetting& s) { s.targetIsPlayer = true; }),
                   SetFlag(0, true)});
    // The Send step with a null target reaches the chain's own object, so that object needs a
    // recorder for "c heard Open" to be logged.
    chain.object->AddComponent<MessageRecorder>();
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_TRUE(Flag(0));
    // The order matters here: the first balloon's line stands before "c heard Open", which shows
    // that a spawned object gets its message before the next step runs.
    EXPECT_EQ(world.LogLines(), (std::vector<std::string>{"Balloon heard Open", "c heard Open", "Balloon heard Open",
                                                          "Balloon heard Open"}));
    // The checks by index rely on Objects() listing the balloons in the order they were made, so
    // made[0], made[1] and made[2] match the first, second and third spawn step.
    std::vector<SceneObject*> made;
    for (const auto& o : world.runtime.Objects())
        if (o->name == "Balloon") made.push_back(o.get());
    // This has to be a fatal check, since the lines after it index up to made[2] and would read
    // past the end of a shorter list.
    ASSERT_EQ(made.size(), 3u);
    ExpectNear(made[0]->transform.Position(), {5, 0, 5});
    ExpectNear(made[0]->transform.EulerAngles(), {0, 45, 0}, 1e-3f);
    ExpectNear(made[1]->transform.Position(), {1, 2, 3});
    ExpectNear(made[1]->transform.EulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectNear(made[2]->transform.Position(), {-4, 0, 0});
}

TEST(SpawnSteps, MissingLinksOfASpawnAreReportedAndTheChainGoesOn) {
    // With targetIsPlayer false the target link is simply left unset; with true the step looks for
    // a player that this world does not have. Each case expects its own log line.
    struct Case {
        bool targetIsPlayer;
        std::string line;
    };
    for (const Case& c : {Case{false, "You didn't assign Spawn at Target yet"}, Case{true, "No Player in the scene"}}) {
        // A new world for each case keeps the log down to the one line that the case produces.
        TestWorld world;
        auto prefab = Balloon(world);
        Chain chain = MakeChain(world, "c", SC::None,
                                {Spawn(prefab, ParametersType::SpawnPrefabAtObject,
                                       [&](EventSetting& s) { s.targetIsPlayer = c.targetIsPlayer; }),
                                 SetFlag(0, true)});
        world.Step();
        chain.activator->ActivateEvent();
        EXPECT_TRUE(Flag(0));
        EXPECT_EQ(world.LogLines(), std::vector<std::string>{c.line});
        // The step has to give up before it creates anything; a balloon left at some default place
        // would be found here.
        EXPECT_EQ(world.Find("Balloon"), nullptr);
    }
}

// The counterpart of Spawn for steps that act on an object already in the scene. The target may be
// null when the extra setup chooses the player instead, and the extra setup runs last so that it
// can override the target.
StepSetup Act(
    ParametersType type, SceneObject* target, StepSetup more = [](EventSetting&) {}) {
    return [=](EventSetting& s) {
        s.type = type;
        s.target = Link<SceneObject>(target);
        more(s);
    };
}

TEST(ObjectSteps, ShowHideAndDelete) {
    TestWorld world;
    SceneObject& player = world.Create("kid", "Player");
    SceneObject& lamp = world.Create("lamp");
    // The lamp starts hidden so that EnableObject has a visible change to make; the player starts
    // shown for the opposite reason.
    lamp.SetActive(false);
    SceneObject& rock = world.Create("rock");
    Chain chain =
        MakeChain(world, "c", SC::None,
                  {Act(ParametersType::EnableObject, &lamp),
                   Act(ParametersType::DisableObject, nullptr, [](EventSetting& s) { s.targetIsPlayer = true; }),
                   Act(ParametersType::DeleteObject, &rock), SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_TRUE(Flag(0)) << "deleting another object hands on at once";
    EXPECT_TRUE(lamp.ActiveSelf());
    EXPECT_FALSE(player.ActiveSelf());
    EXPECT_EQ(world.LogText(), "") << "the player target needs no target link";
    EXPECT_NE(world.Find("rock"), nullptr) << "gone only at the end of the frame";
    // The rock was only marked for deletion by the chain. This step completes the frame, after
    // which a search by name no longer finds it.
    world.Step();
    EXPECT_EQ(world.Find("rock"), nullptr);
}

TEST(ObjectSteps, DeletingTheChainsOwnObjectEndsTheChain) {
    TestWorld world;
    Chain chain = MakeChain(world, "c", SC::None,
                            {SetFlag(0, true),
                             [](EventSetting& s) {
                                 s.type = ParametersType::DeleteObject;
                                 // The step targets the very object it sits on. That object does
                                 // not exist until the chain is built, so the link is made inside
                                 // the setup rather than passed to Act.
                                 s.target = Link<SceneObject>(&s.Object());
                             },
                             SetFlag(1, true)});
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_TRUE(Flag(0));
    // The flag before the deletion is set and the one after it is not, so the chain stops at the
    // deleting step. Its running state is already reset here, one world step before the object
    // itself disappears.
    EXPECT_FALSE(Flag(1));
    EXPECT_EQ(chain.activator->runEvent, 0);
    EXPECT_FALSE(chain.activator->eventRunning);
    world.Step();
    EXPECT_EQ(world.Find("c"), nullptr);
}

TEST(ObjectSteps, PlaceAndTurn) {
    TestWorld world;
    SceneObject& parent = world.Create("table");
    // Moving the parent away from the origin makes the cup's local and world positions differ, so
    // a step that mixed them up would miss by 10 on the x axis.
    parent.transform.localPosition = {10, 0, 0};
    SceneObject& cup = world.Create("cup");
    cup.transform.SetParent(&parent.transform);
    SceneObject& marker = world.Create("marker");
    marker.transform.localPosition = {3, 4, 5};
    marker.transform.SetEulerAngles({0, 30, 0});
    SceneObject& ball = world.Create("ball");
    SceneObject& look = world.Create("eye");
    look.transform.localPosition = {0, 0, 0};
    SceneObject& high = world.Create("high");
    high.transform.localPosition = {0, 8, 4};

    // The setup stores the address of its EventSetting here so that the test can see what the step
    // wrote into its own fields. It may be read only after the chain is built and while the
    // chain's object exists.
    EventSetting* rotation = nullptr;
    Chain chain = MakeChain(world, "c", SC::None,
                            {Act(ParametersType::SetObjectLocation, &cup,
                                 [](EventSetting& s) {
                                     // This placement is overwritten by the third step, which
                                     // moves the same cup to the marker. The result of a relative
                                     // placement is checked by the next test.
                                     s.vector3Var = {1, 2, 0};
                                 }),
                             Act(ParametersType::SetObjectRotation, &ball,
                                 [&](EventSetting& s) {
                                     s.target2 = Link<SceneObject>(&marker);
                                     rotation = &s;
                                 }),
                             Act(ParametersType::SetObjectAtObjectPosition, &cup,
                                 [&](EventSetting& s) { s.target2 = Link<SceneObject>(&marker); }),
                             // Upright look: only the vertical axis turns, although the point is above.
                             Act(ParametersType::LookAtTarget, &look, [&](EventSetting& s) {
                                 // Seen from the eye, this point lies at (0, 8, 4), so a full look
                                 // would give a forward of about (0, 0.89, 0.45). With the height
                                 // left out, it is (0, 0, 1).
                                 s.target2 = Link<SceneObject>(&high);
                                 s.boolVar2 = true;
                             })});
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_EQ(world.LogText(), "");
    // When target2 is set, the rotation step first copies that object's angles into vector3Var and
    // the ball ends up with the same 30 degrees.
    ExpectNear(rotation->vector3Var, marker.transform.EulerAngles(), 1e-3f);
    ExpectNear(ball.transform.EulerAngles(), {0, 30, 0}, 1e-3f);
    // The expected position is the marker's world position although the cup hangs under a parent
    // at x = 10, and the marker's rotation is taken over too.
    ExpectNear(cup.transform.Position(), {3, 4, 5});
    ExpectNear(cup.transform.EulerAngles(), {0, 30, 0}, 1e-3f);
    ExpectNear(look.transform.Forward(), {0, 0, 1});
}

TEST(ObjectSteps, LocationIsRelativeToTheParent) {
    TestWorld world;
    SceneObject& parent = world.Create("table");
    parent.transform.localPosition = {10, 0, 0};
    SceneObject& cup = world.Create("cup");
    cup.transform.SetParent(&parent.transform);
    Chain chain = MakeChain(world, "c", SC::None, {Act(ParametersType::SetObjectLocation, &cup, [](EventSetting& s) {
                                s.vector3Var = {1, 2, 0};
                            })});
    world.Step();
    chain.activator->ActivateEvent();
    // The step sets the local position, so the world x is the parent's 10 plus the given 1.
    ExpectNear(cup.transform.Position(), {11, 2, 0});
}

TEST(AudioSteps, MusicAddsAPlayerLoopsAndStopsAndOneShotsPlayOver) {
    TestWorld world;
    SceneObject& speaker = world.Create("speaker");
    std::string error;
    // The clip is fetched through the asset store, with a factory for the clip object, and cast to
    // its real type. A failed lookup or a wrong type leaves a null pointer, which the fatal check
    // below catches along with the error text.
    auto music = std::dynamic_pointer_cast<SoundClip>(world.runtime.Assets().Find(
        "sounds/music_stage.wav", [] { return std::make_shared<SoundClip>(); }, error));
    auto pop = std::dynamic_pointer_cast<SoundClip>(world.runtime.Assets().Find(
        "sounds/pop.wav", [] { return std::make_shared<SoundClip>(); }, error));
    ASSERT_TRUE(music && pop) << error;
    // One step type both starts and stops the music: boolVar chooses stop, and boolVar2 asks for
    // the loop that sounds[0] shows. The inner lambda copies the clip pointer, so the setup does
    // not depend on this scope.
    auto bgm = [&](bool stop) {
        return Act(ParametersType::PlayBGM, &speaker, [=](EventSetting& s) {
            s.audiClip = music;
            s.boolVar = stop;
            s.boolVar2 = true;
        });
    };
    Chain chain = MakeChain(
        world, "c", SC::None,
        {bgm(false), Act(ParametersType::PlayOneShotAudio, &speaker, [=](EventSetting& s) { s.audiClip = pop; }),
         bgm(true)});
    world.Step();
    chain.activator->ActivateEvent();
    // The speaker was created without a SoundPlayer, so finding one means that the first step
    // added it. The last check of this test shows that the later steps reuse it instead of adding
    // more.
    ASSERT_NE(speaker.GetComponent<SoundPlayer>(), nullptr);
    const auto& sounds = world.Sounds();
    // The recorded sounds are the three steps in chain order: play, one shot, stop. The count is
    // fatal because the lines below index all three.
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].action, SoundAction::Play);
    EXPECT_EQ(sounds[0].clip, "sounds/music_stage.wav");
    EXPECT_TRUE(sounds[0].loop);
    EXPECT_EQ(sounds[1].action, SoundAction::OneShot);
    EXPECT_EQ(sounds[1].clip, "sounds/pop.wav");
    EXPECT_EQ(sounds[2].action, SoundAction::Stop);
    EXPECT_EQ(speaker.GetComponents<SoundPlayer>().size(), 1u);
}

TEST(AnimationSteps, ClipsAndControllerStatesByName) {
    TestWorld world;
    auto clip = std::make_shared<AnimationClip>();
    ASSERT_EQ(clip->Parse("hop", R"({ "wrapMode": "Loop", "curves": [ { "property": "position",
                                      "keys": [[0, [0, 0, 0]], [0.5, [0, 1, 0]], [1, [0, 0, 0]]] } ] })"),
              "");
    // One name serves both sides: the Animation component finds the clip under it, and the
    // controller has a state of the same name for the step that goes by clip.
    clip->name = "hop";
    auto controller = std::make_shared<AnimatorController>();
    // The only transition leads to "Waving" and needs the trigger. No transition leads to "hop",
    // so the puppet can get there only when a step plays that state by name.
    ASSERT_EQ(controller->Parse("ctl", R"({ "parameters": [ { "name": "Wave", "type": "Trigger" } ],
        "defaultState": "Idle",
        "states": [ { "name": "Idle" }, { "name": "Waving" }, { "name": "hop" } ],
        "transitions": [ { "from": "Any", "to": "Waving", "conditions": [ { "parameter": "Wave", "mode": "If" } ] } ] })"),
              "");
    SceneObject& dancer = world.Create("dancer");
    auto* player = dancer.AddComponent<Animation>();
    // Automatic play is off so that a running "hop" can come only from the step.
    player->playAutomatically = false;
    player->AddClip(clip);
    SceneObject& puppet = world.Create("puppet");
    puppet.AddComponent<Animator>()->controller = controller;
    // This object has neither component; each of the two kinds of animation step must report that
    // and let the chain continue.
    SceneObject& plain = world.Create("plain");

    // boolVar true stops the clip instead of playing it, and intVar is the layer, read back below
    // as 2.
    auto legacy = [&](SceneObject* on, bool stop) {
        return Act(ParametersType::PlayLegacyAnimation, on, [=](EventSetting& s) {
            s.animClip = clip;
            s.boolVar = stop;
            s.intVar = 2;
        });
    };
    // With boolVar true the step fires the trigger named in stringVar. With false it ignores that
    // name and plays the state called like the clip.
    auto mecanim = [&](SceneObject* on, bool trigger) {
        return Act(ParametersType::PlayMecanimAnimation, on, [=](EventSetting& s) {
            s.animClip = clip;
            s.boolVar = trigger;
            s.stringVar = "Wave";
        });
    };
    Chain play =
        MakeChain(world, "play", SC::None,
                  {legacy(&dancer, false), mecanim(&puppet, true), legacy(&plain, false), mecanim(&plain, true)});
    world.Step();
    play.activator->ActivateEvent();
    EXPECT_EQ(world.LogLines(),
              (std::vector<std::string>{"Target not have Animation Component", "Target not have Animator Component"}));
    EXPECT_TRUE(player->IsPlaying("hop"));
    EXPECT_EQ(player->FindState("hop")->layer, 2);
    // Firing the trigger only marks it; the Animator follows the transition in its next update, so
    // a world step is needed before the state is read.
    world.Step();
    EXPECT_EQ(puppet.GetComponent<Animator>()->CurrentStateName(), "Waving");

    Chain stop = MakeChain(world, "stop", SC::None, {legacy(&dancer, true), mecanim(&puppet, false)});
    stop.activator->ActivateEvent();
    world.Step();
    EXPECT_FALSE(player->IsPlaying("hop"));
    EXPECT_EQ(puppet.GetComponent<Animator>()->CurrentStateName(), "hop") << "the state named like the clip";
}

TEST(SceneSteps, ChangeSceneWithoutAPlayerSaysSoAndStillLoads) {
    TestWorld world;
    Chain chain = MakeChain(world, "c", SC::None,
                            {[](EventSetting& s) {
                                 s.type = ParametersType::ChangeScene;
                                 s.stringVar = "EventDemo";
                                 s.boolVar = true;
                             },
                             SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    EXPECT_TRUE(Flag(0)) << "steps after it still run in the old scene";
    EXPECT_EQ(world.LogLines(), std::vector<std::string>{"No Player in the scene"});
    // The load is deferred: right after activation the old scene and its chain object are still
    // there, and the next world step replaces both.
    EXPECT_NE(world.Find("c"), nullptr);
    world.Step();
    EXPECT_EQ(world.runtime.SceneName(), "EventDemo");
    EXPECT_EQ(world.Find("c"), nullptr);
}

TEST(SceneSteps, ChangeScenePlacesThePlayerFirst) {
    TestWorld world;
    SceneObject& player = world.Create("kid", "Player");
    bool placedBeforeLoad = false;
    Chain chain = MakeChain(world, "c", SC::None, {[](EventSetting& s) {
                                s.type = ParametersType::ChangeScene;
                                s.stringVar = "EventDemo";
                                s.boolVar = true;
                                // The position to give the player goes in vector3Var and its Euler
                                // angles in vector3Var2.
                                s.vector3Var = {1, 0, 2};
                                s.vector3Var2 = {0, 180, 0};
                            }});
    world.Step();
    chain.activator->ActivateEvent();
    ExpectNear(player.transform.Position(), {1, 0, 2});
    ExpectNear(player.transform.EulerAngles(), {0, 180, 0}, 1e-3f);
    // No world step has run since activation, so the old scene is still the current one while the
    // player already stands at the new place.
    placedBeforeLoad = world.runtime.SceneName() != "EventDemo";
    EXPECT_TRUE(placedBeforeLoad);
    EXPECT_EQ(world.LogText(), "");
}

TEST(MovementSteps, MoveObjectWithSendBackWaitsForTheArrival) {
    // The second argument sets the frame time to 0.1 seconds, which the frame counts below depend
    // on.
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& cart = world.Create("cart");
    cart.AddComponent<MessageRecorder>();
    Chain chain = MakeChain(world, "c", SC::None,
                            {Act(ParametersType::MoveObject, &cart,
                                 [](EventSetting& s) {
                                     s.vector3Var = {2, 0, 0};
                                     // At a speed of 5 and frames of 0.1 seconds the cart covers
                                     // 0.5 a frame, so the distance of 2 takes 4 frames.
                                     s.floatVar = 5;
                                     s.floatVar2 = 0.1f;
                                     s.msgString = "Arrived";
                                     s.sendBack = true;
                                     s.stopMoving = true;
                                 }),
                             SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    auto* driver = cart.GetComponent<MovingLookingEvent>();
    ASSERT_NE(driver, nullptr) << "the step adds the driver";
    // The driver remembers which step started it; that is the link by which the arrival can
    // release the waiting chain.
    EXPECT_EQ(driver->source.Get(), chain.steps[0]);
    EXPECT_FALSE(Flag(0));
    world.Step(4);
    EXPECT_FALSE(Flag(0)) << "4 frames of 0.5 land on the point; the arrival is reported the frame after";
    EXPECT_NEAR(cart.transform.Position().x, 2, 1e-5f);
    world.Step();
    EXPECT_TRUE(Flag(0));
    EXPECT_FALSE(driver->onMoving) << "stopMoving";
    // The moved object itself also hears msgString, once, on top of the chain being released.
    EXPECT_EQ(cart.GetComponent<MessageRecorder>()->heard, std::vector<std::string>{"Arrived shown"});
}

TEST(MovementSteps, MoveTowardsAnObjectTurnsToItAndStopSwitchesOff) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& dog = world.Create("dog");
    SceneObject& bone = world.Create("bone");
    // The bone lies behind the dog, which faces +z at the start, and far enough off that the dog
    // is still on its way when the chain is stopped.
    bone.transform.localPosition = {0, 0, -20};
    Chain chain = MakeChain(world, "c", SC::None, {Act(ParametersType::MoveObjectTowards, &dog, [&](EventSetting& s) {
                                s.target2 = Link<SceneObject>(&bone);
                                s.floatVar = 1;
                                s.boolVar2 = true;
                                s.boolVar3 = true;
                            })});
    world.Step();
    chain.activator->ActivateEvent();
    world.Step(30);
    auto* driver = dog.GetComponent<MovingLookingEvent>();
    // 30 frames of 0.1 seconds at speed 1 make 3 units along -z.
    EXPECT_NEAR(dog.transform.Position().z, -3, 1e-3f);
    EXPECT_LT(dog.transform.Forward().z, -0.9f) << "turned toward the bone";
    Chain stop = MakeChain(world, "s", SC::None, {Act(ParametersType::StopMovingAndLooking, &dog, [](EventSetting& s) {
                               s.boolVar = true;
                               s.boolVar2 = true;
                           })});
    stop.activator->ActivateEvent();
    EXPECT_FALSE(driver->onMoving);
    EXPECT_FALSE(driver->onLooking);
    world.Step(5);
    // Half a second later the dog would be at -3.5 if the driver were still moving it.
    EXPECT_NEAR(dog.transform.Position().z, -3, 1e-3f);
}

TEST(MovementSteps, SmoothLookAtThePlayerGoesThroughTheDriver) {
    TestWorld world(TQ_CONTENT_DIR, 0.1f);
    SceneObject& player = world.Create("kid", "Player");
    player.transform.localPosition = {5, 0, 0};
    SceneObject& owl = world.Create("owl");
    // Kept so that the test can read back the target that the step fills in by itself; the setup
    // leaves target2 unset.
    EventSetting* look = nullptr;
    Chain chain = MakeChain(world, "c", SC::None,
                            {Act(ParametersType::LookAtTarget, &owl,
                                 [&](EventSetting& s) {
                                     s.boolVar = true;
                                     s.boolVar3 = true;
                                     s.floatVar = 4;
                                     look = &s;
                                 }),
                             SetFlag(0, true)});
    world.Step();
    chain.activator->ActivateEvent();
    // The chain does not wait for a smooth turn: the flag is set while the owl still faces its old
    // way.
    EXPECT_TRUE(Flag(0));
    EXPECT_EQ(look->target2.Get(), &player) << "the step keeps the player in target2";
    EXPECT_NEAR(owl.transform.Forward().z, 1, 1e-5f) << "a smooth turn starts in the next frame";
    // 20 frames of 0.1 seconds give the turn two seconds. The player stands on the +x axis, so a
    // finished turn has a forward x close to 1.
    world.Step(20);
    EXPECT_GT(owl.transform.Forward().x, 0.99f);
}

} // namespace
} // namespace tq
