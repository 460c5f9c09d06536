// Walks the UI of every scene the scene tool writes, at the reference resolution: the
// scene as it opens and a few seconds on, and again after each press a child could make
// there. On every screen seen, each tap target the finger can reach is at least 48 px
// both ways, no two reachable targets overlap, and no label's text runs outside its
// rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/text_block.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "support/child.h"
#include "support/screen_box.h"

namespace tq {
namespace {

constexpr float kSmallestTarget = 48;

std::vector<std::string> GeneratedScenes() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TQ_CONTENT_DIR) / "scenes")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("Written by tools/scenes/make_scenes.py") != std::string::npos)
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

using Bounds = test::ScreenBounds;

// The drawn pixels of a rasterised text, in image pixels, y down: `bottom` is the first
// row with ink, `top` one past the last.
Bounds InkBounds(const ImageData& image) {
    Bounds b{static_cast<float>(image.width), static_cast<float>(image.height), 0, 0};
    const size_t width = static_cast<size_t>(image.width);
    for (size_t y = 0; y < static_cast<size_t>(image.height); ++y)
        for (size_t x = 0; x < width; ++x)
            if (image.rgba[(y * width + x) * 4 + 3] > 40) {
                b.left = std::min(b.left, static_cast<float>(x));
                b.right = std::max(b.right, static_cast<float>(x + 1));
                b.bottom = std::min(b.bottom, static_cast<float>(y));
                b.top = std::max(b.top, static_cast<float>(y + 1));
            }
    return b;
}

bool IsBelow(const SceneObject& child, const SceneObject& parent) {
    for (const Transform* t = &child.transform; t; t = t->Parent())
        if (&t->Object() == &parent) return true;
    return false;
}

// Targets a finger can reach now: shown, taking presses, and the topmost thing at their middle.
std::vector<SceneObject*> ReachableTargets(Child& c) {
    std::vector<SceneObject*> found;
    for (Selectable* control : c.world.runtime.FindObjectsOfType<Selectable>()) {
        SceneObject& object = control->Object();
        auto* rect = object.GetComponent<RectLayout>();
        if (!object.ActiveInHierarchy() || !control->interactable || !rect) continue;
        const Bounds b = test::ScreenBoxOf(*rect);
        SceneObject* hit = c.world.runtime.Ui().Raycast({(b.left + b.right) / 2, (b.bottom + b.top) / 2});
        if (hit && IsBelow(*hit, object)) found.push_back(&object);
    }
    return found;
}

// Every fault on the screen as it is now, one line each.
void CheckScreen(Child& c, const std::string& where, std::set<std::string>& faults) {
    const std::vector<SceneObject*> targets = ReachableTargets(c);
    for (size_t i = 0; i < targets.size(); ++i) {
        const Bounds a = test::ScreenBoxOf(*targets[i]->GetComponent<RectLayout>());
        if (a.Width() < kSmallestTarget - 0.5f || a.Height() < kSmallestTarget - 0.5f)
            faults.insert(where + ": target " + targets[i]->name + " is " + std::to_string(int(a.Width())) + " x " +
                          std::to_string(int(a.Height())) + " px");
        for (size_t j = i + 1; j < targets.size(); ++j) {
            if (IsBelow(*targets[i], *targets[j]) || IsBelow(*targets[j], *targets[i])) continue;
            const Bounds b = test::ScreenBoxOf(*targets[j]->GetComponent<RectLayout>());
            const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
            const float h = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
            if (w > 1 && h > 1)
                faults.insert(where + ": targets " + targets[i]->name + " and " + targets[j]->name + " overlap");
        }
    }
    for (TextLabel* label : c.world.runtime.FindObjectsOfType<TextLabel>()) {
        SceneObject& object = label->Object();
        auto* rect = object.GetComponent<RectLayout>();
        if (!object.ActiveInHierarchy() || !label->Object().ActiveInHierarchy() || !label->enabled || !rect ||
            label->text.empty())
            continue;
        const Vec2 size = rect->Size();
        const Bounds box = test::ScreenBoxOf(*rect);
        if (size.x <= 0 || size.y <= 0) continue;
        const float scale = box.Width() / size.x;
        const auto block = LayoutUiText(label->text, label->StyleAt(scale), size.x * scale);
        if (!block || !block->image) continue;
        // The letters themselves (marks above and below included), where the label puts them.
        const Bounds ink = InkBounds(*block->image);
        if (ink.right <= ink.left) continue;
        const UiRect local = rect->LocalRect();
        const UiRect placed = label->Place(local, block->size / scale);
        const float left = placed.min.x + ink.left / scale, right = placed.min.x + ink.right / scale;
        const float high = placed.max.y - ink.bottom / scale, low = placed.max.y - ink.top / scale;
        const float over = std::max({local.min.x - left, right - local.max.x, local.min.y - low, high - local.max.y});
        if (over > 2)
            faults.insert(where + ": the text of " + object.name + " (\"" + label->text + "\") runs " +
                          std::to_string(int(over)) + " px outside its " + std::to_string(int(size.x)) + " x " +
                          std::to_string(int(size.y)) + " rectangle");
    }
}

