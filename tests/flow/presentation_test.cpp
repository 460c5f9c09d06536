/*
 * Checks the blink and talk triggers of a face and the stencil behaviour of a cut-out image inside
 * a mask. The face tests build a small scene with two animators, fix the random draw by choosing a
 * seed, send an operation by name and read the animator state after a step. The mask test loads a
 * canvas, collects the draw list and compares the stencil settings of the quads that belong to the
 * mask, the cut-out image and a plain image.
 */
#include <gtest/gtest.h>

#include "flow/cut_out_ui_mask.h"
#include "flow/eye_random.h"
#include "flow/testaa.h"
#include "platform/anim/animator.h"
#include "platform/core/random_source.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

using uitest::TempContent;

// The first seed whose first draw from [0, 100) is `value`.
uint64_t SeedDrawing(int value) {
    // The search has no upper limit, so it ends only for values the draw can produce; asking for
    // 100 or a negative number would keep it running.
    for (uint64_t seed = 1;; ++seed) {
        // A fresh source for each seed, so that only its first draw is compared.
        RandomSource probe(seed);
        if (probe.Range(0, 100) == value) return seed;
    }
}

// One face scene for each test. The content folder is declared before the world because members
// are built in declaration order and the world takes the folder's path.
struct Face {
    TempContent content{"face"};
    TestWorld world{content.Root()};
    Animator* eyes = nullptr;
    Animator* mouth = nullptr;
    SceneObject* face = nullptr;

    Face() {
        // Every state plays this one clip of length 1, so half a second of play is about half of
        // the normalized time.
        content.Write("anim/still.json", R"({ "length": 1 })");
        content.Write("anim/eyes.json", R"({ "defaultState": "Open", "states": [
            { "name": "Open", "clip": "anim/still.json" }, { "name": "EyeBlink", "clip": "anim/still.json" } ] })");
        content.Write("anim/mouth.json", R"({ "defaultState": "Mouth_Stop", "states": [
            { "name": "Mouth_Stop", "clip": "anim/still.json" }, { "name": "Mouth_Talk", "clip": "anim/still.json" } ] })");
        world.Load(R"({ "objects": [
            { "id": "eyes", "components": [ { "class": "Animator", "controller": "anim/eyes.json" } ] },
            { "id": "mouth", "components": [ { "class": "Animator", "controller": "anim/mouth.json" } ] },
            { "id": "face", "components": [ { "class": "EyeRandom", "eyeanimator": "eyes", "mouthanimator": "mouth" },
                                            { "class": "testaa" } ] } ] })");
        EXPECT_EQ(world.LogText(), "");
        eyes = world.Find("eyes")->GetComponent<Animator>();
        mouth = world.Find("mouth")->GetComponent<Animator>();
        face = world.Find("face");
        world.Step();
    }
    // As an animation event or a message step would call it.
    void Send(const char* op, int draw) {
        // Seeding right before the message makes the handler's first draw equal to `draw`. A step
        // or another draw between these two lines could use the value up.
        world.runtime.random.Seed(SeedDrawing(draw));
        world.runtime.SendObjectMessage(*face, op, MessageMode::ReceiverRequired);
    }
};

TEST(EyeRandom, TriggersPlayOnlyAboveSeventyAndAlwaysFromTheStart) {
    Face f;
    // 70 is the highest draw that must do nothing and 71 the lowest that must play, which pins the
    // comparison as strictly greater than 70.
    f.Send("EyeRandomTrigger", 70);
    f.world.Step();
    EXPECT_EQ(f.eyes->CurrentStateName(), "Open");

    f.Send("EyeRandomTrigger", 71);
    f.world.Step();
    EXPECT_EQ(f.eyes->CurrentStateName(), "EyeBlink");
    f.world.StepSeconds(0.5);
    // About 0.5 after half a second. A restart followed by one frame is far below a quarter of
    // that, about 0.125, while a state that simply played on would be above it.
    const float halfway = f.eyes->NormalizedTime();
    f.Send("EyeRandomTrigger", 99);
    f.world.Step();
    EXPECT_LT(f.eyes->NormalizedTime(), halfway / 4) << "restarted although it was playing";

    f.Send("MouthRandomTrigger", 70);
    f.world.Step();
    EXPECT_EQ(f.mouth->CurrentStateName(), "Mouth_Stop");
    f.Send("MouthRandomTrigger", 71);
    f.world.Step();
    EXPECT_EQ(f.mouth->CurrentStateName(), "Mouth_Talk");
}

