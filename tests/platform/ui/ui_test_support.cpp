/*
 * Helpers for the UI tests: a probe component that records calls, temporary content folders,
 * simulated pointer gestures and access to the draw list. The gestures step the world themselves,
 * so on return the events of the release have been handled.
 */
#include "platform/ui/ui_test_support.h"

#include <unistd.h>

#include <atomic>

#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "platform/ui/rect_layout.h"

namespace tq::uitest {

void UiProbe::Describe(ClassBuilder<UiProbe>& c) {
    TQ_OPERATION(c, Ping);
    TQ_OPERATION(c, Count);
    TQ_OPERATION(c, Amount);
    TQ_OPERATION(c, Name);
    TQ_OPERATION(c, Flag);
    TQ_OPERATION(c, Pick);
}

TempContent::TempContent(const std::string& tag) {
    // The process id keeps test programs running side by side apart, and the counter does so for
    // folders made within one program, even under the same tag.
    static std::atomic<int> serial{0};
    root = std::filesystem::temp_directory_path() /
           ("tq-ui-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(root);
}

TempContent::~TempContent() {
    // The overload with an error code doesn't throw, so a folder that can't be removed won't end
    // the program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void TempContent::Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode and the string's own length keep picture bytes intact, zeros included. An
    // existing file is replaced, and the unnamed stream closes at the end of this line, so the
    // next reader sees the whole text.
    std::ofstream(file, std::ios::binary) << text;
}

Vec2 MiddleOf(TestWorld& world, std::string_view name) {
    SceneObject* object = world.Find(name);
    const RectLayout* rect = object ? object->GetComponent<RectLayout>() : nullptr;
    // EXPECT is used because ASSERT can't return from a function that gives back a value. The test
    // is marked as failed and goes on with (0, 0).
    EXPECT_NE(rect, nullptr) << "no rectangle named " << name;
    if (!rect) return {0, 0};
    auto corners = rect->ScreenCorners();
    // Corners 0 and 2 are opposite each other, so their average is the middle.
    return (corners[0] + corners[2]) * 0.5f;
}

void Tap(TestWorld& world, Vec2 at) {
    world.MovePointer(at);
    world.PressPointer();
    world.Step();
    world.ReleasePointer();
    world.Step();
}

void Drag(TestWorld& world, Vec2 from, Vec2 to, int steps) {
    world.MovePointer(from);
    world.PressPointer();
    world.Step();
    for (int i = 1; i <= steps; ++i) {
        // The fraction runs from 1/steps to 1, so the last move lands on `to` and the release
        // after it happens without a further move.
        world.MovePointer(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        world.Step();
    }
    world.ReleasePointer();
    world.Step();
}

UiDrawList DrawList(TestWorld& world) {
    UiDrawList list;
    BuildUiDrawList(world.runtime, list);
    return list;
}

std::vector<UiQuad> QuadsOf(const UiDrawList& list, const Component* source) {
    std::vector<UiQuad> found;
    for (const UiQuad& q : list.quads)
        if (q.source == source) found.push_back(q);
    return found;
}

} // namespace tq::uitest
