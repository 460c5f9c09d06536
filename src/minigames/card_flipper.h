#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector_math.h"
#include "platform/ui/ui_image.h"

namespace tq {

class Game6Event;

// One memory card: turns about its vertical axis, a share of the remaining angle each
// frame, and switches from back to face (or back) as it passes edge-on.
class CardFlipper final : public Behaviour {
    TQ_CLASS(CardFlipper, Behaviour)
public:
    int32_t pair = 0;
    int32_t id = 0;
    Link<Game6Event> mainEv;
    Link<UiImage> cardImage;
    Link<SceneObject> front;
    Link<SceneObject> back;
    Link<SceneObject> axis;
    float flipSpeed = 5;
    int32_t flipping = 0; // 0 idle, 1 turning, 2 opened by the child and locked

    static constexpr Vec3 kOpen{0, 0, 0};
    static constexpr Vec3 kClosed{0, 180, 0};

    void Flip(int ev);
    void Update() override;

    bool BackShowing() const { return back && back->ActiveSelf(); }
    bool FrontShowing() const { return front && front->ActiveSelf(); }

private:
    Vec3 to = kClosed;
    int32_t eventFlip = 0;
};

} // namespace tq
