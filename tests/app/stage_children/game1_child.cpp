/*
 * Plays the first stage by dragging eight foods to the mouth, one after another, then tapping
 * through the guide's words and on from the result panel. Each step first waits for the object it
 * needs, and a wait that runs out adds a test failure and returns false.
 */
#include "app/stage_children/game1_child.h"

#include <string>

namespace tq {

namespace {
constexpr const char* kHealthyFoods[] = {"apple", "carrot", "milk", "broccoli", "banana", "fish", "watermelon", "corn"};
// Only the first four are sweets. The list must stay as long as the healthy one, or the choice
// between the two arrays no longer compiles as a range.
constexpr const char* kBad[] = {"candy", "soda", "doughnut", "lollipop", "apple", "carrot", "milk", "fish"};
} // namespace

bool PlayGame1(Child& c, bool well) {
    if (!c.WaitFor("food.corn", 3)) {
        ADD_FAILURE() << "stage 1: the foods never came";
        return false;
    }
    for (const char* food : well ? kHealthyFoods : kBad) {
        const std::string name = std::string("food.") + food;
        if (!c.WaitFor(name, 2)) {
            ADD_FAILURE() << "stage 1: " << name << " is not on the shelf";
            return false;
        }
        c.Drag(name, "mouth");
    }
    // The guide speaks: one tap shows the whole text, the next closes the box.
    if (!c.WaitFor("dlg.box", 4)) {
        ADD_FAILURE() << "stage 1: the guide never spoke";
        return false;
    }
    c.world.StepSeconds(0.5);
    c.TapAt({640, 300});
    c.TapAt({640, 300});
    if (!c.WaitFor("mapButton", 5)) {
        ADD_FAILURE() << "stage 1: no way on from the result panel";
        return false;
    }
    c.Tap("mapButton");
    return true;
}

} // namespace tq
