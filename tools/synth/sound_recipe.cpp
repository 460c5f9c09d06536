/*
 * Turns parsed JSON into sound recipes, each a flat list of layers timed in seconds. ReadRecipes
 * goes through the sounds and ReadRecipe reads one, taking explicit layers directly and letting
 * ReadTrack turn note text into more of them; both use ReadVoice for the tone settings. Problems
 * are added to one shared list, and reading mostly goes on with fallback values so that a run can
 * report several. A sound that adds a problem is left out, while the others are still returned.
 */
#include "synth/sound_recipe.h"

#include <cmath>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tq::tools {

namespace {

using nlohmann::json;

// Collects the problems of one sound; `where` names the part being read.
struct Reader {
    // Shared by all readers, while ok belongs to one reader alone. A nested reader's ok must
    // therefore be merged into its parent's, as ReadRecipe does.
    std::vector<std::string>& errors;
    std::string where;
    bool ok = true;

    void Fail(const std::string& message) {
        errors.push_back(where + ": " + message);
        ok = false;
    }

    // A missing key gives the fallback silently; a wrong type or range records a problem and gives
    // it too. The fallback itself is not checked against the limits.
    double Number(const json& node, const char* key, double fallback, double low, double high) {
        if (!node.contains(key)) return fallback;
        const json& value = node[key];
        if (!value.is_number()) {
            Fail(std::string("'") + key + "' must be a number");
            return fallback;
        }
        double v = value.get<double>();
        // Written as a negated test so that NaN, for which both comparisons are false, is refused
        // as well.
        if (!(v >= low && v <= high)) {
            std::ostringstream text;
            text << "'" << key << "' must lie between " << low << " and " << high;
            Fail(text.str());
            return fallback;
        }
        return v;
    }

    // Without this check a misspelt key would go unnoticed and its default would be used.
    void CheckKeys(const json& node, const std::set<std::string>& known) {
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!known.count(it.key())) Fail("unknown key '" + it.key() + "'");
    }
};

const std::set<std::string> kVoiceKeys = {"wave", "volume",  "attack",   "decay",   "release",
                                          "duty", "lowpass", "highpass", "vibrato", "tremolo"};

// Leaves rate and depth alone when the key is missing or has the wrong shape. Values out of range
// are stored, but the recorded failure discards the sound. The limit on depth comes from the
// caller: 12 for vibrato, 1 for tremolo.
void ReadPair(Reader& r, const json& node, const char* key, double& rate, double& depth, double maxDepth) {
    if (!node.contains(key)) return;
    const json& value = node[key];
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        r.Fail(std::string("'") + key + "' must be [rate in Hz, depth]");
        return;
    }
    rate = value[0].get<double>();
    depth = value[1].get<double>();
    if (rate < 0 || rate > 100 || depth < 0 || depth > maxDepth) r.Fail(std::string("'") + key + "' is out of range");
}

Voice ReadVoice(Reader& r, const json& node) {
    Voice v;
    if (node.contains("wave")) {
        static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                              {"triangle", Wave::Triangle},
                                                              {"square", Wave::Square},
                                                              {"saw", Wave::Saw},
                                                              {"noise", Wave::Noise}};
        // Stays false for a value that is not text as well as for an unknown name, so both get the
        // same message.
        bool found = false;
        if (node["wave"].is_string())
            for (auto [name, wave] : kWaves)
                if (node["wave"] == name) {
                    v.wave = wave;
                    found = true;
                }
        if (!found) r.Fail("'wave' must be one of sine, triangle, square, saw, noise");
    }
    // The voice's current value is passed as the fallback, so a key left out keeps the default of
    // Voice.
    v.volume = r.Number(node, "volume", v.volume, 0, 4);
    v.attack = r.Number(node, "attack", v.attack, 0, 10);
    v.decay = r.Number(node, "decay", v.decay, 0, 30);
    v.release = r.Number(node, "release", v.release, 0, 10);
    v.duty = r.Number(node, "duty", v.duty, 0.05, 0.95);
    v.highpass = r.Number(node, "highpass", 0, 0, 20000);
    if (node.contains("lowpass")) {
        const json& lp = node["lowpass"];
        if (lp.is_number()) {
            // A single number sets both ends alike, giving a steady filter; a pair gives different
            // start and end frequencies.
            v.lowpassFrom = v.lowpassTo = r.Number(node, "lowpass", 0, 20, 20000);
        } else if (lp.is_array() && lp.size() == 2 && lp[0].is_number() && lp[1].is_number()) {
            v.lowpassFrom = lp[0].get<double>();
            v.lowpassTo = lp[1].get<double>();
            if (v.lowpassFrom < 20 || v.lowpassTo < 20 || v.lowpassFrom > 20000 || v.lowpassTo > 20000)
                r.Fail("'lowpass' must lie between 20 and 20000 Hz");
        } else {
            r.Fail("'lowpass' must be a frequency or [from, to]");
        }
    }
    ReadPair(r, node, "vibrato", v.vibratoRate, v.vibratoDepth, 12);
    ReadPair(r, node, "tremolo", v.tremoloRate, v.tremoloDepth, 1);
    return v;
}

