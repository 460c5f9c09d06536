/*
 * Plays the stain stage as a scripted child: the stains first, then the fluoride, then the result
 * panel, going on only once the scene shows that the part before is done. A wait that runs out
 * adds a test failure, which does not stop the test by itself, so the false return is what ends
 * the play.
 */
#include "app/stage_children/game8_child.h"

#include <string>

namespace tq {

namespace {

bool CloseWipeGuideWords(Child& c, const char* when) {
    if (c.CloseGuide(6)) return true;
    ADD_FAILURE() << "the guide's words do not show or do not close " << when;
    return false;
}

// One hold: the finger goes down beside the stain and rubs across it `passes` times.
void Wipe(Child& c, const std::string& stain, int passes) {
    // The middle is read once, before the press, so the stain must be there when the wipe starts,
    // though it may go during the strokes.
    const Vec2 at = c.Middle(stain);
    const Vec2 left = at + Vec2(-140, 0), right = at + Vec2(140, 0);
    c.world.MovePointer(left);
    c.world.PressPointer();
    c.world.Step();
    for (int pass = 0; pass < passes; ++pass) {
        const Vec2 from = pass % 2 ? right : left, to = pass % 2 ? left : right;
        // A pass crosses 280 units in eight frames of 35, and odd passes run back, so three passes
        // end on the right.
        for (int i = 1; i <= 8; ++i) {
            c.world.MovePointer(from + (to - from) * (static_cast<float>(i) / 8));
            c.world.Step();
        }
    }
    c.world.ReleasePointer();
    c.world.Step(2);
}

} // namespace

bool PlayGame8(Child& c, bool well) {
    if (!CloseWipeGuideWords(c, "at the start")) return false;
    if (!c.WaitUntil([&] { return !c.Seen("shield"); }, 2)) {
        ADD_FAILURE() << "the teeth stay covered after the guide's words";
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        const std::string stain = "stain" + std::to_string(i);
        if (!c.Seen(stain)) continue;
        // The badge on the stain shows its tool.
        const bool brush = c.Seen(stain + ".toothbrush") != nullptr;
        const std::string tool = brush ? "toothbrush" : "floss", other = brush ? "floss" : "toothbrush";
        // The wrong tool is an extra try: the right one still follows, so bad play also clears the
        // stain and reaches the fluoride.
        if (!well) {
            c.Tap("tool." + other);
            Wipe(c, stain, 3);
        }
        c.Tap("tool." + tool);
        Wipe(c, stain, 3);
        if (!c.WaitUntil([&] { return !c.Seen(stain); }, 2)) {
            ADD_FAILURE() << stain << " does not come off after three strokes with the " << tool;
            return false;
        }
    }
    if (!c.WaitFor("task2", 2)) {
        ADD_FAILURE() << "no sign of the fluoride once the stains are gone";
        return false;
    }
    c.Tap("tool.fluoride");
    // Over each dull tooth in turn, the finger held down, until the guide speaks.
    c.world.MovePointer(c.Middle("film0"));
    c.world.PressPointer();
    c.world.Step();
    // One press lasts through six stops of 1.2 seconds, 7.2 seconds in all.
    for (int k = 0; k < 6; ++k) {
        c.world.MovePointer(c.Middle("film" + std::to_string(k)));
        c.world.StepSeconds(1.2);
    }
    c.world.ReleasePointer();
    c.world.Step();
    if (!CloseWipeGuideWords(c, "at the end")) return false;
    if (!c.WaitFor("panel", 2) || !c.WaitFor("mapButton", 4)) {
        ADD_FAILURE() << "no result panel with its next button";
        return false;
    }
    c.Tap("mapButton");
    return true;
}

} // namespace tq
