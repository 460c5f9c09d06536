#include "platform/ui/text_label.h"

#include "platform/core/class_builder.h"

namespace tq {

void TextLabel::Describe(ClassBuilder<TextLabel>& c) {
    TQ_FIELD(c, text);
    TQ_FIELD(c, color);
    TQ_FIELD(c, fontSize);
}

} // namespace tq
