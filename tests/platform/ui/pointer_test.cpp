/*
 * Plays pointer input into small UI scenes and checks which button events come out, in which order
 * and on which target. Each scene is JSON text with a UiProbe under the id "probe"; bindings call
 * operations on it, and Calls reads back what it recorded. A test loads its scene, steps once,
 * sends presses and drags through the helpers of ui_test_support, then compares the recorded
 * calls. Points are in screen pixels with y up, and the canvas has its centre at (640, 360).
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"

namespace tq {
namespace {

using uitest::kCanvas;
using uitest::UiProbe;

// Builds one scene object as JSON text. The text begins with a comma, so it can be added straight
// after another object, but it can't come first in the list. `rect` must hold at least one field,
// because a comma is written before it; `more` brings its own leading comma and may be left empty.
// Nothing is escaped, so quotes in the arguments have to be valid JSON already.
std::string Element(const char* id, const char* parent, const char* rect, const char* more = "") {
    return std::string(R"(, { "id": ")") + id + R"(", "parent": ")" + parent +
           R"(", "components": [ { "class": "RectLayout", )" + rect + " }" + more + " ] }";
}

// Builds a Button field that binds `event` to the probe's Name operation: Say("onClick", "back")
// makes a click record "Name back".
std::string Say(const char* event, const char* word) {
    return std::string("\"") + event + R"(": [ { "target": "probe", "operation": "Name", "argument": ")" + word +
           "\" } ]";
}

// Returns a reference, so a test can also clear the list between two gestures. The scene must have
// a "probe" with a UiProbe, as neither lookup is checked.
std::vector<std::string>& Calls(TestWorld& world) { return world.Find("probe")->GetComponent<UiProbe>()->calls; }

TEST(Pointer, PressGoesToTheTopmostTargetAndUpToItsButton) {
    TestWorld world;
    // Objects are listed from back to front: a later sibling lies over an earlier one, which is
    // why "front" wins over "back" where they overlap.
    std::string scene =
        std::string(R"({ "objects": [ { "id": "probe", "components": [ { "class": "UiProbe" } ] }, )") + kCanvas +
        Element("back", "canvas", R"("sizeDelta": [400, 400])",
                (R"(, { "class": "UiImage" }, { "class": "Button", )" + Say("onClick", "back") + " }").c_str()) +
        // A label on the back button: pressing it presses the button.
        Element("label", "back", R"("anchoredPosition": [-150, 150], "sizeDelta": [80, 80])",
                R"(, { "class": "TextLabel", "text": "กด" })") +
        Element("front", "canvas", R"("sizeDelta": [100, 100])",
                (R"(, { "class": "UiImage" }, { "class": "Button", )" + Say("onClick", "front") + " }").c_str()) +
        // Over both: a picture that lets the pointer through, and a hidden button.
        Element("glass", "canvas", R"("sizeDelta": [600, 600])",
                R"(, { "class": "UiImage", "raycastTarget": false })") +
        R"(, { "id": "hidden", "parent": "canvas", "active": false, "components": [
                             { "class": "RectLayout", "sizeDelta": [600, 600] }, { "class": "UiImage" },
                             { "class": "Button", )" +
        Say("onClick", "hidden") + R"( } ] })" +
        // A button larger than the mask around it takes presses only inside the mask.
        Element("window", "canvas", R"("anchoredPosition": [400, 0], "sizeDelta": [50, 50])",
                R"(, { "class": "Mask" })") +
        Element("clipped", "window", R"("sizeDelta": [300, 300])",
                (R"(, { "class": "UiImage" }, { "class": "Button", )" + Say("onClick", "clipped") + " }").c_str()) +
        " ] }";
    world.Load(scene);
    ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
    world.Step();

    // Sizes are centred on the anchored position. "back" covers x 440 to 840 and y 160 to 560, and
    // "front" covers x 590 to 690 and y 310 to 410, so x = 760 misses "front" and still hits
    // "back". The mask covers x 1015 to 1065 and y 335 to 385, while its button reaches from y 210
    // to 510: y = 440 is on the button but outside the mask.
    uitest::Tap(world, {640, 360});       // front over back
    uitest::Tap(world, {640 + 120, 360}); // back only
    uitest::Tap(world, {640 - 150, 510}); // the label on back
    uitest::Tap(world, {640 + 400, 360}); // inside the mask
    uitest::Tap(world, {640 + 400, 440}); // on the clipped button, outside its mask
    uitest::Tap(world, {100, 100});       // nothing there
    // Six taps, four calls. "glass" and "hidden" lie over the first three points and must neither
    // take the press nor block it.
    EXPECT_EQ(Calls(world), (std::vector<std::string>{"Name front", "Name back", "Name back", "Name clipped"}));
    // The clipped part must not count as a hit at all: the raycast finds nothing there, rather
    // than finding the button and dropping its click.
    EXPECT_EQ(world.runtime.Ui().Raycast({640 + 400, 440}), nullptr);
}

// "item" is centred at (340, 360) and "zone" at (940, 360). The item has a binding for each step
// of a press or drag and the zone has one for the drop, so the probe's list gives the order across
// both objects. The item has no Draggable and stays where it is while the pointer moves.
const char* kDragScene = R"({ "objects": [ { "id": "probe", "components": [ { "class": "UiProbe" } ] },
  { "id": "canvas", "components": [ { "class": "Canvas" } ] },
  { "id": "zone", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [300, 0], "sizeDelta": [200, 200] },
      { "class": "UiImage" },
      { "class": "Button", "onDrop": [ { "target": "probe", "operation": "Name", "argument": "drop" } ] } ] },
  { "id": "item", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [-300, 0], "sizeDelta": [100, 100] },
      { "class": "UiImage" }, { "class": "Button",
      "onPointerDown": [ { "target": "probe", "operation": "Name", "argument": "down" } ],
      "onPointerUp": [ { "target": "probe", "operation": "Name", "argument": "up" } ],
      "onClick": [ { "target": "probe", "operation": "Name", "argument": "click" } ],
      "onBeginDrag": [ { "target": "probe", "operation": "Name", "argument": "begin" } ],
      "onDrag": [ { "target": "probe", "operation": "Name", "argument": "drag" } ],
      "onEndDrag": [ { "target": "probe", "operation": "Name", "argument": "end" } ] },
      { "class": "UiProbe" } ] } ] })";

TEST(Pointer, DragSendsItsEventsInOrderAndDropsOnTheTargetUnderThePointer) {
    TestWorld world;
    world.Load(kDragScene);
    ASSERT_TRUE(world.LogLines().empty()) << world.LogText();
    world.Step();

    // A tap is a click; a small wobble under the threshold still is.
    world.MovePointer({340, 360});
    // Press, move and release each get a frame of their own. The move is 5 across and 4 up, about
    // 6.4 pixels, and must not begin a drag.
    world.PressPointer();
    world.Step();
    world.MovePointer({345, 364});
    world.Step();
    world.ReleasePointer();
    world.Step();
    EXPECT_EQ(Calls(world), (std::vector<std::string>{"Name down", "Name up", "Name click"}));

    Calls(world).clear();
    // Three steps of 200 pixels put the pointer at x = 540, 740 and 940. The first move already
    // passes the threshold, so it sends both "begin" and the first "drag", and each later move
    // sends one more "drag".
    uitest::Drag(world, {340, 360}, {940, 360}, 3);
    // The drop comes after the pointer is up and before the drag ends, and a drag that has begun
    // gives no click.
    EXPECT_EQ(Calls(world), (std::vector<std::string>{"Name down", "Name begin", "Name drag", "Name drag", "Name drag",
                                                      "Name up", "Name drop", "Name end"}));
    // The drop target can still be read after the release; the drag that follows has to clear it
    // again.
    EXPECT_EQ(world.runtime.Ui().Pointer().dropTarget.Get(), world.Find("zone"));

    // Let go over nothing: no drop, and still no click.
    Calls(world).clear();
    uitest::Drag(world, {340, 360}, {340, 600}, 2);
    EXPECT_EQ(Calls(world),
              (std::vector<std::string>{"Name down", "Name begin", "Name drag", "Name drag", "Name up", "Name end"}));
    EXPECT_EQ(world.runtime.Ui().Pointer().dropTarget.Get(), nullptr);
}

TEST(Pointer, ADraggedPictureFollowsThePointerAndDropsOnWhatIsBelowIt) {
    TestWorld world;
    world.Load(R"({ "objects": [ { "id": "probe", "components": [ { "class": "UiProbe" } ] },
      { "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "zone", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [300, 0], "sizeDelta": [200, 200] },
          { "class": "UiImage" }, { "class": "Button", "onDrop": [ { "target": "probe", "operation": "Ping" } ] } ] },
      { "id": "item", "parent": "canvas", "components": [ { "class": "RectLayout", "anchoredPosition": [-300, 0], "sizeDelta": [100, 100] },
          { "class": "UiImage" }, { "class": "Draggable" } ] } ] })");
    world.Step();
    // The pointer takes the item at (330, 350) while its centre is at (340, 360), an offset of 10
    // in both directions. Released at (930, 350), the item's centre has to be at (940, 360).
    uitest::Drag(world, {330, 350}, {930, 350}, 3);
    // Taken 10 pixels left of and below its centre, it keeps that spot under the pointer.
    EXPECT_EQ(world.Find("item")->transform.Position(), Vec3(940, 360, 0));
    // The item is listed after the zone and has moved along with the pointer, so it lies on top at
    // the release point. The drop has to look past the dragged object to reach the zone.
    EXPECT_EQ(Calls(world), (std::vector<std::string>{"Ping"}));
}

TEST(Pointer, BindingsCallTheirOperationWithTheirArgumentAndBadOnesAreOneLineEach) {
    TestWorld world;
    // "good" has six bindings that work and one that names an unknown operation. Each of b1 to b4
    // has one mistake: a wrong argument type, an unknown target, a target without the operation,
    // and a missing argument. The targets are object ids except "other.probe", which is the id of
    // a component.
    world.Load(R"({ "objects": [
      { "id": "probe", "components": [ { "class": "UiProbe" } ] },
      { "id": "other", "components": [ { "class": "UiProbe", "id": "other.probe" } ] },
      { "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "good", "parent": "canvas", "components": [ { "class": "RectLayout" }, { "class": "UiImage" },
        { "class": "Button", "onClick": [
          { "target": "probe", "operation": "Ping" },
          { "target": "probe", "operation": "Count", "argument": 7 },
          { "target": "probe", "operation": "Amount", "argument": 2 },
          { "target": "other.probe", "operation": "Name", "argument": "ฟัน" },
          { "target": "probe", "operation": "Flag", "argument": true },
          { "target": "probe", "operation": "Pick", "argument": { "object": "other" } },
          { "target": "probe", "operation": "Nope" } ] } ] },
      { "id": "b1", "components": [ { "class": "Button", "onClick": [ { "target": "probe", "operation": "Count", "argument": "x" } ] } ] },
      { "id": "b2", "components": [ { "class": "Button", "onClick": [ { "target": "nowhere", "operation": "Ping" } ] } ] },
      { "id": "b3", "components": [ { "class": "Button", "onClick": [ { "target": "canvas", "operation": "Ping" } ] } ] },
      { "id": "b4", "components": [ { "class": "Button", "onClick": [ { "target": "probe", "operation": "Name" } ] } ] }
    ] })");
    // The mistakes are found at load, before anything is pressed, and come in the order of the
    // objects. Bindings are counted from 0, so the seventh one is "binding 6".
    EXPECT_EQ(
        world.LogText(),
        "fixture: object 'good': component Button: field 'onClick': binding 6: UiProbe has no operation 'Nope'\n"
        "fixture: object 'b1': component Button: field 'onClick': binding 0: operation 'Count' of UiProbe takes a "
        "whole number, the binding gives text\n"
        "fixture: object 'b2': component Button: field 'onClick': binding 0: no object or component with id 'nowhere'\n"
        "fixture: object 'b3': component Button: field 'onClick': binding 0: Canvas has no operation 'Ping'\n"
        "fixture: object 'b4': component Button: field 'onClick': binding 0: operation 'Name' of UiProbe takes text, "
        "the binding gives no argument\n");
    world.Step();
    uitest::Tap(world, {640, 360});
    // The bad seventh binding doesn't keep the others from running. The whole number 2 is accepted
    // where a float is wanted and is recorded with the six decimals of std::to_string. The call to
    // "other.probe" is missing here because it lands in the other probe's list, checked next.
    EXPECT_EQ(Calls(world),
              (std::vector<std::string>{"Ping", "Count 7", "Amount 2.000000", "Flag true", "Pick other"}));
    EXPECT_EQ(world.Find("other")->GetComponent<UiProbe>()->calls, (std::vector<std::string>{"Name ฟัน"}));

    // A destroyed target is skipped.
    world.runtime.DestroyNow(*world.Find("other"));
    // Press runs the bindings without any pointer. Besides being a target, "other" is the argument
    // of the Pick binding, which is still called and now gets null.
    world.Find("good")->GetComponent<Button>()->Press();
    EXPECT_EQ(Calls(world).back(), "Pick null");
}

TEST(Pointer, APressShowsAtOnceAndADisabledButtonTakesNoClick) {
    TestWorld world;
    world.Load(std::string(R"({ "objects": [ { "id": "probe", "components": [ { "class": "UiProbe" } ] }, )") +
               kCanvas +
               Element("b", "canvas", R"("sizeDelta": [200, 100])",
                       R"(, { "class": "UiImage", "color": [1, 0, 0] }, { "class": "Button",
                            "pressedColor": [0.5, 0.5, 0.5], "pressSound": "sounds/click.wav",
                            "onClick": [ { "target": "probe", "operation": "Ping" } ] })") +
               " ] }");
    world.Step();
    // The image component is the key by which the button's quad is found in each draw list below.
    const Component* image = world.Find("b")->GetComponent<UiImage>();
    world.MovePointer({640, 360});
    world.PressPointer();
    world.Step();
    // The draw list is taken between press and release, so it shows the held state. at(0) throws
    // if the image made no quad, which fails the test instead of reading past the end.
    UiQuad pressed = uitest::QuadsOf(uitest::DrawList(world), image).at(0);
    // The pressed colour multiplies the image's own: red 1 x 0.5 gives 0.5, and green and blue
    // stay 0.
    EXPECT_EQ(pressed.color, (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(world.runtime.audio.CountPlays("sounds/click.wav"), 1) << "heard on the press, before the release";
    // A held button is drawn at 95 percent about its centre: 200 becomes 190, and the left edge
    // moves from 540 to 640 - 95 = 545.
    EXPECT_FLOAT_EQ(pressed.size.x, 190);
    EXPECT_FLOAT_EQ(pressed.position.x, 545);
    world.ReleasePointer();
    world.Step();
    UiQuad after = uitest::QuadsOf(uitest::DrawList(world), image).at(0);
    EXPECT_FLOAT_EQ(after.size.x, 200);
    EXPECT_EQ(Calls(world), (std::vector<std::string>{"Ping"}));

    world.Find("b")->GetComponent<Button>()->interactable = false;
    uitest::Tap(world, {640, 360});
    // Still the one "Ping" of the first tap.
    EXPECT_EQ(Calls(world).size(), 1u);
    EXPECT_EQ(world.runtime.audio.CountPlays("sounds/click.wav"), 1) << "a disabled button is silent";
    // The scene sets no colour for the disabled state, so this is the default: it takes red from 1
    // to 0.78 and alpha to 0.5.
    EXPECT_EQ(uitest::QuadsOf(uitest::DrawList(world), image).at(0).color, (Color{0.78f, 0, 0, 0.5f}));
}

} // namespace
} // namespace tq
