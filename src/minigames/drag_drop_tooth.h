#pragma once

#include "platform/core/behaviour.h"
#include "platform/ui/ui_image.h"

namespace tq {

// A drag icon: shown when a food is picked up, it follows the pointer until the
// button is let go.
class DragDropTooth final : public Behaviour {
    TQ_CLASS(DragDropTooth, Behaviour)
public:
    Link<UiImage> draggingItemIcon;

    void Update() override;
    void PickupItem(int id);
    void Droptem();
};

} // namespace tq
