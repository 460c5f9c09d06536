#include "platform/core/component.h"

#include "platform/core/scene_object.h"

namespace tq {

Component::~Component() {
    if (anchor) anchor->alive = false;
}

const std::shared_ptr<LinkAnchor>& Component::Anchor() const {
    if (!anchor) {
        anchor = std::make_shared<LinkAnchor>();
        anchor->alive = !(object && object->IsDestroyed());
    }
    return anchor;
}

Transform& Component::GetTransform() const { return object->transform; }

SceneHost& Component::Host() const { return object->Host(); }

} // namespace tq