TEST(EyeRandom, MouthStopAlwaysPlaysEvenWhileTalking) {
    Face f;
    f.Send("MouthRandomTrigger", 80);
    f.world.StepSeconds(0.3);
    ASSERT_EQ(f.mouth->CurrentStateName(), "Mouth_Talk");
    f.Send("MouthStop", 0);
    f.world.Step();
    EXPECT_EQ(f.mouth->CurrentStateName(), "Mouth_Stop");
    // Lets Mouth_Stop run for about 0.3 of its clip, so that the second MouthStop has a position
    // to fall back from.
    f.world.StepSeconds(0.3);
    f.Send("MouthStop", 0);
    f.world.Step();
    EXPECT_LT(f.mouth->NormalizedTime(), 0.1f) << "from the start again";
    EXPECT_EQ(f.world.LogText(), "") << "testaa on the same object does nothing";
}

TEST(CutOutUIMask, DrawsWithNotEqualInsideAMaskWhereAPlainImageDrawsWithEqual) {
    TestWorld world;
    world.Load(R"({ "objects": [ { "id": "canvas", "components": [ { "class": "Canvas" } ] },
        { "id": "hole", "parent": "canvas", "components": [ { "class": "RectLayout", "sizeDelta": [100, 100] },
            { "class": "UiImage" }, { "class": "Mask", "showMaskGraphic": false } ] },
        { "id": "shade", "parent": "hole", "components": [ { "class": "RectLayout", "sizeDelta": [600, 400] },
            { "class": "CutOutUIMask", "color": [0, 0, 0, 0.7], "raycastTarget": false } ] },
        { "id": "inside", "parent": "hole", "components": [ { "class": "RectLayout", "sizeDelta": [600, 400] },
            { "class": "UiImage" } ] } ] })");
    ASSERT_EQ(world.LogText(), "");
    world.Step();
    auto* shade = world.Find("shade")->GetComponent<CutOutUIMask>();
    const UiDrawList list = uitest::DrawList(world);
    const auto mask = uitest::QuadsOf(list, world.Find("hole")->GetComponent<UiImage>());
    const auto cut = uitest::QuadsOf(list, shade);
    const auto plain = uitest::QuadsOf(list, world.Find("inside")->GetComponent<UiImage>());
    // The mask may add more than one quad, and only the first is examined; the two images must
    // give exactly one each.
    ASSERT_FALSE(mask.empty());
    ASSERT_EQ(cut.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NE(mask[0].stencil.pass, StencilOp::Keep) << "the mask writes its shape";
    // Inside the hole the mask has left the value 1. Not-equal to 1 fails there and passes
    // outside, so the 600 by 400 shade appears only around the 100 by 100 hole, while the plain
    // image with equal appears only in it.
    EXPECT_EQ(cut[0].stencil.comparison, 6);
    EXPECT_EQ(cut[0].stencil.reference, 1) << "compared with the depth of the one mask around it";
    EXPECT_EQ(plain[0].stencil.comparison, 3);
    EXPECT_EQ(plain[0].stencil.reference, 1);
    EXPECT_FLOAT_EQ(cut[0].color.a, 0.7f);

    // The copy is made once per plain material, and the plain one is left alone.
    auto plainMaterial = std::make_shared<Material>();
    plainMaterial->stencil.comparison = 3;
    plainMaterial->color = {1, 0, 0, 1};
    auto first = shade->GetMaterialForRendering(plainMaterial);
    // Compares pointers: the second request must return the same copy, not an equal new one.
    EXPECT_EQ(shade->GetMaterialForRendering(plainMaterial), first);
    EXPECT_EQ(first->stencil.comparison, 6);
    EXPECT_EQ(first->color.r, 1);
    EXPECT_EQ(plainMaterial->stencil.comparison, 3);
}

} // namespace
} // namespace tq
