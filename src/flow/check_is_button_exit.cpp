/*
 * Copies TitleEvent::isMobile into its object's active state once, at Start; later changes of the
 * flag are not followed.
 */
#include "flow/check_is_button_exit.h"

#include "flow/title_event.h"
#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"

namespace tq {

void CheckisButtonExit::Describe(ClassBuilder<CheckisButtonExit>&) {}

void CheckisButtonExit::Start() { Object().SetActive(TitleEvent::isMobile); }

} // namespace tq
