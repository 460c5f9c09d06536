#pragma once

#include <string>

#include "platform/core/link.h"
#include "platform/ui/text_label.h"

namespace tq {

// Writes a label's text; an unset label is skipped.
inline void ShowText(const Link<TextLabel>& label, std::string text) {
    if (label) label->text = std::move(text);
}

} // namespace tq
