/*
 * Starts the built game as a separate process and judges it from outside, by its exit status, its
 * printed text and the screenshot it leaves. Each test picks the sound driver through the
 * environment and a scene with a short running time through the arguments, so the game ends by
 * itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "platform/backends/sdl/sdl_image_file.h"
#include "support/run_command.h"

namespace {

using Output = tq::CommandOutput;

Output RunGame(const std::string& env, const std::string& args) {
    return tq::RunCommand(env + " " + std::string(TQ_TOOTHQUEST_BIN) + " " + args);
}

// The search moves on by one character after a match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The process id keeps runs side by side from sharing a file. An old file of that name is removed,
// so a picture found later must come from this run.
std::filesystem::path TempPng(const char* name) {
    auto path = std::filesystem::temp_directory_path() /
                (std::string("tq_window_test_") + name + "-" + std::to_string(getpid()) + ".png");
    std::filesystem::remove(path);
    return path;
}

TEST(GameWindow, ScreenshotShowsTheSceneAsAPersonWouldSeeIt) {
    auto png = TempPng("render_demo");
    Output out = RunGame("SDL_AUDIODRIVER=dummy",
                         "--scene RenderDemo --seconds 0.1 --size 320x180 --screenshot " + png.string());
    ASSERT_EQ(out.status, 0) << out.text;
    tq::ImageData shot;
    ASSERT_EQ(tq::LoadImageFile(png, shot), "");
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 180);
    // Four bytes a pixel, row after row from the top. The sky point (160, 5) starts at byte (5 *
    // 320 + 160) * 4 = 7040, and its red, green and blue follow in that order.
    auto at = [&](int x, int y) { return &shot.rgba[(static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 4]; };
    const uint8_t* sky = at(160, 5);
    const uint8_t* ground = at(160, 175);
    EXPECT_GT(sky[2], sky[0]) << "sky should be blue at the top";
    EXPECT_GT(ground[1], ground[2]) << "grass should be green at the bottom";
    std::filesystem::remove(png);
}

TEST(GameWindow, RunsWithoutASoundDeviceAndSaysSoOnce) {
    // A driver that does not exist fails like a machine without sound.
    Output out = RunGame("SDL_AUDIODRIVER=no_such_driver", "--scene EventDemo --seconds 0.3 --size 160x120");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_EQ(Count(out.text, "no sound device"), 1) << out.text;
    // The sound library's own complaints must not reach the output beside the game's single line.
    EXPECT_EQ(Count(out.text, "ALSA"), 0) << out.text;
    // The silent driver asked for directly is no fault.
    Output dummy = RunGame("SDL_AUDIODRIVER=dummy", "--scene EventDemo --seconds 0.3 --size 160x120");
    EXPECT_EQ(dummy.status, 0) << dummy.text;
    // Looks for the shorter word "sound", so any message about sound fails here, not just the one
    // counted above.
    EXPECT_EQ(Count(dummy.text, "sound"), 0) << dummy.text;
}

TEST(GameWindow, ScreenshotThatCannotBeWrittenFailsWithOneLine) {
    Output out = RunGame("SDL_AUDIODRIVER=dummy",
                         "--scene EventDemo --seconds 0.05 --size 160x120 --screenshot /no/such/dir/x.png");
    // A failed screenshot must show in the exit status as well as in the text, so that a script
    // calling the game notices.
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(Count(out.text, "cannot write /no/such/dir/x.png"), 1) << out.text;
}

} // namespace
