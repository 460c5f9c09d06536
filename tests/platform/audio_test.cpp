/*
 * Checks what sound players do by reading the events that the audio layer records, so nothing has
 * to be heard. The tests play, stop, hide and destroy players in small scenes, then look at the
 * list of events or at the plays counted for a clip. Sounding replays that list to tell which
 * loops are still running. The sound files hold a single letter, because they only need to exist.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "platform/audio/sound_player.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_world.h"

namespace tq {
namespace {

TEST(SoundPlayer, PlaysAreRecordedForTests) {
    auto root = std::filesystem::temp_directory_path() / ("tq-audio-content-" + std::to_string(getpid()));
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
        // Find returns a plain Asset pointer, so it is cast to the SoundClip that the factory
        // made.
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
        // A one-shot counts as a play too.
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

// The players whose looped clip is sounding after everything recorded so far.
std::multiset<std::string> Sounding(const TestWorld& world) {
    // Keyed by player, so a new loop on a player replaces its old one, and a play without loop
    // ends it. One-shots leave the map as it is. The result is a multiset because two players may
    // loop the same clip and must count as two.
    std::map<uint64_t, std::string> loops;
    for (const SoundEvent& e : world.Sounds()) {
        if (e.action == SoundAction::Stop) loops.erase(e.player);
        else if (e.action == SoundAction::Play && e.loop) loops[e.player] = e.clip;
        else if (e.action == SoundAction::Play) loops.erase(e.player);
    }
    std::multiset<std::string> clips;
    for (const auto& [player, clip] : loops) clips.insert(clip);
    return clips;
}

// Each scene starts its own music with a chain, as the game's scenes do, and moves on
// to the other after a while; a hidden object's player is silent.
TEST(SoundPlayer, AScenesMusicEndsWithItsSceneAndItsObject) {
    uitest::TempContent content("music");
    content.Write("sounds/a.wav", "x");
    content.Write("sounds/b.wav", "x");
    content.Write("sounds/c.wav", "x");
    auto scene = [](const char* clip, const char* next) {
        return std::string(R"({ "objects": [
            { "id": "music", "components": [ { "class": "SoundPlayer" } ] },
            { "id": "intro", "components": [ { "class": "EventActivator", "startCondition": "AutoStart" },
                { "class": "EventSetting", "type": "PlayBGM", "target": "music", "audiClip": ")") +
               clip + R"(", "boolVar2": true },
                { "class": "EventSetting", "type": "Wait", "floatVar": 1 },
                { "class": "EventSetting", "type": "ChangeScene", "stringVar": ")" +
               next + R"(" } ] } ] })";
    };
    content.Write("scenes/A.json", scene("sounds/a.wav", "B"));
    content.Write("scenes/B.json", scene("sounds/b.wav", "A"));
    TestWorld world(content.Root());
    ASSERT_TRUE(world.runtime.LoadSceneNow("A"));
    // Each scene lasts about one second, and the check comes half a second in. That leaves room
    // for the few frames the scene changes add over six visits. Comparing the whole set also
    // catches old music that is still playing beside the new.
    for (int visit = 0; visit < 6; ++visit) {
        world.StepSeconds(0.5);
        const char* clip = visit % 2 == 0 ? "sounds/a.wav" : "sounds/b.wav";
        EXPECT_EQ(Sounding(world), std::multiset<std::string>{clip}) << "visit " << visit;
        world.StepSeconds(0.5);
    }

    // Destroyed, or hidden: the clip stops; a hidden player does not start.
    world.runtime.audio.ClearRecorded();
    auto objects = world.Load(R"({ "objects": [
        { "id": "drums", "components": [ { "class": "SoundPlayer", "clip": "sounds/c.wav", "loop": true } ] },
        { "id": "bells", "components": [ { "class": "SoundPlayer", "clip": "sounds/c.wav", "loop": true } ] },
        { "id": "shy", "active": false, "components": [
            { "class": "SoundPlayer", "clip": "sounds/c.wav", "loop": true } ] } ] })");
    // The hidden player is told to play as well, so the count of 2 below shows that it refused.
    for (SceneObject* o : objects) o->GetComponent<SoundPlayer>()->Play();
    world.Step();
    EXPECT_EQ(Sounding(world).count("sounds/c.wav"), 2u);
    // One player is destroyed and the other only hidden; after the next frame both loops must have
    // a recorded stop.
    world.runtime.Destroy(*objects[0]);
    objects[1]->SetActive(false);
    world.Step();
    EXPECT_EQ(Sounding(world).count("sounds/c.wav"), 0u);
    // The Play that was refused while hidden is not kept for later.
    objects[2]->SetActive(true);
    world.Step();
    EXPECT_EQ(Sounding(world).count("sounds/c.wav"), 0u) << "showing it does not start it";
}

// A panel that speaks as it appears says its words each time it is shown, and stops when hidden.
TEST(SoundPlayer, OneThatPlaysOnShowSpeaksEachTimeItsObjectIsShown) {
    uitest::TempContent content("show");
    content.Write("sounds/c.wav", "x");
    TestWorld world(content.Root());
    auto objects = world.Load(R"({ "objects": [ { "id": "panel", "active": false, "components": [
        { "class": "SoundPlayer", "clip": "sounds/c.wav", "playOnShow": true } ] } ] })");
    world.Step();
    EXPECT_EQ(world.runtime.audio.CountPlays("sounds/c.wav"), 0);
    // The count runs on across both rounds, so it equals the number of times the panel was shown.
    // Hiding it in between is what makes the second showing a new one.
    for (int shown = 1; shown <= 2; ++shown) {
        objects[0]->SetActive(true);
        world.Step();
        EXPECT_EQ(world.runtime.audio.CountPlays("sounds/c.wav"), shown);
        objects[0]->SetActive(false);
        world.Step();
        EXPECT_EQ(world.Sounds().back().action, SoundAction::Stop) << "hidden, it stops talking";
    }
}

} // namespace
} // namespace tq