// Equal temperament with note 69 at 440 Hz. Twelve steps double the frequency, so 81 gives 880 Hz
// and 60 about 261.6 Hz.
double Frequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Drum hits are fixed layers: a falling sine for the kick, noise for snare and hat.
bool DrumLayer(const std::string& kind, double start, double accent, Layer& out) {
    // Clears whatever the caller's layer held, since each kind sets only some of the fields.
    out = Layer{};
    out.start = start;
    if (kind == "kick") {
        out.voice.wave = Wave::Sine;
        out.from = 150;
        out.to = 45;
        out.length = 0.2;
        out.voice.decay = 0.07;
        out.voice.volume = accent;
    } else if (kind == "snare") {
        out.voice.wave = Wave::Noise;
        out.length = 0.16;
        out.voice.decay = 0.05;
        out.voice.highpass = 900;
        out.voice.lowpassFrom = out.voice.lowpassTo = 7000;
        out.voice.volume = 0.6 * accent;
    } else if (kind == "hat") {
        out.voice.wave = Wave::Noise;
        out.length = 0.05;
        out.voice.decay = 0.015;
        out.voice.highpass = 6000;
        out.voice.volume = 0.35 * accent;
    } else {
        // The caller uses this result to check the name; the layer is then only partly filled.
        return false;
    }
    out.voice.attack = 0.001;
    out.voice.release = 0.01;
    return true;
}

