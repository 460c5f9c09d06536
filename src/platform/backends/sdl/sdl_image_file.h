#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"

namespace tq {

// Decodes a picture file (PNG, JPEG, ...) into straight-alpha RGBA8; empty error on success.
std::string LoadImageFile(const std::filesystem::path& file, ImageData& out);
// Writes RGBA8 pixels, rows top to bottom, as a PNG file.
std::string SavePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace tq
