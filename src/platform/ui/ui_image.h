#pragma once

#include <memory>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"
#include "platform/ui/sprite.h"

namespace tq {

// A sprite tinted by a colour on the canvas.
class UiImage : public Component {
    TQ_CLASS(UiImage, Component)
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    float fillAmount = 1;
};

} // namespace tq
