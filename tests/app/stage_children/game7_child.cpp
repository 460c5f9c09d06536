#include "app/stage_children/game7_child.h"

#include <string>

#include "app/stage_children/stages257_gestures.h"

namespace tq {

namespace {

// A worm is on the tooth of slot k while its place holds a picture.
bool WormAt(Child& c, int k) {
    SceneObject* place = c.Seen("spawn" + std::to_string(k));
    if (!place) return false;
    for (Transform* child : place->transform.Children())
        if (child->Object().ActiveInHierarchy()) return true;
    return false;
}

} // namespace

bool PlayGame7(Child& c, bool well) {
    if (!CloseGuide(c)) return false;
    // A minute of play, and a little more.
    for (int frame = 0; frame < 80 * 60 && !c.Seen("dlg.box");) {
        bool scrubbed = false;
        for (int k = 0; k < 6; ++k) {
            if (!WormAt(c, k)) continue;
            Scrub(c, "area" + std::to_string(k), 4);
            frame += 10;
            scrubbed = true;
            if (!well) c.world.StepSeconds(8), frame += 8 * 60;
        }
        if (!scrubbed) c.world.Step(), ++frame;
    }
    if (!CloseGuide(c)) return false;
    return LeaveByNextButton(c);
}

} // namespace tq
