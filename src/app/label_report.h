#pragma once

#include <filesystem>
#include <string>

namespace tq {

class Runtime;

// Writes the labels shown now (name, text, rectangle in window pixels from the top left,
// text colour, pixel and reference size) as JSON, for checking a screenshot of the same
// frame. Returns an error line, or empty.
std::string WriteLabelReport(Runtime& runtime, const std::filesystem::path& file);

} // namespace tq
