#include "platform/core/component.h"

#include "platform/core/scene_object.h"

namespace tq {

Component::~Component() { anchor->alive = false; }

Transform& Component::GetTransform() const { return object->transform; }

Runtime& Component::World() const { return object->World(); }

} // namespace tq
