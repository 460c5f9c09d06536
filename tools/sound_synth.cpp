// Synthesises the game's sounds from a recipe file into 16-bit PCM WAV files.
//
//   tq_sound_synth RECIPES.json OUTDIR
//
// Every sound of the file is written to OUTDIR/NAME.wav. Problems are reported one a
// line, naming the sound and its part, and make the run fail.

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "synth/sound_recipe.h"
#include "synth/synth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tq_sound_synth RECIPES.json OUTDIR\n");
        return 2;
    }
    std::string recipeFile = argv[1];
    std::filesystem::path outDir = argv[2];
    std::ifstream in(recipeFile);
    if (!in) {
        std::fprintf(stderr, "sound_synth: %s: cannot read\n", recipeFile.c_str());
        return 1;
    }
    nlohmann::json file = nlohmann::json::parse(in, nullptr, false, true);
    if (file.is_discarded()) {
        std::fprintf(stderr, "sound_synth: %s: not valid JSON\n", recipeFile.c_str());
        return 1;
    }
    std::vector<std::string> errors;
    std::vector<tq::tools::Recipe> recipes = tq::tools::ReadRecipes(file, errors);
    for (const tq::tools::Recipe& recipe : recipes) {
        std::string written =
            tq::tools::WriteWav(outDir / (recipe.name + ".wav"), tq::tools::Render(recipe), recipe.rate);
        if (!written.empty()) errors.push_back(written);
    }
    for (const std::string& e : errors) std::fprintf(stderr, "sound_synth: %s: %s\n", recipeFile.c_str(), e.c_str());
    return errors.empty() ? 0 : 1;
}
