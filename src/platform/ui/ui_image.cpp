#include "platform/ui/ui_image.h"

#include "platform/core/class_builder.h"

namespace tq {

void UiImage::Describe(ClassBuilder<UiImage>& c) {
    TQ_FIELD(c, sprite);
    TQ_FIELD(c, color);
    TQ_FIELD(c, fillAmount);
}

} // namespace tq