// A track is a line of notes: "C5 E5/0.5 G5/0.5 -/2 C4+E4+G4/4 |". Tokens last one beat
// unless "/BEATS" says otherwise; "-" rests; "+" joins a chord; "|" is only for reading.
// Drum tracks use "x" (hit), "X" (accented hit) and "-".
void ReadTrack(Reader& r, const json& track, double beatSeconds, double& endBeat, std::vector<Layer>& layers) {
    // A track carries the voice settings beside its own keys, so both sets are allowed.
    r.CheckKeys(track, [] {
        std::set<std::string> keys = kVoiceKeys;
        keys.insert({"notes", "gate", "drum", "transpose", "start", "repeat"});
        return keys;
    }());
    if (!track.contains("notes") || !track["notes"].is_string()) {
        r.Fail("a track needs 'notes' text");
        return;
    }
    Voice voice = ReadVoice(r, track);
    // The share of a note's time that it sounds. At 120 beats a minute a one-beat note takes 0.5 s
    // and sounds for 0.45 s with the default; above 1 it runs into the next.
    double gate = r.Number(track, "gate", 0.9, 0.05, 4);
    // The cast drops any fraction, so 1.5 becomes 1 semitone.
    int transpose = static_cast<int>(r.Number(track, "transpose", 0, -48, 48));
    // Counted in beats, unlike a layer's "start", which is in seconds.
    double beat = r.Number(track, "start", 0, 0, 1000);
    int repeat = static_cast<int>(r.Number(track, "repeat", 1, 1, 64));
    std::string drum = track.contains("drum") && track["drum"].is_string() ? track["drum"].get<std::string>() : "";
    // Filled only to test the drum's name. A "drum" that is not text became an empty string above,
    // which DrumLayer refuses too.
    Layer probe;
    if (track.contains("drum") && !DrumLayer(drum, 0, 1, probe)) r.Fail("'drum' must be kick, snare or hat");

    std::vector<std::string> tokens;
    std::istringstream words(track["notes"].get<std::string>());
    // Split once and without the bars, so that each repeat can run over the same tokens.
    for (std::string token; words >> token;)
        if (token != "|") tokens.push_back(token);
    // beat is not reset between passes, so each repeat follows straight on from the one before.
    for (int pass = 0; pass < repeat; ++pass) {
        for (const std::string& token : tokens) {
            std::string pitch = token;
            double beats = 1;
            if (auto slash = token.find('/'); slash != std::string::npos) {
                pitch = token.substr(0, slash);
                char* end = nullptr;
                beats = std::strtod(token.c_str() + slash + 1, &end);
                // "C5/" leaves nothing to parse, which yields 0 and fails the test for a positive
                // length. Trailing text such as "C5/2x" is caught by the end pointer.
                if (*end != '\0' || !(beats > 0 && beats <= 64)) {
                    r.Fail("note '" + token + "' has a bad length");
                    return;
                }
            }
            // At 120 beats a minute, "C5/0.5" on beat 3 starts at 1.5 s and, with a gate of 0.9,
            // lasts 0.225 s.
            double start = beat * beatSeconds;
            double length = beats * beatSeconds * gate;
            // Moves on before the rest is recognised, so that "-" takes up its time too.
            beat += beats;
            if (pitch == "-") continue;
            if (!drum.empty()) {
                if (pitch != "x" && pitch != "X") {
                    r.Fail("drum hit '" + token + "' must be x, X or -");
                    return;
                }
                Layer hit;
                // A hit has the fixed length and tone of its kind. Of the track's settings only
                // the volume is applied; the gate does not shorten it.
                DrumLayer(drum, start, pitch == "X" ? 1.0 : 0.6, hit);
                // Volumes multiply: a plain "x" on a snare in a track of volume 0.5 ends at 0.6 *
                // 0.6 * 0.5 = 0.18.
                hit.voice.volume *= voice.volume;
                layers.push_back(hit);
                continue;
            }
            std::istringstream chord(pitch);
            // Every note of a chord becomes its own layer with the same start and length, so
            // "C4+E4+G4/4" adds three.
            for (std::string name; std::getline(chord, name, '+');) {
                int note = NoteNumber(name);
                if (note < 0) {
                    r.Fail("'" + name + "' is not a note (like C4, F#5 or Bb3)");
                    return;
                }
                Layer layer;
                layer.voice = voice;
                layer.start = start;
                layer.length = length;
                // Equal ends keep the pitch steady. C4 is note 60; transposed by 12 it is 72,
                // about 523.3 Hz.
                layer.from = layer.to = Frequency(note + transpose);
                layers.push_back(layer);
            }
        }
    }
    // Keeps the latest end among all tracks, in beats. Closing rests count, and the gate plays no
    // part.
    endBeat = std::max(endBeat, beat);
}

