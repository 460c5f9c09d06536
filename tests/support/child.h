#pragma once
// A scripted child for the autoplay tests: presses, drags and types through the real
// pointer, keyboard and UI event system, as a finger would, and never calls into game
// objects. Gestures that only one stage needs live with that stage's scripted child.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/rect_layout.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_world.h"

namespace tq {

// A child at the screen: finds things by their object names, presses and drags them, and
// waits (never longer than a child would) for the game to get somewhere.
struct Child {
    // A tablet's 60 frames a second unless a test asks for another fixed frame time.
    explicit Child(float frameTime = 1.0f / 60.0f) : world(TQ_CONTENT_DIR, frameTime) {}

    TestWorld world;

    SceneObject* Seen(const std::string& name) {
        SceneObject* o = world.Find(name);
        return o && o->ActiveInHierarchy() ? o : nullptr;
    }
    Vec2 Middle(const std::string& name) { return uitest::MiddleOf(world, name); }
    std::string Text(const std::string& name) {
        SceneObject* o = world.Find(name);
        return o && o->GetComponent<TextLabel>() ? o->GetComponent<TextLabel>()->text : "<none>";
    }
    // Steps frames until `done` holds; false after `seconds` of game time.
    bool WaitUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += world.frameTime) {
            if (done()) return true;
            world.Step();
            world.runtime.http.WaitForActivity(1);
        }
        return done();
    }
    bool WaitFor(const std::string& name, double seconds = 10) {
        return WaitUntil([&] { return Seen(name) != nullptr; }, seconds);
    }
    // True once the scene has loaded and its behaviours have started.
    bool WaitForScene(const std::string& scene, double seconds = 10) {
        if (!WaitUntil([&] { return world.runtime.SceneName() == scene; }, seconds)) return false;
        world.Step();
        return true;
    }
    void TapAt(Vec2 at) {
        world.MovePointer(at);
        world.PressPointer();
        world.Step();
        world.ReleasePointer();
        world.Step(2);
    }
    // The guide's words: one tap shows the whole text, the next closes the box. False if
    // they do not show within `within` seconds or do not close.
    bool CloseGuide(double within) {
        if (!WaitFor("dlg.box", within)) return false;
        world.StepSeconds(0.5);
        TapAt({640, 300});
        TapAt({640, 300});
        return WaitUntil([&] { return !Seen("dlg.box"); }, 1);
    }
    void Tap(const std::string& name) {
        ASSERT_NE(Seen(name), nullptr) << name << " is not on screen";
        TapAt(Middle(name));
    }
    void Drag(const std::string& from, const std::string& to) {
        const Vec2 a = Middle(from), b = Middle(to);
        world.MovePointer(a);
        world.PressPointer();
        world.Step();
        for (int i = 1; i <= 12; ++i) {
            world.MovePointer(a + (b - a) * (static_cast<float>(i) / 12));
            world.Step();
        }
        world.ReleasePointer();
        world.Step(3);
    }
    void Key(const char* key) {
        world.PressKey(key);
        world.Step();
        world.ReleaseKey(key);
        world.Step();
    }
    void TypeInto(const std::string& field, const std::string& text, int erase = 0) {
        Tap(field);
        for (int i = 0; i < erase; ++i) Key("backspace");
        world.runtime.input.AddTypedText(text);
        world.Step();
        Key("return");
    }
};

} // namespace tq
