/*
 * Checks how a player who faces a tagged object gets a key hint, how the key starts that object's
 * chain, and how one key press is shared between the player and an open dialogue. The chains raise
 * variable 0 as their first step, so a test counts starts by reading that variable after a tap.
 * Most scenes come from a common builder that puts a box at a chosen distance ahead of the player.
 * The dialogue tests build their own, because there the order in which objects are created decides
 * whether the typer or the player reads the key first.
 */
#include <gtest/gtest.h>

#include "events/animate_text.h"
#include "events/player_activate_event.h"
#include "platform/engine/runtime.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_system.h"
#include "support/chain_builder.h"

namespace tq {
namespace {

using SC = EventActivator::StartConditions;
using namespace steps;

// The pointers refer to objects owned by the TestWorld passed to Build, so a Scene must not be
// used after that world is gone.
struct Scene {
    SceneObject* player;
    PlayerActivateEvent* trigger;
    Chain chain;
};

// The player at the origin facing +z, and a one-unit box whose near face is `distance`
// ahead, carrying a chain that counts its starts in variable 0 and then waits.
Scene Build(TestWorld& world, float distance, SC start = SC::KeyTrigger, bool freeze = false) {
    Scene s;
    s.player = &world.Create("kid", "Player");
    s.trigger = s.player->AddComponent<PlayerActivateEvent>();
    // The wait keeps the chain running for a second after it has counted, which leaves time to
    // test a second press or the freeze.
    s.chain = MakeChain(world, "door", start, {SetVariable(0, IntValueSet::Plus, 1), WaitFor(1)}, freeze);
    // The box is centred on its object, so its near face is half a unit closer: for a distance of
    // 1.4 the centre goes to 1.9.
    s.chain.object->transform.localPosition = {0, 0, distance + 0.5f};
    s.chain.object->AddComponent<BoxCollider>();
    world.Step();
    return s;
}

// The key is down for exactly one frame. The release comes after that step, so two taps in a row
// count as two separate presses.
void TapObject(TestWorld& world, const std::string& key) {
    world.PressKey(key);
    world.Step();
    world.ReleaseKey(key);
}

// The counter is a static shared by all chains, not a member of the one under test.
int Starts() { return EventSetting::globalInt[0]; }

// GUI labels drawn in the last frame (these scenes have no canvas).
size_t LabelsDrawn(TestWorld& world) {
    UiDrawList list;
    BuildUiDrawList(world.runtime, list);
    return list.quads.size();
}

TEST(PlayerActivateEvent, TheHintShowsOnlyWithinReachOfATaggedObject) {
    // The two distances lie just on either side of the reach of 1.5, and hint, drawn label and key
    // must agree on both.
    for (float distance : {1.4f, 1.6f}) {
        TestWorld world;
        Scene s = Build(world, distance);
        world.Step();
        EXPECT_EQ(s.chain.object->tag, "TriggerEvent") << "a key trigger tags its own object";
        EXPECT_EQ(s.trigger->HintShown(), distance < 1.5f) << distance;
        EXPECT_EQ(LabelsDrawn(world), distance < 1.5f ? 1u : 0u) << distance;
        TapObject(world, "e");
        EXPECT_EQ(Starts(), distance < 1.5f ? 1 : 0) << distance;
    }
    // Half of the odd width 1081 is not a whole number, yet the expected x is a whole pixel.
    EXPECT_EQ(PlayerActivateEvent::HintRect(1081, 720).x, 490);
    EXPECT_EQ(PlayerActivateEvent::HintRect(1081, 720).y, 655);
}

TEST(PlayerActivateEvent, OnlyKeyTriggerActivatorsStartAndOnlyOnce) {
    {
        TestWorld world;
        Scene s = Build(world, 1, SC::Collide);
        // The tag is set by hand because this chain is not a key trigger; that separates what the
        // hint looks at from what the key may start.
        s.chain.object->tag = "TriggerEvent";
        world.Step();
        EXPECT_TRUE(s.trigger->HintShown()) << "the hint follows the tag alone";
        TapObject(world, "e");
        EXPECT_EQ(Starts(), 0) << "a Collide activator is not started by the key";
    }
    {
        TestWorld world;
        Scene s = Build(world, 1);
        TapObject(world, "e");
        world.Step();
        TapObject(world, "e");
        EXPECT_EQ(Starts(), 1) << "no second start while the chain waits";
        // Longer than the one-second wait, so the chain has ended and can be started again.
        world.StepSeconds(1.1);
        TapObject(world, "e");
        EXPECT_EQ(Starts(), 2);
    }
}

TEST(PlayerActivateEvent, AnyKeyNameAndNothingWhileFrozen) {
    TestWorld world;
    Scene s = Build(world, 1, SC::KeyTrigger, /*freeze=*/true);
    // With another key chosen, the hint names it in brackets and "e" no longer starts the chain.
    s.trigger->triggerKey = "space";
    EXPECT_EQ(s.trigger->HintText(), "[space] Check");
    TapObject(world, "e");
    EXPECT_EQ(Starts(), 0);
    TapObject(world, "space");
    EXPECT_EQ(Starts(), 1);
    EXPECT_TRUE(EventActivator::globalFreeze);
    // Frozen: the hint state is kept but the press does nothing.
    s.chain.object->transform.localPosition = {0, 0, 5};
    world.Step();
    EXPECT_TRUE(s.trigger->HintShown()) << "not updated while frozen";
    EXPECT_EQ(LabelsDrawn(world), 0u) << "but not drawn either";
    world.StepSeconds(1.1);
    EXPECT_FALSE(EventActivator::globalFreeze);
    // The player needs one more frame after the freeze has lifted to look again; the box is now
    // 4.5 away, out of reach.
    world.Step();
    EXPECT_FALSE(s.trigger->HintShown()) << "updated again once the chain has ended";
}

TEST(PlayerActivateEvent, TheKeyThatOpensADialogueNeitherRushesItNorRestartsItWhenClosing) {
    // Both orders in which the label's typer and the player can read the key in a frame.
    for (bool typerFirst : {true, false}) {
        TestWorld world;
        auto makeLabel = [&] {
            SceneObject& o = world.Create("label");
            o.AddComponent<AnimateText>();
            return o.AddComponent<TextLabel>();
        };
        // Creating the label before or after the player swaps which of them is updated first. The
        // pointer must be set before the chain is built, because the setup captures it by
        // reference.
        TextLabel* label = typerFirst ? makeLabel() : nullptr;
        SceneObject& player = world.Create("kid", "Player");
        player.AddComponent<PlayerActivateEvent>();
        if (!typerFirst) label = makeLabel();
        Chain chain =
            MakeChain(world, "door", SC::KeyTrigger, {SetVariable(0, IntValueSet::Plus, 1), [&](EventSetting& st) {
                                                          st.type = ParametersType::Dialogue;
                                                          st.message = "สวัสดี";
                                                          st.showText = Link<TextLabel>(label);
                                                      }});
        chain.object->transform.localPosition = {0, 0, 1};
        chain.object->AddComponent<BoxCollider>();
        world.Step(2);
        TapObject(world, "e");
        EXPECT_EQ(Starts(), 1) << typerFirst;
        EXPECT_TRUE(label->Object().GetComponent<AnimateText>()->Typing()) << typerFirst;
        // Enough frames for the typer to finish the text, so that the next press closes the
        // dialogue and does not merely complete it.
        world.Step(40);
        EXPECT_EQ(label->text, "สวัสดี") << typerFirst;
        TapObject(world, "e");
        EXPECT_FALSE(chain.activator->eventRunning) << typerFirst;
        EXPECT_EQ(Starts(), 1) << typerFirst << ": closing the dialogue is not a new start";
        // Once the closing press is over, a new press is an ordinary start again.
        TapObject(world, "e");
        EXPECT_EQ(Starts(), 2) << typerFirst;
    }
}

// A guide's dialogue (its own chain, freezing or not) is open while the player faces a
// door with a key-triggered chain: the presses that complete and close the dialogue do
// only that, whichever of the two reads the key first; the next press opens the door.
TEST(PlayerActivateEvent, ThePressThatClosesAnotherChainsDialogueStartsNothingElse) {
    for (bool typerFirst : {true, false}) {
        for (bool freeze : {true, false}) {
            // Names the combination in failure messages, since all four run the same checks.
            SCOPED_TRACE(std::string(typerFirst ? "typer first" : "player first") + (freeze ? ", freezing" : ""));
            TestWorld world;
            auto makeLabel = [&] {
                SceneObject& o = world.Create("label");
                o.AddComponent<AnimateText>();
                return o.AddComponent<TextLabel>();
            };
            TextLabel* label = typerFirst ? makeLabel() : nullptr;
            SceneObject& player = world.Create("kid", "Player");
            player.AddComponent<PlayerActivateEvent>();
            if (!typerFirst) label = makeLabel();
            // The door counts in variable 0 and the guide in variable 1, which tells apart the
            // chain that a press has moved.
            Chain door = MakeChain(world, "door", SC::KeyTrigger, {SetVariable(0, IntValueSet::Plus, 1), WaitFor(1)});
            door.object->transform.localPosition = {0, 0, 1};
            door.object->AddComponent<BoxCollider>();
            // The guide starts without a key, so its dialogue is already open when the first press
            // comes. Variable 1 rises only after the dialogue step has handed on.
            MakeChain(world, "guide", SC::AutoStart,
                      {[&](EventSetting& st) {
                           st.type = ParametersType::Dialogue;
                           st.message = "มาเล่นกัน";
                           st.showText = Link<TextLabel>(label);
                       },
                       SetVariable(1, IntValueSet::Plus, 1)},
                      freeze);
            world.Step(2);
            TapObject(world, "e");
            world.Step();
            EXPECT_EQ(label->text, "มาเล่นกัน") << "the first press completes the text";
            TapObject(world, "e");
            world.Step();
            EXPECT_EQ(EventSetting::globalInt[1], 1) << "the second closes it";
            EXPECT_EQ(Starts(), 0) << "and neither opens the door";
            TapObject(world, "e");
            EXPECT_EQ(Starts(), 1);
        }
    }
}

} // namespace
} // namespace tq