Recipe ReadRecipe(const std::string& name, const json& node, int rate, std::vector<std::string>& errors) {
    Recipe recipe;
    recipe.name = name;
    recipe.rate = rate;
    Reader r{errors, "sound '" + name + "'"};
    if (!node.is_object()) {
        r.Fail("must be an object");
        return recipe;
    }
    r.CheckKeys(node, {"peak", "loop", "tempo", "beats", "layers", "tracks", "tail"});
    recipe.peak = r.Number(node, "peak", recipe.peak, 0.05, 1);
    // A value of the wrong type makes value() throw, so it is called only when the key is missing
    // or holds a boolean.
    if (node.contains("loop") && !node["loop"].is_boolean()) r.Fail("'loop' must be true or false");
    else recipe.loop = node.value("loop", false);
    double tempo = r.Number(node, "tempo", 120, 20, 1000);
    // Turns beats a minute into seconds a beat: 120 gives 0.5.
    double beatSeconds = 60.0 / tempo;
    double tail = r.Number(node, "tail", 0, 0, 10);

    if (node.contains("layers")) {
        if (!node["layers"].is_array()) r.Fail("'layers' must be a list");
        int index = 0;
        for (const json& item : node.value("layers", json::array())) {
            // The place is built up from the parent's, giving messages that begin like "sound
            // 'door': layer 0". Counting starts at 0.
            Reader lr{errors, r.where + ": layer " + std::to_string(index++)};
            lr.CheckKeys(item, [] {
                std::set<std::string> keys = kVoiceKeys;
                keys.insert({"start", "length", "from", "to"});
                return keys;
            }());
            Layer layer;
            layer.voice = ReadVoice(lr, item);
            layer.start = lr.Number(item, "start", 0, 0, 600);
            layer.length = lr.Number(item, "length", 0.1, 0.001, 600);
            layer.from = lr.Number(item, "from", 440, 1, 20000);
            // Without "to" the pitch stays at "from", because the value just read serves as the
            // fallback.
            layer.to = lr.Number(item, "to", layer.from, 1, 20000);
            // Problems found by the layer's own reader would not otherwise fail the sound.
            r.ok = r.ok && lr.ok;
            recipe.layers.push_back(layer);
        }
    }
    double endBeat = 0;
    if (node.contains("tracks")) {
        if (!node["tracks"].is_array()) r.Fail("'tracks' must be a list");
        int index = 0;
        for (const json& item : node.value("tracks", json::array())) {
            Reader tr{errors, r.where + ": track " + std::to_string(index++)};
            if (!item.is_object()) {
                tr.Fail("must be an object");
            } else {
                ReadTrack(tr, item, beatSeconds, endBeat, recipe.layers);
            }
            r.ok = r.ok && tr.ok;
        }
    }
    // Asked only when nothing has failed so far, so that a broken layer or track is not also
    // reported as an empty sound.
    if (recipe.layers.empty() && r.ok) r.Fail("has neither layers nor notes");

    if (recipe.loop) {
        // A loop's length comes from "beats" and not from its notes, so silence at the end is
        // kept: 16 beats at 120 a minute give 8 s. "tail" has no effect on a loop.
        double beats = r.Number(node, "beats", 0, 0, 4096);
        // The small allowance absorbs rounding in the summed beats: three notes of 0.1 add up to
        // slightly more than 0.3. Only tracks are compared, not explicit layers.
        if (beats <= 0) r.Fail("a loop needs 'beats', its length in beats");
        else if (endBeat > beats + 1e-9) r.Fail("its notes run past 'beats'");
        recipe.length = beats * beatSeconds;
    } else {
        // Layers may overlap and come in any order, so the latest end is searched for before the
        // tail is added.
        for (const Layer& layer : recipe.layers) recipe.length = std::max(recipe.length, layer.start + layer.length);
        recipe.length += tail;
    }
    if (!r.ok) recipe.layers.clear();
    return recipe;
}

} // namespace

// Gives a note's number, or -1 when the text is not a letter A to G, an optional # or b, and one
// digit from 0 to 8. F#5 is (5 + 1) * 12 + 6 = 78 and Bb3 is 4 * 12 + 10 = 58. The lowest result
// is Cb0 = 11, so -1 cannot be mistaken for a note.
int NoteNumber(const std::string& text) {
    // Semitones above C, the note at which the octave number changes, though the table is indexed
    // from A.
    static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return -1;
    int note = kSteps[text[0] - 'A'];
    size_t at = 1;
    if (text[at] == '#') note += 1, ++at;
    else if (text[at] == 'b') note -= 1, ++at;
    // The length is tested first, so "C#" without a digit is refused before the character past it
    // is looked at.
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '8') return -1;
    return (text[at] - '0' + 1) * 12 + note;
}

std::vector<Recipe> ReadRecipes(const json& file, std::vector<std::string>& errors) {
    std::vector<Recipe> recipes;
    if (!file.is_object() || !file.contains("sounds") || !file["sounds"].is_object()) {
        errors.push_back("the recipe file needs a \"sounds\" object");
        return recipes;
    }
    int rate = 44100;
    if (file.contains("rate")) {
        // With a bad rate the sounds are still read, at 44100, so that their own problems are
        // reported in the same run.
        if (file["rate"] == 44100 || file["rate"] == 22050) rate = file["rate"].get<int>();
        else errors.push_back("'rate' must be 44100 or 22050");
    }
    for (auto it = file["sounds"].begin(); it != file["sounds"].end(); ++it) {
        // The list's growth tells whether this sound failed. Counting from here keeps earlier
        // problems, such as a bad rate, from dropping it.
        size_t before = errors.size();
        Recipe recipe = ReadRecipe(it.key(), it.value(), rate, errors);
        // The name later becomes a file name. It is checked after reading, so a badly named sound
        // still has its other problems listed.
        bool nameOk = !it.key().empty() &&
                      it.key().find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
        if (!nameOk) errors.push_back("sound '" + it.key() + "': a name may hold only a-z, 0-9 and _");
        if (errors.size() == before && nameOk) recipes.push_back(std::move(recipe));
    }
    return recipes;
}

} // namespace tq::tools
