/*
 * Reads the static TitleEvent::gender once on waking: 1 shows the girl, any other value the boy,
 * and an unlinked figure is skipped.
 */
#include "action/profile_figure.h"

#include "flow/title_event.h"
#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"

namespace tq {

void ProfileFigure::Describe(ClassBuilder<ProfileFigure>& c) {
    TQ_FIELD(c, boy);
    TQ_FIELD(c, girl);
}

void ProfileFigure::Awake() {
    const bool isGirl = TitleEvent::gender == 1;
    if (boy) boy->SetActive(!isGirl);
    if (girl) girl->SetActive(isGirl);
}

} // namespace tq
