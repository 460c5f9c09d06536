/*
 * Runs a program to its end with posix_spawnp, which looks a name without a slash up on PATH, and
 * folds its wait status into one int.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tq::test {

int RunProgram(const std::vector<std::string>& args, const std::string& outputPath) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = outputPath.empty() ? "/dev/null" : outputPath;
    // The order counts: stdout is opened first and then copied to stderr, so both append to the
    // same file.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child killed by a signal also gives -1, as one that never started does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tq::test
