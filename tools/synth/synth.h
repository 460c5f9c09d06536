#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "synth/sound_recipe.h"

namespace tq::tools {

// Mixes every layer of a recipe into mono samples in [-1, 1], scaled to the recipe's peak.
// A loop's tails wrap round to its start, so the last sample runs on into the first.
std::vector<float> Render(const Recipe& recipe);

// 16-bit PCM mono WAV. Returns an empty string on success, else what went wrong.
std::string WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate);

} // namespace tq::tools
