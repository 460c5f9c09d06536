/*
 * Runs the Animator state machine and the Animation clip player on small JSON files written to a
 * temporary folder, and checks the values they leave on the object. For the state machine,
 * WriteFigure supplies the controller and its clips, and kFigure places them on an object beside a
 * UiProbe that records event calls. The tests set parameters or start clips, step the world, then
 * compare states, transforms and log text. Times are chosen between keys or transitions, so a
 * frame more or less does not change the result.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

using uitest::TempContent;
using uitest::UiProbe;

// Builds four states. Idle loops a one-second clip with two events, Hurt scales up for one second
// and leaves by its exit time, and Walk and Run have no clip. Hurt can be entered from any state
// except itself.
void WriteFigure(const TempContent& content) {
    content.Write("anim/idle.json", R"({ "wrapMode": "Loop", "length": 1,
        "events": [ { "time": 0.5, "function": "Count", "argument": 3 }, { "time": 0.25, "function": "Missing" } ] })");
    content.Write(
        "anim/hurt.json",
        R"({ "length": 1, "curves": [ { "property": "scale", "keys": [[0, [1, 1, 1]], [1, [2, 2, 1]]] } ] })");
    content.Write("anim/figure.json", R"({
      "parameters": [ { "name": "walk", "type": "Trigger" }, { "name": "hurt", "type": "Trigger" },
                      { "name": "Moving", "type": "Bool" }, { "name": "Combo", "type": "Int" } ],
      "defaultState": "Idle",
      "states": [ { "name": "Idle", "clip": "anim/idle.json" }, { "name": "Walk" }, { "name": "Run" },
                  { "name": "Hurt", "clip": "anim/hurt.json" } ],
      "transitions": [
        { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "walk", "mode": "If" } ] },
        { "from": "Walk", "to": "Run", "conditions": [ { "parameter": "Moving", "mode": "If" },
                                                        { "parameter": "Combo", "mode": "Greater", "threshold": 2 } ] },
        { "from": "Any", "to": "Hurt", "canTransitionToSelf": false, "conditions": [ { "parameter": "hurt", "mode": "If" } ] },
        { "from": "Hurt", "to": "Idle", "exitTime": 1 } ] })");
}

const char* kFigure = R"({ "objects": [ { "id": "figure", "components": [
    { "class": "Animator", "controller": "anim/figure.json" }, { "class": "UiProbe" } ] } ] })";

TEST(AnimatorFrames, TransitionsFireOnTheirConditionsAndTriggersAreUsedOnce) {
    TempContent content("animator");
    WriteFigure(content);
    TestWorld world(content.Root());
    world.Load(kFigure);
    ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
    Animator& animator = *world.Find("figure")->GetComponent<Animator>();
    world.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");

    animator.SetTrigger("walk");
    world.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    // Taking the transition used the trigger up, so it reads false again.
    EXPECT_FALSE(animator.GetBool("walk"));

    animator.SetBool("Moving", true);
    // Walk to Run needs both conditions, and Greater is strict: a Combo of 2 fails against the
    // threshold 2, and 3 passes.
    animator.SetInteger("Combo", 2);
    world.Step(3);
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    animator.SetInteger("Combo", 3);
    world.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Run");

    // Two pulls of the trigger in one frame make one hurt; it ends by its exit time.
    animator.SetTrigger("hurt");
    animator.SetTrigger("hurt");
    world.Step();
    EXPECT_EQ(animator.CurrentStateName(), "Hurt");
    world.StepSeconds(0.5);
    EXPECT_EQ(animator.CurrentStateName(), "Hurt");
    // Halfway between scale 1 and 2. The tolerance allows for a frame or so of drift.
    EXPECT_NEAR(world.Find("figure")->transform.localScale.x, 1.5f, 0.03f);
    world.StepSeconds(0.52);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    // A second pull left over from before would fire now, since Idle may go to Hurt. Staying in
    // Idle shows that a trigger is a flag and not a count.
    world.Step(5);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");

    // A trigger no transition can use yet waits for one.
    animator.SetBool("Moving", false);
    // Combo is still 3, so Moving has to be off or the figure would run straight on from Walk to
    // Run. Hurt has no transition on walk, so the trigger stays set for the second until Idle,
    // which can use it.
    animator.Play("Hurt");
    animator.SetTrigger("walk");
    world.StepSeconds(1.1);
    EXPECT_EQ(animator.CurrentStateName(), "Walk");

    // Playing a state starts it over; names it lacks are one line each.
    animator.Play("Hurt");
    world.StepSeconds(0.5);
    animator.Play("Hurt");
    world.Step();
    // Without a restart the time would be past 0.5 here.
    EXPECT_LT(animator.NormalizedTime(), 0.1f);
    animator.Play("Fly");
    animator.Play("Fly");
    animator.SetTrigger("jump");
    animator.SetTrigger("jump");
    // Comparing the whole log shows that each repeated call was reported once. It also needs Idle
    // to be left before 0.25 seconds each time, where its event without a receiver would add a
    // line.
    EXPECT_EQ(world.LogText(),
              "Animator on 'figure' has no state 'Fly'\nAnimator on 'figure' has no trigger parameter 'jump'\n");
}

TEST(AnimatorFrames, EventsCallTheirOperationOnEveryLoop) {
    TempContent content("events");
    WriteFigure(content);
    TestWorld world(content.Root());
    world.Load(kFigure);
    // Count falls at 0.5, 1.5 and 2.5 seconds, which makes three calls. Missing comes up three
    // times as well but is logged once.
    world.StepSeconds(2.6);
    EXPECT_EQ(world.Find("figure")->GetComponent<UiProbe>()->calls,
              (std::vector<std::string>{"Count 3", "Count 3", "Count 3"}));
    EXPECT_EQ(world.LogText(), "Animation event 'Missing' of clip 'idle' has no receiver on object 'figure'\n");
}

TEST(ClipPlayer, ClipsAnimatePositionRotationScaleColourFillSpriteAndActive) {
    TempContent content("clip");
    // An empty file exists but holds no picture, so the clip loads with a placeholder sprite and
    // one log line.
    content.Write("art/a.png", "");
    // No length or wrap mode is given, so the clip ends at its last key, at 1 second. The path
    // "star" is looked up below the animated object and has to match the child's name.
    content.Write("anim/show.json", R"({ "curves": [
        { "property": "anchoredPosition", "keys": [[0, [0, 0]], [1, [100, 50]]] },
        { "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 0, 90]]] },
        { "property": "scale", "interpolation": "Step", "keys": [[0, [1, 1, 1]], [0.6, [2, 2, 1]]] },
        { "property": "color", "keys": [[0, [1, 1, 1, 0]], [1, [1, 1, 1, 1]]] },
        { "property": "fillAmount", "keys": [[0, 0], [1, 1]] },
        { "property": "sprite", "keys": [[0, null], [0.5, "art/a.png"]] },
        { "path": "star", "property": "active", "keys": [[0, false], [0.75, true]] } ] })");
    TestWorld world(content.Root());
    world.Load(R"({ "objects": [ { "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "card", "parent": "canvas", "components": [ { "class": "RectLayout" }, { "class": "UiImage" },
          { "class": "Animation", "clip": "anim/show.json" } ] },
      { "id": "star", "name": "star", "parent": "card" } ] })");
    EXPECT_EQ(world.runtime.log.Count("clip 'anim/show.json'"), 1) << world.LogText(); // the empty picture
    world.runtime.log.Clear();
    SceneObject& card = *world.Find("card");
    auto& image = *card.GetComponent<UiImage>();
    // At 0.4 the linear curves are 40 percent along: x 40, angle 36, alpha and fill 0.4. The
    // stepped scale, the sprite and the star wait for their keys at 0.6, 0.5 and 0.75.
    world.StepSeconds(0.4);
    EXPECT_NEAR(card.GetComponent<RectLayout>()->AnchoredPosition().x, 40, 1.5f);
    EXPECT_NEAR(card.transform.LocalEulerAngles().z, 36, 1.5f);
    EXPECT_EQ(card.transform.localScale.x, 1);
    EXPECT_NEAR(image.color.a, 0.4f, 0.02f);
    EXPECT_NEAR(image.fillAmount, 0.4f, 0.02f);
    EXPECT_EQ(image.sprite, nullptr);
    EXPECT_FALSE(card.transform.Children()[0]->Object().ActiveSelf());
    world.StepSeconds(0.4);
    EXPECT_EQ(card.transform.localScale.x, 2);
    ASSERT_NE(image.sprite, nullptr);
    EXPECT_TRUE(image.sprite->Image()->placeholder);
    EXPECT_TRUE(card.transform.Children()[0]->Object().ActiveSelf());
    world.StepSeconds(0.4);
    Animation& player = *card.GetComponent<Animation>();
    EXPECT_FALSE(player.IsPlaying());
    // Time has run to 1.2, yet the values rest on the last keys: the clip neither overshoots nor
    // springs back when it ends.
    EXPECT_EQ(card.GetComponent<RectLayout>()->AnchoredPosition(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(image.fillAmount, 1);
    EXPECT_TRUE(world.LogLines().empty()) << world.LogText();
}

TEST(ClipPlayer, QueuedPlayNowAddsAnInstanceAndStopTakesThemAll) {
    TempContent content("queued");
    content.Write("anim/slide.json",
                  R"({ "curves": [ { "property": "position", "keys": [[0, [0, 0, 0]], [1, [100, 0, 0]]] } ] })");
    content.Write("anim/grow.json",
                  R"({ "curves": [ { "property": "scale", "keys": [[0, [1, 1, 1]], [1, [3, 3, 3]]] } ] })");
    TestWorld world(content.Root());
    world.Load(R"({ "objects": [ { "id": "thing", "components": [
        { "class": "Animation", "clips": ["anim/slide.json", "anim/grow.json"], "playAutomatically": false } ] } ] })");
    ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
    SceneObject& thing = *world.Find("thing");
    Animation& player = *thing.GetComponent<Animation>();
    world.Step();
    EXPECT_FALSE(player.IsPlaying());

    // Clips are addressed by file name without folder or extension.
    player.Play("slide");
    world.StepSeconds(0.5);
    // On a layer of its own, grow can run beside slide without ending it.
    player.SetLayer("grow", 1);
    player.PlayQueued("grow", QueueMode::PlayNow);
    world.StepSeconds(0.2);
    EXPECT_TRUE(player.IsPlaying("slide"));
    EXPECT_TRUE(player.IsPlaying("grow"));
    // Slide has run for 0.7 seconds and grow for 0.2, so x is 70 and the scale is 1 + 2 * 0.2 =
    // 1.4.
    EXPECT_NEAR(thing.transform.localPosition.x, 70, 1.5f);
    EXPECT_NEAR(thing.transform.localScale.x, 1.4f, 0.05f);

    player.Stop("grow");
    EXPECT_FALSE(player.IsPlaying("grow"));
    EXPECT_TRUE(player.IsPlaying("slide"));

    // Queued to complete the others: it waits for the slide on its layer to end.
    player.SetLayer("grow", 0);
    player.PlayQueued("grow");
    // Slide is now at about 0.8 and still holds grow back. The next 0.3 seconds take it past its
    // end at 1, and grow starts.
    world.StepSeconds(0.1);
    EXPECT_FALSE(player.IsPlaying("grow"));
    world.StepSeconds(0.3);
    EXPECT_FALSE(player.IsPlaying("slide"));
    EXPECT_TRUE(player.IsPlaying("grow"));

    // Two instances of one clip now run together, so a Stop that ended just one would leave
    // IsPlaying true.
    player.PlayQueued("slide", QueueMode::PlayNow);
    player.PlayQueued("slide", QueueMode::PlayNow);
    world.Step();
    EXPECT_TRUE(player.IsPlaying("slide"));
    player.Stop("slide");
    EXPECT_FALSE(player.IsPlaying("slide"));
    player.Play("nothing");
    player.PlayQueued("nothing", QueueMode::PlayNow);
    // Play and PlayQueued share the report for an unknown clip, so the two calls give one line.
    EXPECT_EQ(world.LogText(), "Animation on 'thing' has no clip 'nothing'\n");
}

} // namespace
} // namespace tq
