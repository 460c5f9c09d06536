/*
 * Runs the game binary in window mode with no display and expects a failing exit and one exact
 * line of explanation.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/run_command.h"

namespace {

TEST(WindowMode, WithoutADisplaySaysSoInOneLineAndFails) {
    // The variables are stripped so a desktop machine gives the same result as a headless one.
    auto out = tq::RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + TQ_TOOTHQUEST_BIN +
                              " --scene EventDemo --seconds 1");
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.status, -1);
    EXPECT_EQ(out.text, "toothquest: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                        "run under xvfb-run or use --headless\n");
}

} // namespace
