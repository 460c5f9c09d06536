#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace tq {

struct CommandOutput {
    int status;       // the exit code, -1 when the command did not exit normally
    std::string text; // stdout and stderr together
};

// Runs a shell command line and collects what it printed.
inline CommandOutput RunCommand(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    CommandOutput out{-1, {}};
    if (!pipe) return out;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) out.text += buffer.data();
    int raw = pclose(pipe);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

} // namespace tq
