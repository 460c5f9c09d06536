#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/rect_layout.h"

namespace tq {

// A picture the child drags; on release it is handed to every drop target under the
// pointer and goes back to where it started.
class DragableButton final : public Behaviour {
    TQ_CLASS(DragableButton, Behaviour)
public:
    std::vector<Link<RectLayout>> targetToDrop{1};
    int32_t score = 1;

    // Dragged items ride a little below the pointer.
    static constexpr float kDragOffsetY = -0.55f;

    void Start() override;
    void OnDragging();
    void OnDropping();

private:
    Vec3 initialPos{0, 0, 0};
};

} // namespace tq
