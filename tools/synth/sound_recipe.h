#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tq::tools {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// How one sounding part is shaped, shared by single layers and by the notes of a track.
struct Voice {
    Wave wave = Wave::Sine;
    double volume = 1;
    double attack = 0.005;                    // seconds to full level
    double decay = 0;                         // seconds for the level to fall by 1/e after the attack; 0 holds it
    double release = 0.02;                    // seconds of fade at the end
    double duty = 0.5;                        // square waves: share of the period spent high
    double lowpassFrom = 0, lowpassTo = 0;    // Hz, 0 for none; glides across the sound
    double highpass = 0;                      // Hz, 0 for none
    double vibratoRate = 0, vibratoDepth = 0; // Hz, semitones
    double tremoloRate = 0, tremoloDepth = 0; // Hz, 0..1
};

// One tone or noise burst at a given time.
struct Layer {
    Voice voice;
    double start = 0; // seconds
    double length = 0.1;
    double from = 440; // Hz at the start
    double to = 440;   // Hz at the end (exponential glide)
};

struct Recipe {
    std::string name;
    int rate = 44100;
    double peak = 0.8;         // the finished sound is scaled so its loudest sample has this level
    bool loop = false;         // the sound repeats seamlessly: its length is exactly `beats` beats
    double length = 0;         // seconds; for a loop, set from tempo and beats
    std::vector<Layer> layers; // tracks are already expanded into layers
};

// Reads every recipe of a recipe file. Each problem becomes one line in `errors`, naming
// the sound and the part; sounds with problems are left out.
std::vector<Recipe> ReadRecipes(const nlohmann::json& file, std::vector<std::string>& errors);

// MIDI-style note number for "C4", "F#5", "Bb3"; -1 when the text is not a note.
int NoteNumber(const std::string& text);

} // namespace tq::tools