// Opens the scene and looks at it as it opens and as it settles.
std::unique_ptr<Child> Open(const std::string& scene, const std::string& where, std::set<std::string>& faults) {
    auto c = std::make_unique<Child>(1.0f / 30.0f);
    EXPECT_TRUE(c->world.runtime.LoadSceneNow(scene)) << scene;
    // Once things have popped in (a target may start small and grow), and later on.
    for (double at : {1.5, 4.0, 9.5}) {
        while (c->world.runtime.Time().unscaledTime < at) c->world.Step();
        if (c->world.runtime.SceneName() != scene) break;
        CheckScreen(*c, where + " at " + std::to_string(int(at)) + " s", faults);
    }
    return c;
}

TEST(UiWalk, EveryScreenOfTheGeneratedScenesHasLargeSeparateTargetsAndLabelsThatFit) {
    const std::vector<std::string> scenes = GeneratedScenes();
    ASSERT_FALSE(scenes.empty());
    std::set<std::string> faults;
    for (const std::string& scene : scenes) {
        std::vector<std::string> names;
        {
            auto first = Open(scene, scene, faults);
            for (SceneObject* target : ReachableTargets(*first)) names.push_back(target->name);
            // A tap on the screen itself (the title's "tap anywhere").
            first->TapAt({24, 400});
            first->world.StepSeconds(1.5);
            if (first->world.runtime.SceneName() == scene) CheckScreen(*first, scene + " after a tap", faults);
            for (SceneObject* target : ReachableTargets(*first)) names.push_back(target->name);
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        // Each target pressed once, in a scene of its own, and what it opens looked at.
        for (const std::string& name : names) {
            auto c = Open(scene, scene, faults);
            if (!c->Seen(name)) {
                c->TapAt({24, 400});
                c->world.StepSeconds(1.5);
            }
            if (!c->Seen(name)) continue;
            c->Tap(name);
            c->world.StepSeconds(1.5);
            if (c->world.runtime.SceneName() != scene || c->world.runtime.QuitRequested()) continue;
            CheckScreen(*c, scene + " after pressing " + name, faults);
        }
    }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// The walk itself sees each kind of fault: a small target, two that overlap, and a long
// word in a short box.
TEST(UiWalk, FindsSmallAndOverlappingTargetsAndTextOutsideItsRectangle) {
    Child c;
    c.world.Load(R"({ "objects": [
      { "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "tiny", "parent": "canvas", "components": [
          { "class": "RectLayout", "anchoredPosition": [-400, 0], "sizeDelta": [40, 40] },
          { "class": "UiImage", "raycastTarget": true }, { "class": "Button" } ] },
      { "id": "one", "parent": "canvas", "components": [
          { "class": "RectLayout", "anchoredPosition": [0, 0], "sizeDelta": [120, 120] },
          { "class": "UiImage", "raycastTarget": true }, { "class": "Button" } ] },
      { "id": "two", "parent": "canvas", "components": [
          { "class": "RectLayout", "anchoredPosition": [60, 100], "sizeDelta": [120, 120] },
          { "class": "UiImage", "raycastTarget": true }, { "class": "Button" } ] },
      { "id": "word", "parent": "canvas", "components": [
          { "class": "RectLayout", "anchoredPosition": [300, -250], "sizeDelta": [120, 40] },
          { "class": "TextLabel", "text": "แตะหน้าจอเพื่อเริ่มเล่น", "fontSize": 32, "wrap": false } ] },
      { "id": "fits", "parent": "canvas", "components": [
          { "class": "RectLayout", "anchoredPosition": [300, 250], "sizeDelta": [400, 80] },
          { "class": "TextLabel", "text": "ฟันดี", "fontSize": 32, "wrap": false } ] }
    ] })");
    c.world.Step(2);
    std::set<std::string> faults;
    CheckScreen(c, "fixture", faults);
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_EQ(faults.size(), 3u) << all;
    EXPECT_NE(all.find("target tiny is 40 x 40"), std::string::npos) << all;
    EXPECT_NE(all.find("targets one and two overlap"), std::string::npos) << all;
    EXPECT_NE(all.find("the text of word"), std::string::npos) << all;
}

} // namespace
} // namespace tq
