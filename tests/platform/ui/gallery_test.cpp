/*
 * Loads the Gallery scene, steps it once and checks what it draws and how it reacts to taps. The
 * first half reads a single captured draw list, finding quads by the name of the object that
 * produced them. The second half measures the controls' screen rectangles, then taps two buttons
 * and follows the effects through the log, the audio play counts and the animator.
 */
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

// Returns the first match in draw order. Quads without a source are skipped, because the list also
// holds some that no component produced. A miss records a failure but returns a default quad, so
// the remaining checks still run.
UiQuad QuadFrom(const UiDrawList& list, const std::string& object) {
    for (const UiQuad& q : list.quads)
        if (q.source && q.source->Object().name == object) return q;
    ADD_FAILURE() << "no quad from " << object;
    return {};
}

UiRect ScreenRect(const SceneObject& object) {
    auto c = object.GetComponent<RectLayout>()->ScreenCorners();
    return {c[0], c[2]};
}

Vec2 Centre(TestWorld& world, const char* object) { return ScreenRect(*world.Find(object)).Center(); }

TEST(Gallery, DrawsEveryWidgetAndItsControlsAnswerThePointer) {
    TestWorld world;
    ASSERT_TRUE(world.runtime.LoadSceneNow("Gallery"));
    // Emptied after loading, so the later Logged checks can only match lines written from here on.
    world.runtime.log.Clear();
    world.Step();
    UiDrawList list = uitest::DrawList(world);

    UiQuad shade = QuadFrom(list, "hole.shade");
    EXPECT_EQ(shade.stencil.comparison, 6);
    EXPECT_EQ(shade.stencil.reference, 1);
    UiQuad hole = QuadFrom(list, "hole");
    EXPECT_FALSE(hole.stencil.colorWrite);
    EXPECT_EQ(hole.stencil.pass, StencilOp::IncrementSaturate);
    for (auto [object, method] : {std::pair{"bar.fill", FillMethod::Horizontal},
                                  std::pair{"sand", FillMethod::Vertical}, std::pair{"star", FillMethod::Radial360}}) {
        UiQuad q = QuadFrom(list, object);
        EXPECT_TRUE(q.filled) << object;
        EXPECT_FLOAT_EQ(q.fillAmount, 0.5f) << object;
        EXPECT_EQ(q.fillMethod, method) << object;
    }
    UiQuad paragraph = QuadFrom(list, "paragraph");
    UiRect panel = ScreenRect(*world.Find("paragraphPanel"));
    EXPECT_GT(paragraph.size.x, 0);
    EXPECT_GE(paragraph.position.x, panel.min.x);
    EXPECT_LE(paragraph.position.x + paragraph.size.x, panel.max.x + 0.5f);
    EXPECT_EQ(list.quads.back().source, nullptr); // the GUI label, over everything

    // Controls are large for small fingers and none lies over another.
    std::vector<const SceneObject*> controls;
    // The apple is picked by name, so it is measured whether or not it has a Selectable.
    for (const auto& object : world.runtime.Objects())
        if (object->GetComponent<Selectable>() || object->name == "apple") controls.push_back(object.get());
    // Without this minimum the size and overlap loops could pass by having nothing to check.
    ASSERT_GE(controls.size(), 8u);
    for (size_t i = 0; i < controls.size(); ++i) {
        UiRect a = ScreenRect(*controls[i]);
        EXPECT_GE(a.Size().x, 48) << controls[i]->name;
        EXPECT_GE(a.Size().y, 48) << controls[i]->name;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            UiRect b = ScreenRect(*controls[j]);
            // Two rectangles are apart if one ends before the other begins on either axis. Shared
            // edges count as apart: a ending at x 100 and b starting at x 100 pass.
            bool apart = a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
            EXPECT_TRUE(apart) << controls[i]->name << " and " << controls[j]->name;
        }
    }

    // The music started by an animation event; a button logs and plays its sound.
    EXPECT_EQ(world.runtime.audio.CountPlays("sounds/music_title.wav"), 1);
    uitest::Tap(world, Centre(world, "helloButton"));
    EXPECT_TRUE(world.Logged("Gallery: hello button pressed"));
    EXPECT_EQ(world.runtime.audio.CountPlays("sounds/click.wav"), 1);
    uitest::Tap(world, Centre(world, "cheerButton"));
    // The animator's state is read only after five further steps, not straight after the tap.
    world.Step(5);
    EXPECT_EQ(world.Find("mascot")->GetComponent<Animator>()->CurrentStateName(), "Cheer");
    EXPECT_TRUE(world.Logged("Gallery: the mascot cheers"));
}

} // namespace
} // namespace tq
