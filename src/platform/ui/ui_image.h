#pragma once

#include <memory>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"
#include "platform/ui/sprite.h"

namespace tq {

// A sprite tinted by a colour on the canvas.
class UiImage : public Component {
public:
    static constexpr std::string_view ClassName = "UiImage";
    static void Describe(ClassBuilder<UiImage>& c) {
        c.Field("sprite", &UiImage::sprite).Field("color", &UiImage::color).Field("fillAmount", &UiImage::fillAmount);
    }

    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    float fillAmount = 1;
};

} // namespace tq
