/*
 * Sorts twenty foods onto two teeth, one good and one sweet in turn, between two closings of the
 * guide's words. The closing and the way out come from gestures shared with other stages.
 */
#include "app/stage_children/game2_child.h"

#include <string>

#include "app/stage_children/stages257_gestures.h"

namespace tq {

namespace {

// What the child knows from the pictures: these are good for teeth, the rest are sweets.
constexpr const char* kGood[] = {"apple", "carrot",     "milk", "broccoli", "banana",
                                 "fish",  "watermelon", "corn", "egg",      "orange"};
// One index runs through both lists, so they must have equal length.
constexpr const char* kSweet[] = {"candy",     "lollipop",  "soda",   "doughnut", "cake",
                                  "chocolate", "ice_cream", "cookie", "fries",    "custard"};

} // namespace

bool PlayGame2(Child& c, bool well) {
    if (!CloseGuide(c)) return false;
    if (!c.WaitFor("food.apple", 3)) {
        ADD_FAILURE() << "no foods on the shelf";
        return false;
    }
    // The loop below drags the candy once more, so it has to remain available after these drops.
    if (!well)
        for (int i = 0; i < 11; ++i) c.Drag("food.candy", "tooth.healthy");
    for (size_t i = 0; i < std::size(kGood); ++i) {
        c.Drag(std::string("food.") + kGood[i], "tooth.healthy");
        c.Drag(std::string("food.") + kSweet[i], "tooth.bad");
    }
    if (!CloseGuide(c)) return false;
    return LeaveByNextButton(c);
}

} // namespace tq
