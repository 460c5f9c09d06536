#pragma once

#include <string>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"

namespace tq {

// A line or block of text on the canvas.
class TextLabel : public Component {
public:
    static constexpr std::string_view ClassName = "TextLabel";
    static void Describe(ClassBuilder<TextLabel>& c) {
        c.Field("text", &TextLabel::text).Field("color", &TextLabel::color).Field("fontSize", &TextLabel::fontSize);
    }

    std::string text;
    Color color{0, 0, 0, 1};
    int fontSize = 32;
};

} // namespace tq
