/*
 * Writes two tiny scenes to a temporary folder, connects a runtime's sound events to the SDL mixer
 * backend, and counts sounding channels while the scenes alternate. The sound comes from the
 * generated content folder, the second place the runtime and the backend are given.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/audio/sound_player.h"
#include "platform/backends/sdl/sdl_audio.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

// Two scenes, each with its own looping music, played through SDL_mixer's silent driver:
// after any number of scene changes only the current scene's music is sounding.
TEST(SdlAudio, MusicDoesNotPileUpAcrossScenes) {
    // Must be set before the audio device is opened below. The final 1 replaces a driver already
    // named in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto root = std::filesystem::temp_directory_path() / ("tq-sdl-audio-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "scenes");
    for (const char* name : {"A", "B"})
        std::ofstream(root / "scenes" / (std::string(name) + ".json")) << R"({ "objects": [ { "id": "music",
            "components": [ { "class": "SoundPlayer", "clip": "sounds/music_title.wav", "loop": true } ] } ] })";
    {
        // This block ends the life of audio and runtime before SDL_Quit and before the folder is
        // removed.
        std::string problems;
        Runtime runtime(RuntimeConfig{root, 1, TQ_GENERATED_DIR});
        SdlAudio audio(
            root, [&](const std::string& line) { problems += line + "\n"; }, TQ_GENERATED_DIR);
        ASSERT_TRUE(audio.IsOpen()) << problems;
        runtime.audio.backend = [&](const SoundEvent& e) { audio.Handle(e); };
        // Even visits load A and odd ones B. Music left over from an earlier visit would raise the
        // count above 1.
        for (int visit = 0; visit < 5; ++visit) {
            ASSERT_TRUE(runtime.LoadSceneNow(visit % 2 ? "B" : "A"));
            runtime.Step(1.0f / 60);
            runtime.FindObjectOfType<SoundPlayer>()->Play();
            for (int frame = 0; frame < 3; ++frame) runtime.Step(1.0f / 60);
            EXPECT_EQ(audio.PlayingChannels(), 1) << "visit " << visit;
        }
        runtime.Destroy(*runtime.Find("music"));
        // The music's channel is expected to be free once a step has followed the Destroy.
        runtime.Step(1.0f / 60);
        EXPECT_EQ(audio.PlayingChannels(), 0);
        EXPECT_EQ(problems, "");
        // The callback refers to audio, which is destroyed before runtime because it was declared
        // later. Clearing it keeps the runtime's own teardown from calling into a dead object.
        runtime.audio.backend = nullptr;
    }
    SDL_Quit();
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace tq
