/*
 * Defines both members where SceneObject is complete, as destroying `objects` requires.
 */
#include "platform/core/object_template.h"

#include "platform/core/scene_object.h"

namespace tq {

ObjectTemplate::ObjectTemplate() = default;
ObjectTemplate::~ObjectTemplate() = default;

} // namespace tq
