/*
 * Turns the command line into settings and hands them to a content check, a headless run or a
 * window. Arguments are read left to right into the run and window options, while a profile,
 * scores or a score address are passed on as soon as they are read. The input script is parsed
 * only after the loop, because it depends on other options. A refused argument ends the process
 * with code 2; otherwise the chosen run supplies the exit code.
 */
#include <charconv>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "app/dev_input.h"
#include "app/dev_profile.h"
#include "app/headless_runner.h"
#include "app/window_runner.h"
#include "platform/core/class_info.h"
#include "platform/engine/runtime.h"
#include "platform/ui/ui_system.h"
#include "results/score_service.h"

namespace {

// The caller picks the stream: standard output when help was asked for, standard error when the
// command line was wrong.
void Usage(std::ostream& out) {
    out << "usage: toothquest --scene NAME [--seconds S] [--screenshot FILE.png] [--size WxH] [--seed N]\n"
           "                  [--content DIR] [--generated DIR]\n"
           "       toothquest --headless --scene NAME [--seconds S] [--seed N] [--content DIR] [--generated DIR]\n"
           "       toothquest --check [--content DIR] [--generated DIR]\n"
           "  --frame-time S       seconds per frame of a headless run or a screenshot (default 1/60)\n"
           "       toothquest --classes      lists every class a scene file may name, with its fields\n"
           "  --profile ITEMS      start as if a child had entered a profile, e.g.\n"
           "                       name=มานี,partner=แม่,age=7,gender=1,partnertype=0,stage=3\n"
           "  --scores LIST        stage scores of games 1 to 7, e.g. 60,150,30,40,50,60,70\n"
           "  --input EVENTS       presses played in, for screenshots after input; times in seconds,\n"
           "                       points in window pixels from the top left, e.g.\n"
           "                       \"1 tap 640 600; 2 drag 100 600 640 300; 3 type มานี; 3.5 key return\"\n"
           "  --score-service URL  where the ending sends results (default "
        << tq::ScoreService::kDefaultAddress << "); https, or http on loopback only\n";
}

// Succeeds only if the whole text is one number: "12" passes, while "12x", an empty text or a
// value too large for T fails. A leading plus sign or space is refused as well, since from_chars
// skips neither.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv) {
    // Both roots start from paths fixed at build time; --content and --generated replace them.
    tq::RunOptions options;
    options.contentRoot = TQ_CONTENT_DIR;
    options.generatedRoot = TQ_GENERATED_DIR;
    bool headless = false;
    bool check = false;
    bool secondsGiven = false;
    tq::WindowOptions window;
    std::string inputScript;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read that value as an option of its own. Call it once per option, since a second call
        // would take the next argument too.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                std::cerr << "toothquest: " << arg << " needs a value\n";
                // The lambda has to return a value and cannot return from main, so a missing one
                // ends the process here.
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") headless = true;
        else if (arg == "--check") check = true;
        else if (arg == "--classes") {
            // The list is printed as soon as the option is met; arguments after it are not looked
            // at.
            for (const tq::ClassInfo* info : tq::ClassRegistry::Global().All())
                std::cout << tq::DescribeClassText(*info);
            return 0;
        } else if (arg == "--scene") options.scene = value();
        else if (arg == "--input") inputScript = value();
        else if (arg == "--content") options.contentRoot = std::string(value());
        else if (arg == "--generated") options.generatedRoot = std::string(value());
        else if (arg == "--score-service") {
            if (std::string refused = tq::ScoreService::SetAddress(value()); !refused.empty()) {
                std::cerr << "toothquest: " << refused << "\n";
                return 2;
            }
        } else if (arg == "--profile" || arg == "--scores") {
            // Read once, before the choice below, so that either parser gets the same single
            // argument.
            std::string_view items = value();
            std::string refused = arg == "--profile" ? tq::ApplyDevProfile(items) : tq::ApplyDevScores(items);
            if (!refused.empty()) {
                std::cerr << "toothquest: " << refused << "\n";
                return 2;
            }
        } else if (arg == "--seconds") {
            if (!ParseNumber(value(), options.seconds) || options.seconds < 0) {
                std::cerr << "toothquest: --seconds takes a number of seconds\n";
                return 2;
            }
            // Remembered separately because options.seconds is a plain number and cannot show
            // whether it was given; a window without it runs until closed.
            secondsGiven = true;
        } else if (arg == "--frame-time") {
            // Headless runs and screenshots step this fixed time per frame; a game whose outcome
            // changed with it would play differently on a slow tablet.
            if (!ParseNumber(value(), options.frameTime) ||
                !(options.frameTime >= 0.001f && options.frameTime <= 0.25f)) {
                // The range test is a negated "inside", so a NaN, which from_chars can produce, is
                // refused too: its comparisons are false.
                std::cerr << "toothquest: --frame-time takes seconds per frame, from 0.001 to 0.25\n";
                return 2;
            }
        } else if (arg == "--screenshot") {
            window.screenshot = std::string(value());
        } else if (arg == "--size") {
            std::string_view size = value();
            // For "1280x720" x is 4, which leaves "1280" and "720". In "1280x720x2" the second
            // part is "720x2", and ParseNumber refuses it. Each side must lie from 16 to 8192.
            size_t x = size.find('x');
            if (x == std::string_view::npos || !ParseNumber(size.substr(0, x), window.width) ||
                !ParseNumber(size.substr(x + 1), window.height) || window.width < 16 || window.height < 16 ||
                window.width > 8192 || window.height > 8192) {
                std::cerr << "toothquest: --size takes WIDTHxHEIGHT, e.g. 1280x720\n";
                return 2;
            }
        } else if (arg == "--seed") {
            if (!ParseNumber(value(), options.seed)) {
                std::cerr << "toothquest: --seed takes a whole number\n";
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            Usage(std::cout);
            return 0;
        } else {
            std::cerr << "toothquest: unknown option " << arg << "\n";
            Usage(std::cerr);
            return 2;
        }
    }
    // Waits until all arguments are read, because --size or --headless may come after --input and
    // both decide the height the script's points are measured against.
    if (!inputScript.empty()) {
        options.input = std::make_shared<tq::ScriptedInput>();
        const int height = headless ? tq::ScreenSize{}.height : window.height;
        if (std::string refused = tq::ParseDevInput(inputScript, height, *options.input); !refused.empty()) {
            std::cerr << "toothquest: " << refused << "\n";
            return 2;
        }
    }
    // Comes before the test for a scene, since a content check needs none.
    if (check) return tq::CheckContent(options.contentRoot, options.generatedRoot, std::cout);
    if (options.scene.empty()) {
        Usage(std::cerr);
        return 2;
    }
    if (headless) return tq::RunHeadless(options, std::cout);
    // The copy is made once the options are complete. It shares the scripted input through its
    // shared_ptr.
    window.run = options;
    window.buildUi = tq::BuildUiDrawList;
    // A screenshot needs an end, so without --seconds it is taken 2 seconds in, which is 120
    // frames at 1/60 s each.
    if (secondsGiven) window.seconds = options.seconds;
    else if (!window.screenshot.empty()) window.seconds = 2.0;
    return tq::RunWindow(window, std::cout, std::cerr);
}
