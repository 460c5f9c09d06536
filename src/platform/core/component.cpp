/*
 * Ties a component's link anchor to its lifetime: links read as unset once it is gone.
 */
#include "platform/core/component.h"

#include "platform/core/scene_object.h"

namespace tq {

Component::~Component() {
    if (anchor) anchor->alive = false;
}

LinkAnchor* Component::Anchor() const {
    if (!anchor) {
        anchor = AnchorHold(new LinkAnchor(const_cast<Component*>(this)));
        // An anchor first asked for during the object's destruction starts dead.
        anchor->alive = !(object && object->IsDestroyed());
    }
    return anchor.get();
}

Transform& Component::GetTransform() const { return object->transform; }

SceneHost& Component::Host() const { return object->Host(); }

} // namespace tq
