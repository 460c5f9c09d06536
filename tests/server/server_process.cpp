/*
 * Runs the server as a child process and captures what it prints. Start spawns it with a pipe on
 * stdout and one on stderr, reads the first stdout line itself to learn the port, then hands each
 * pipe to a thread that appends to output or errors under outputMutex. Stop and Kill send a signal
 * and end in Wait, which reaps the child, joins the threads and closes the pipes, so that Start
 * can be called again. A pid of -1 means no child.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>

extern char** environ;

namespace tq::test {

ServerProcess::~ServerProcess() {
    // Destroying a thread that is still joinable ends the whole test program; Kill joins both.
    if (pid > 0) Kill();
}

bool ServerProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& prefix) {
    if (pid > 0) Kill();
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the pipe ends themselves out of the child; the copies dup2 makes on 1
    // and 2 don't carry the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return false;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return false;
    }
    // With a prefix, argv[0] is the prefix's program and the server's path is just one of its
    // arguments.
    std::vector<std::string> all = prefix;
    all.insert(all.end(), {TQ_SCORES_BINARY, "--port", "0"});
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or the readers would never see end of file and Wait
    // would hang in join.
    close(outPipe[1]);
    close(errPipe[1]);
    if (failed) {
        close(outPipe[0]);
        close(errPipe[0]);
        pid = -1;
        return false;
    }
    outputFd = outPipe[0];
    errorFd = errPipe[0];
    {
        std::lock_guard lock(outputMutex);
        output.clear();
        errors.clear();
    }

    // Read the first line ourselves, then leave the rest to threads so the pipes never fill.
    firstLine.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (firstLine.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{outputFd, POLLIN, 0};
        // Waking at least every 200 ms lets the loop check the deadline even when the child prints
        // nothing.
        if (poll(&ready, 1, 200) <= 0) continue;
        char c = 0;
        // One byte at a time, so nothing after the newline is taken from what outputReader
        // collects.
        if (read(outputFd, &c, 1) != 1) break;
        firstLine += c;
    }
    auto reader = [this](int fd, std::string& into) {
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(fd, buffer, sizeof buffer)) > 0) {
            std::lock_guard lock(outputMutex);
            into.append(buffer, static_cast<std::size_t>(count));
        }
    };
    outputReader = std::thread(reader, outputFd, std::ref(output));
    errorReader = std::thread(reader, errorFd, std::ref(errors));
    const auto colon = firstLine.rfind(':');
    if (firstLine.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
        // Kill joins the readers, so Errors() below holds all the child wrote to stderr.
        Kill();
        std::cerr << "server did not start: " << firstLine << Errors() << std::endl;
        return false;
    }
    // The digits after the last colon are the port the system chose for --port 0; stoi stops at
    // the newline.
    port = std::stoi(firstLine.substr(colon + 1));
    while (!firstLine.empty() && (firstLine.back() == '\n' || firstLine.back() == '\r')) firstLine.pop_back();
    return true;
}

int ServerProcess::Stop(int signal) {
    if (pid <= 0) return -1;
    kill(pid, signal);
    return Wait();
}

void ServerProcess::Kill() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    Wait();
}

bool ServerProcess::Running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

int ServerProcess::Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    // Joined before the descriptors are closed, since the threads read from them until end of
    // file.
    if (outputReader.joinable()) outputReader.join();
    if (errorReader.joinable()) errorReader.join();
    close(outputFd);
    close(errorFd);
    outputFd = errorFd = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

HttpClient ServerProcess::Client() const { return HttpClient(port); }

std::string ServerProcess::Output() {
    std::lock_guard lock(outputMutex);
    return output;
}

std::string ServerProcess::Errors() {
    std::lock_guard lock(outputMutex);
    return errors;
}

bool ServerProcess::WaitForErrors(const std::string& text, Milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Errors().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

long ServerProcess::StatusField(const char* name) const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(name) + ":";
    // For "VmRSS:    5120 kB" stol skips the blanks, stops at the unit and gives 5120; -1 means
    // the field or the process wasn't there.
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

long ServerProcess::ResidentKb() const { return StatusField("VmRSS"); }

long ServerProcess::PeakResidentKb() const { return StatusField("VmHWM"); }

long ServerProcess::ResidentAnonymousKb() const { return StatusField("RssAnon"); }

} // namespace tq::test
