#pragma once

// The UI's door to the text engine: labels, fields and GUI labels lay their text out
// through here, at the pixel size they are shown at.

#include <memory>
#include <span>
#include <string_view>

#include "platform/core/class_info.h"
#include "platform/text/text_align.h"
#include "platform/text/text_block.h"
#include "platform/text/text_style.h"

namespace tq {

std::span<const EnumName> EnumNames(TextAlign);

// Null when there is nothing to draw.
std::shared_ptr<const TextBlock> LayoutUiText(std::string_view utf8, const TextStyle& style, float maxWidth);
// Width in pixels of the text on one line, where a caret after it goes.
float MeasureUiText(std::string_view utf8, const TextStyle& style);
// Where each grapheme cluster of the text on one line ends (byte, then pixels).
std::vector<ClusterEnd> MeasureUiClusterEnds(std::string_view utf8, const TextStyle& style);

} // namespace tq
