/*
 * Solves the shadow pages by comparing pictures: a picture belongs to the shadow that shows the
 * very same sprite object. The pages are taken in order, all five pictures on each of three when
 * playing well, two on the first page otherwise.
 */
#include "app/stage_children/game5_child.h"

#include <string>

#include "app/stage_children/stages257_gestures.h"
#include "platform/ui/ui_image.h"

namespace tq {

namespace {

// Null when the object is not in sight, has no image or carries no sprite.
const Sprite* Shown(Child& c, const std::string& name) {
    SceneObject* o = c.Seen(name);
    const UiImage* image = o ? o->GetComponent<UiImage>() : nullptr;
    return image ? image->sprite.get() : nullptr;
}

// Drags picture i of the page onto the shadow that has its shape.
bool Match(Child& c, const std::string& page, int i) {
    const std::string picture = page + ".picture" + std::to_string(i);
    for (int s = 0; s < 5; ++s) {
        const std::string shadow = page + ".shadow" + std::to_string(s);
        // The first test keeps two nulls from counting as a match when neither shadow nor picture
        // is shown.
        if (Shown(c, shadow) && Shown(c, shadow) == Shown(c, picture)) {
            c.Drag(picture, shadow);
            return true;
        }
    }
    ADD_FAILURE() << picture << " has no shadow of its shape";
    return false;
}

} // namespace

bool PlayGame5(Child& c, bool well) {
    if (!CloseGuide(c)) return false;
    for (int p = 0; p < (well ? 3 : 1); ++p) {
        const std::string page = "page" + std::to_string(p);
        if (!c.WaitFor(page, 3)) {
            ADD_FAILURE() << page << " does not come";
            return false;
        }
        c.world.StepSeconds(0.4);
        for (int i = 0; i < (well ? 5 : 2); ++i)
            if (!Match(c, page, i)) return false;
    }
    // The clock has two minutes; a child who stops waits for it.
    if (!c.WaitFor("dlg.box", well ? 5 : 125)) {
        ADD_FAILURE() << "the stage does not end";
        return false;
    }
    if (!CloseGuide(c)) return false;
    return LeaveByNextButton(c);
}

} // namespace tq
