/*
 * Pointer gestures shared by the scripted children, with frames stepped between moves so that the
 * scene can react to each.
 */
#include "app/stage_children/stages257_gestures.h"

namespace tq {

bool CloseGuide(Child& c) {
    if (!c.WaitFor("dlg.box", 10)) {
        ADD_FAILURE() << "the guide did not speak";
        return false;
    }
    // Stops at the first tap that leaves no box, and gives up after four.
    for (int tap = 0; tap < 4 && c.Seen("dlg.box"); ++tap) {
        c.world.StepSeconds(0.3);
        c.TapAt({640, 300});
    }
    if (c.Seen("dlg.box")) ADD_FAILURE() << "the guide's words do not close: " << c.Text("dlg.text");
    return !c.Seen("dlg.box");
}

bool LeaveByNextButton(Child& c) {
    if (!c.WaitFor("mapButton", 6)) {
        ADD_FAILURE() << "no way on from the result panel";
        return false;
    }
    c.Tap("mapButton");
    return true;
}

void Scrub(Child& c, const std::string& area, int strokes) {
    const Vec2 at = c.Middle(area);
    const Vec2 beside{at.x, at.y - 150};
    c.world.MovePointer(beside);
    c.world.PressPointer();
    c.world.Step();
    // A stroke is two frames, onto the area and back off it; with one frame each for press and
    // release, 4 strokes take 10.
    for (int i = 0; i < strokes; ++i) {
        c.world.MovePointer(at);
        c.world.Step();
        c.world.MovePointer(beside);
        c.world.Step();
    }
    c.world.ReleasePointer();
    c.world.Step();
}

} // namespace tq
