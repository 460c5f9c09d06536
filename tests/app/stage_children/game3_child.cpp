#include "app/stage_children/game3_child.h"

#include <string>

namespace tq {

namespace {

// The guide's words: one tap shows the whole text, the next closes the box.
bool CloseGuideWords(Child& c, const char* when) {
    if (c.CloseGuide(6)) return true;
    ADD_FAILURE() << "the guide's words do not show or do not close " << when;
    return false;
}

// The mouth on screen, by the number of its decayed teeth (the picture's name), or 0.
int ShownMouth(Child& c) {
    for (int k = 1; k <= 9; ++k)
        if (c.Seen("mouth" + std::to_string(k))) return k;
    return 0;
}

// Taps the button that shows `number` (right) or one that does not.
bool TapNumber(Child& c, int number, bool right) {
    for (int b = 0; b < 4; ++b) {
        const std::string button = "choice" + std::to_string(b);
        if ((c.Text(button + ".text") == std::to_string(number)) != right) continue;
        c.Tap(button);
        c.world.StepSeconds(0.3);
        return true;
    }
    ADD_FAILURE() << "no button " << (right ? "shows " : "differs from ") << number;
    return false;
}

} // namespace

bool PlayGame3(Child& c, bool well) {
    if (!CloseGuideWords(c, "at the start")) return false;
    if (!c.WaitUntil([&] { return !c.Seen("shield") && ShownMouth(c) > 0; }, 2)) {
        ADD_FAILURE() << "the quiz does not open after the guide's words";
        return false;
    }
    int rightAnswers = 0;
    for (int tap = 0; tap < 12 && c.Seen("play"); ++tap) {
        const int shown = ShownMouth(c);
        if (shown == 0) break;
        const bool right = well || rightAnswers < 2;
        if (!TapNumber(c, shown, right)) return false;
        rightAnswers += right ? 1 : 0;
        if (!well && tap >= 4) break;
    }
    // Playing badly, the child dawdles until the sand has run out.
    if (!c.WaitUntil([&] { return !c.Seen("play"); }, well ? 2 : 100)) {
        ADD_FAILURE() << "the quiz does not end";
        return false;
    }
    if (!CloseGuideWords(c, "at the end")) return false;
    if (!c.WaitFor("panel", 2) || !c.WaitFor("mapButton", 4)) {
        ADD_FAILURE() << "no result panel with its next button";
        return false;
    }
    c.Tap("mapButton");
    return true;
}

} // namespace tq
