// The guide's voice: every text a shipped scene shows in a dialogue is spoken by a clip
// made from that very text, and the scene plays it with the words.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "events/event_activator.h"
#include "support/child.h"

namespace tq {
namespace {

// The clip name the scene tool gives a text: FNV-1a over its UTF-8 bytes.
std::string VoiceClipOf(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char b : text) h = (h ^ b) * 0x100000001b3ull;
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
    return std::string("voice/") + name + ".wav";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Voice, EveryDialogueOfTheShippedScenesHasItsClipJustBeforeIt) {
    int dialogues = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TQ_CONTENT_DIR) / "scenes")) {
        const std::string text = ReadFile(entry.path());
        if (text.find("Written by tools/scenes/make_scenes.py") == std::string::npos) continue; // developer scenes
        const auto scene = nlohmann::json::parse(text, nullptr, false, true);
        ASSERT_FALSE(scene.is_discarded()) << entry.path();
        for (const auto& object : scene["objects"]) {
            if (!object.contains("components")) continue;
            const nlohmann::json* before = nullptr;
            for (const auto& step : object["components"]) {
                if (step.value("class", "") != "EventSetting") continue;
                if (step.value("type", "") == "Dialogue" && !step.value("message", "").empty()) {
                    ++dialogues;
                    const std::string clip = VoiceClipOf(step["message"]);
                    const std::string where = entry.path().filename().string() + " " + object.value("id", "");
                    ASSERT_NE(before, nullptr) << where << ": a dialogue with no voice before it";
                    EXPECT_EQ(before->value("type", ""), "PlayBGM") << where;
                    EXPECT_EQ(before->value("audiClip", ""), clip) << where << ": the clip is not this text's";
                    const auto file = std::filesystem::path(TQ_GENERATED_DIR) / clip;
                    ASSERT_TRUE(std::filesystem::exists(file)) << where << ": " << clip << " was not made";
                    // Half a second of 16-bit sound at 22 kHz at least; the asset test checks it is not silent.
                    EXPECT_GT(std::filesystem::file_size(file), 22050u) << where << ": " << clip;
                }
                before = &step;
            }
        }
    }
    EXPECT_GE(dialogues, 2);
}

// In the feeding stage the guide's closing words are heard as they appear, and a tap that
// closes the box also stops the voice.
TEST(Voice, TheGuideSpeaksHerWordsAndStopsWhenTheBoxCloses) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Game1"));
    c.world.StepSeconds(1);
    c.world.Find("goodEnd")->GetComponent<EventActivator>()->ActivateEvent();
    ASSERT_TRUE(c.WaitFor("dlg.box", 3));
    const std::string words = "เก่งมาก! หนูเลือกอาหารที่มีประโยชน์ ผัก ผลไม้ นม และปลา ช่วยให้ฟันแข็งแรง";
    EXPECT_EQ(c.world.runtime.audio.CountPlays(VoiceClipOf(words)), 1);
    c.world.StepSeconds(0.5);
    c.TapAt({640, 300});
    c.TapAt({640, 300});
    ASSERT_TRUE(c.WaitFor("panel", 1));
    const auto& sounds = c.world.runtime.audio.Recorded();
    bool stopped = false;
    for (const SoundEvent& e : sounds) stopped |= e.action == SoundAction::Stop && e.object == "voice";
    EXPECT_TRUE(stopped) << "the voice stops when the child taps on";
}

} // namespace
} // namespace tq
