/*
 * Checks the closing summary screen by loading a small JSON scene of labels around one
 * EndingScript and reading the labels back after a few frames. The inputs travel through static
 * members of TitleEvent and the game events, so each case builds a TestWorld, writes the statics,
 * loads the scene and only then steps it. One test compares the profile labels, the other the
 * total that climbs to the sum of the stage scores.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "flow/title_event.h"
#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "results/ending_script.h"
#include "support/test_world.h"

namespace tq {
namespace {

constexpr const char* kSummaryScene = R"({"objects": [
    {"id": "name", "components": [{"class": "TextLabel", "text": "?"}]},
    {"id": "age", "components": [{"class": "TextLabel", "text": "?"}]},
    {"id": "gender", "components": [{"class": "TextLabel"}]},
    {"id": "partner", "components": [{"class": "TextLabel", "text": "?"}]},
    {"id": "kind", "components": [{"class": "TextLabel"}]},
    {"id": "total", "components": [{"class": "TextLabel"}]},
    {"id": "summary", "components": [{"class": "EndingScript", "PlayerName": "name", "PlayerAge": "age",
        "PlayerGender": "gender", "PartnerName": "partner", "PartnerType": "kind", "TotalScore": "total"}]}
]})";

struct ProfileCase {
    std::string playername;
    std::string age;
    int gender;
    std::string partnername;
    int partnerType;
    const char* genderLabel;
    const char* kindLabel;
};

TEST(EndingSummary, ShowsTheProfileAsTypedWithThaiLabels) {
    // Gender 0 gives one label, while 1 and 3 both give the other. Partner types 0 and 1 have
    // labels of their own; 2, 5 and -1 share the last one, so a value outside the list still shows
    // a text. The age "six" has to appear as typed, not as a number.
    const std::vector<ProfileCase> cases = {
        {"", "5", 0, "", 0, "ชาย", "ผู้ปกครอง"},   {"มานี", "7", 1, "ครูสมศรี", 1, "หญิง", "คุณครู"},
        {"ปิติ", "six", 0, "ป้า", 2, "ชาย", "อื่นๆ"}, {"A", "4", 3, "B", 5, "หญิง", "อื่นๆ"},
        {"A", "4", 0, "B", -1, "ชาย", "อื่นๆ"},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.playername + "/" + std::to_string(c.partnerType));
        TestWorld world;
        TitleEvent::playername = c.playername;
        TitleEvent::age = c.age;
        TitleEvent::gender = c.gender;
        TitleEvent::partnername = c.partnername;
        TitleEvent::PartnerType = c.partnerType;
        world.Load(kSummaryScene);
        world.Step();
        auto text = [&](const char* id) { return world.Find(id)->GetComponent<TextLabel>()->text; };
        // An empty name stays empty here; only the upload puts a text in its place.
        EXPECT_EQ(text("name"), c.playername);
        EXPECT_EQ(text("age"), c.age);
        EXPECT_EQ(text("gender"), c.genderLabel);
        EXPECT_EQ(text("partner"), c.partnername);
        EXPECT_EQ(text("kind"), c.kindLabel);
    }
}

TEST(EndingSummary, TotalCountsUpFromZeroToTheSumOfTheStages) {
    // Fresh: Game 2 and Game 6 start full (200, 100) and Game 8 counts 100.
    const std::vector<std::array<int, 3>> cases = {{0, 200, 400}, {45, 150, 395}, {-700, 200, -300}};
    // The other stages add 200, so 45 + 150 + 200 gives 395 and -700 + 200 + 200 gives -300: a
    // negative sum is not raised to zero.
    for (const auto& [game1, game2, total] : cases) {
        SCOPED_TRACE(total);
        TestWorld world;
        Game1Event::score = game1;
        Game2Event::score = game2;
        world.Load(kSummaryScene);
        auto* summary = world.Find("summary")->GetComponent<EndingScript>();
        const TextLabel* label = world.Find("total")->GetComponent<TextLabel>();
        world.Step(2);
        // The sum is final within two frames; only the label takes its time.
        EXPECT_EQ(summary->currentScore, total);
        EXPECT_NE(label->text, std::to_string(total)) << "counts up rather than jumping";
        world.StepSeconds(8);
        EXPECT_EQ(label->text, std::to_string(total));
    }
}

} // namespace
} // namespace tq
