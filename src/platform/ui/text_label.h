#pragma once

#include <string>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"

namespace tq {

// A line or block of text on the canvas.
class TextLabel : public Component {
    TQ_CLASS(TextLabel, Component)
public:
    std::string text;
    Color color{0, 0, 0, 1};
    int fontSize = 32;
};

} // namespace tq
