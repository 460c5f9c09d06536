#pragma once

#include <memory>
#include <vector>

#include "platform/audio/sound_clip.h"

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
    // Played when a food dropped away from every target slides back to its place.
    std::shared_ptr<SoundClip> returnSound;
    static constexpr float kSlideBackSeconds = 0.25f;

    // Dragged items ride a little below the pointer.
    static constexpr float kDragOffsetY = -0.55f;

    void Start() override;
    void OnDragging();
    void OnDropping();

private:
    Routine SlideBack(Vec2 from, Vec2 to);

    Vec3 initialPos{0, 0, 0};
};

} // namespace tq
