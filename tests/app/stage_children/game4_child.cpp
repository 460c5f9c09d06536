#include "app/stage_children/game4_child.h"

#include <string>

namespace tq {

namespace {

// Taps through the guide's words: the first tap shows the whole text, the next closes it.
// What the question on screen asks: teeth on both sides, or the decayed teeth of the mouth.
int Counted(Child& c, const std::string& panel) {
    int count = 0;
    if (panel == "count1") {
        for (const char* side : {"left", "right"})
            for (int i = 0; i < 5; ++i) count += c.Seen(panel + "." + side + std::to_string(i)) ? 1 : 0;
        return count;
    }
    for (int n = 1; n <= 9; ++n)
        if (c.Seen(panel + ".mouth" + std::to_string(n))) count = n;
    return count;
}

} // namespace

bool PlayGame4(Child& c, bool well) {
    if (!c.CloseGuide(4)) {
        ADD_FAILURE() << "Game 4: the guide did not speak at the start";
        return false;
    }
    const std::string panel = c.Seen("count1") ? "count1" : "count2";
    if (!c.Seen(panel) || !c.WaitFor(panel + ".keys", 1)) {
        ADD_FAILURE() << "Game 4: no number buttons after the guide's words";
        return false;
    }
    int right = 0;
    // Each right answer is shown for a while; a child waits for the next question.
    // The number buttons go away when the stage ends.
    for (int tries = 0; tries < 80 && c.Seen(panel + ".keys"); ++tries) {
        const int count = Counted(c, panel);
        if (count < 1 || count > 9) {
            ADD_FAILURE() << "Game 4: no question on screen";
            return false;
        }
        const bool answerRight = well || right < 2;
        const int tap = answerRight ? count : (count == 9 ? 1 : count + 1);
        c.Tap(panel + ".key" + std::to_string(tap));
        if (answerRight) {
            ++right;
            c.WaitUntil([&] { return !c.Seen(panel + ".keys"); }, 4.2);
        } else {
            c.WaitUntil([&] { return !c.Seen(panel + ".keys"); }, 2);
        }
    }
    if (!c.CloseGuide(3)) {
        ADD_FAILURE() << "Game 4: the stage did not end";
        return false;
    }
    if (!c.WaitFor("mapButton", 4)) {
        ADD_FAILURE() << "Game 4: no result panel with its next button";
        return false;
    }
    c.Tap("mapButton");
    return true;
}

} // namespace tq
