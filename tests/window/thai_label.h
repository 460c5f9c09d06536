#pragma once

#include <memory>
#include <string>

#include "platform/render/draw_list.h"

namespace tq::testing {

// A label picture as the text engine hands them over: one line of shaped Thai text in
// Loma, white on clear (the quad's colour tints it).
std::shared_ptr<ImageData> RenderThaiLabel(const std::string& utf8, int pointSize);

} // namespace tq::testing
