#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

TEST(WindowMode, WithoutADisplaySaysSoInOneLineAndFails) {
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + TQ_TOOTHQUEST_BIN +
                          " --scene EventDemo --seconds 1 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) text += buffer.data();
    int raw = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_NE(WEXITSTATUS(raw), 0);
    EXPECT_EQ(text, "toothquest: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                    "run under xvfb-run or use --headless\n");
}

} // namespace
