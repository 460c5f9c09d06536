/*
 * Turns a script into timed presses on a ScriptedInput. The parser cuts off one item at a time at
 * the semicolons, reads its time and kind, and hands the remaining words to the branch for that
 * kind. Parsing stops at the first bad item, and what earlier items added to the output stays
 * there.
 */
#include "app/dev_input.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace tq {

namespace {

// The whole text must be a number: 2.5 passes, while 2.5s or an empty text fails.
bool ToNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

std::string Trim(std::string_view text) {
    size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    size_t to = text.find_last_not_of(' ');
    return std::string(text.substr(from, to - from + 1));
}

} // namespace

std::string ParseDevInput(std::string_view script, int windowHeight, ScriptedInput& out) {
    const auto height = static_cast<float>(windowHeight);
    while (!script.empty()) {
        size_t end = script.find(';');
        std::string item = Trim(script.substr(0, end));
        // Without a further semicolon the script becomes empty, which ends the loop.
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        if (item.empty()) continue;

        std::istringstream words(item);
        std::string atText, kind;
        words >> atText >> kind;
        double at = 0;
        if (!ToNumber(atText, at) || at < 0) return "--input: '" + item + "' does not start with a time in seconds";
        if (kind == "hold") {
            // T hold NAME SECONDS: a key held down for a while (walking, a held button).
            std::vector<std::string> parts;
            for (std::string word; words >> word;) parts.push_back(word);
            double seconds = 0;
            if (parts.size() < 2 || !ToNumber(parts.back(), seconds) || seconds <= 0)
                return "--input: '" + item + "' is not 'T hold KEY SECONDS'";
            std::string key;
            // The last part is the duration and the others are joined again, so a key name may
            // hold spaces: "left shift 2" holds "left shift" for 2 seconds.
            for (size_t i = 0; i + 1 < parts.size(); ++i) key += (i ? " " : "") + parts[i];
            out.PressKey(at, key);
            out.ReleaseKey(at + seconds, key);
            continue;
        }
        if (kind == "type" || kind == "key") {
            std::string rest;
            // Takes the rest of the item as one piece, so spaces inside the text survive.
            std::getline(words, rest);
            rest = Trim(rest);
            if (rest.empty()) return "--input: '" + item + "' names nothing to " + kind;
            if (kind == "type") out.TypeText(at, rest);
            else out.TapKey(at, rest);
            continue;
        }
        std::vector<double> numbers;
        for (std::string word; words >> word;) {
            double value = 0;
            if (!ToNumber(word, value)) return "--input: '" + item + "' has '" + word + "' where a number belongs";
            numbers.push_back(value);
        }
        auto point = [&](size_t i) {
            // Script points count down from the top, touches up from the bottom: in a window 720
            // high, y 600 becomes 120.
            return Vec2{static_cast<float>(numbers[i]), height - static_cast<float>(numbers[i + 1])};
        };
        if (kind == "tap" && numbers.size() == 2) {
            out.Touch(at, point(0), true);
            out.Touch(at + 0.05, point(0), false);
        } else if (kind == "drag" && (numbers.size() == 4 || numbers.size() == 5)) {
            const double seconds = numbers.size() == 5 ? numbers[4] : 0.5;
            if (seconds <= 0) return "--input: '" + item + "' needs a drag longer than 0 seconds";
            const Vec2 from = point(0), to = point(2);
            out.Touch(at, from, true);
            constexpr int kSteps = 12;
            for (int i = 1; i <= kSteps; ++i) {
                // Evenly spaced points: step 3 of 12 in a half-second drag lies a quarter of the
                // way along, 0.125 seconds after the start.
                const float f = static_cast<float>(i) / kSteps;
                out.Touch(at + seconds * f, from + (to - from) * f, true);
            }
            // The finger rests on the end point for 0.05 seconds before it lifts.
            out.Touch(at + seconds + 0.05, to, false);
        } else {
            return "--input: '" + item +
                   "' is not 'T tap X Y', 'T drag X1 Y1 X2 Y2 [S]', 'T type TEXT', 'T key NAME' or 'T hold KEY "
                   "SECONDS'";
        }
    }
    return {};
}

} // namespace tq
