#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/sound_player.h"
#include "support/test_world.h"

namespace tq {
namespace {

TEST(SoundPlayer, PlaysAreRecordedForTests) {
    auto root = std::filesystem::temp_directory_path() / "tq-audio-content";
    std::filesystem::create_directories(root / "sounds");
    std::ofstream(root / "sounds" / "song.ogg") << "x";
    std::ofstream(root / "sounds" / "pop.wav") << "x";
    {
        TestWorld world(root);
        auto objects = world.Load(R"({ "objects": [ { "id": "radio", "components": [
            { "class": "SoundPlayer", "clip": "sounds/song.ogg", "loop": true, "volume": 0.5 } ] } ] })");
        ASSERT_EQ(world.LogText(), "");
        auto& player = *objects[0]->GetComponent<SoundPlayer>();
        player.Play();
        std::string error;
        auto pop = std::dynamic_pointer_cast<SoundClip>(world.runtime.Assets().Find(
            "sounds/pop.wav", [] { return std::make_shared<SoundClip>(); }, error));
        player.PlayOneShot(pop);
        player.Stop();
        player.Stop(); // already stopped: nothing more

        ASSERT_EQ(world.Sounds().size(), 3u);
        EXPECT_EQ(world.Sounds()[0].action, SoundAction::Play);
        EXPECT_EQ(world.Sounds()[0].clip, "sounds/song.ogg");
        EXPECT_TRUE(world.Sounds()[0].loop);
        EXPECT_EQ(world.Sounds()[0].object, "radio");
        EXPECT_EQ(world.Sounds()[1].action, SoundAction::OneShot);
        EXPECT_EQ(world.Sounds()[2].action, SoundAction::Stop);
        EXPECT_EQ(world.runtime.audio.CountPlays("sounds/pop.wav"), 1);
        EXPECT_FALSE(player.IsPlaying());

        // Without a clip there is nothing to play.
        SoundPlayer& empty = *world.Create("mute").AddComponent<SoundPlayer>();
        empty.Play();
        empty.PlayOneShot(nullptr);
        EXPECT_EQ(world.Sounds().size(), 3u);
    }
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace tq
