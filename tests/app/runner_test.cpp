/*
 * Runs the built game binary with different command lines and judges it from outside, by its exit
 * status and the text it prints. Status 0 stands for success, 2 for a command line that is
 * refused, and 1 for a sound command line whose content is missing or broken. Each call of RunGame
 * is a run of its own, so the tests share no game state and can go in any order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"

namespace {

using Output = tq::CommandOutput;

// The arguments are appended as one string after the program's path, so a test writes them just as
// on a command line.
Output RunGame(const std::string& args) { return tq::RunCommand(std::string(TQ_TOOTHQUEST_BIN) + " " + args); }

// The scene slows to half speed for two real seconds, which costs one game second: the line
// stamped 3.517 therefore reports a clock of 2.52.
TEST(HeadlessRunner, PlaysTheSampleSceneAndPrintsItsLines) {
    Output out = RunGame("--headless --scene EventDemo --seconds 5 --seed 3");
    ASSERT_EQ(out.status, 0) << out.text;
    const char* expected[] = {
        "counter; flag 7 = false; variable 0 = 1; time scale 1.00",
        "counter; flag 7 = false; variable 0 = 3; time scale 1.00",
        "counter; flag 7 = true; variable 0 = 3; time scale 0.50",
        "counter; flag 7 = true; variable 0 = 3; time scale 1.00; clock 2.52 s",
        "door; flag 7 = true; variable 1 = 7",
        "You didn't Text source yet",
    };
    // Each search starts where the previous line was found, so the lines must come in this order,
    // though others may stand between them. The start is the match itself, not its end, so two
    // equal neighbours in the list would both be met by one printed line.
    size_t from = 0;
    for (const char* line : expected) {
        size_t at = out.text.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << out.text;
        from = at;
    }
    // Half speed: one game second took two real ones.
    EXPECT_NE(out.text.find("[   3.517] counter; flag 7 = true; variable 0 = 3; time scale 1.00"), std::string::npos)
        << out.text;
}

TEST(HeadlessRunner, RejectsBadArgumentsAndMissingScenes) {
    EXPECT_EQ(RunGame("--headless --scene EventDemo --seconds soon").status, 2);
    EXPECT_EQ(RunGame("--frobnicate").status, 2);
    Output missing = RunGame("--headless --scene NoSuchScene --seconds 1");
    // The command line is well formed here, so the status is 1 and not 2.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.text.find("scenes/NoSuchScene.json: no such scene file"), std::string::npos) << missing.text;
}

TEST(HeadlessRunner, ScoreServiceAddressIsOneCheckedSetting) {
    Output help = RunGame("--help");
    EXPECT_NE(help.text.find("--score-service URL"), std::string::npos) << help.text;
    EXPECT_NE(help.text.find("http://127.0.0.1:8080"), std::string::npos) << help.text;
    EXPECT_EQ(RunGame("--score-service https://scores.example.org/ --check").status, 0);
    // Plain http to a named host is refused, although the help text shows an http address on the
    // loopback host.
    Output plain = RunGame("--score-service http://scores.example.org --check");
    EXPECT_EQ(plain.status, 2);
    EXPECT_NE(plain.text.find("use https"), std::string::npos) << plain.text;
    EXPECT_EQ(RunGame("--score-service").status, 2);
}

TEST(ContentCheck, ShippedContentIsCleanAndBrokenContentFails) {
    Output shipped = RunGame("--check");
    EXPECT_EQ(shipped.status, 0) << shipped.text;

    // The process id in the folder's name keeps test processes that run at the same time out of
    // each other's content.
    auto root = std::filesystem::temp_directory_path() / ("tq-check-content-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game reads it.
    std::ofstream(root / "scenes" / "Bad.json")
        << R"({ "objects": [ { "id": "a", "components": [ { "class": "Nope" } ] } ] })";
    Output broken = RunGame("--check --content " + root.string());
    std::filesystem::remove_all(root);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.text.find("scenes/Bad.json: object 'a': component Nope: unknown class 'Nope'"), std::string::npos)
        << broken.text;
}

} // namespace

TEST(HeadlessRunner, ListsClassesWithFieldsDefaultsAndOperations) {
    Output out = RunGame("--classes");
    ASSERT_EQ(out.status, 0) << out.text;
    // The line breaks inside these strings pin the layout as well: a class heading must be
    // followed directly by its fields.
    for (const char* expected : {"EventSetting (Behaviour)\n  enabled: bool = true\n  type: one of Dialogue=0",
                                 "  floatVar: float = 2.0\n", "  GoToEvent(int)\n", "TextLabel (UiGraphic)\n"})
        EXPECT_NE(out.text.find(expected), std::string::npos) << expected;
}

TEST(HeadlessRunner, FrameTimeStepsTheSameGameAtAnotherFixedRate) {
    EXPECT_NE(RunGame("--help").text.find("--frame-time S"), std::string::npos);
    for (const char* bad : {"0", "-1", "1", "soon"})
        EXPECT_EQ(RunGame(std::string("--headless --scene EventDemo --seconds 1 --frame-time ") + bad).status, 2)
            << bad;
    // The sample's chain says the same things at 30 and at 144 frames a second.
    for (const char* frameTime : {"0.0333333", "0.0069444"}) {
        SCOPED_TRACE(frameTime);
        Output out =
            RunGame(std::string("--headless --scene EventDemo --seconds 5 --seed 3 --frame-time ") + frameTime);
        ASSERT_EQ(out.status, 0) << out.text;
        // The clock is matched only up to 2.5, so 2.50 to 2.59 pass: events fall on frame edges,
        // which lie elsewhere at each rate.
        EXPECT_NE(out.text.find("counter; flag 7 = true; variable 0 = 3; time scale 1.00; clock 2.5"),
                  std::string::npos)
            << out.text;
        EXPECT_NE(out.text.find("door; flag 7 = true; variable 1 = 7"), std::string::npos) << out.text;
    }
}
