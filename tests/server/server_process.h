#pragma once

#include <signal.h>
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http_client.h"

namespace tq::test {

// The real toothquest-scores program on a free loopback port.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    // Starts with --port 0 and waits for the "listening on" line; false if it never came.
    // prefix runs the program under another one (prlimit, unshare ...), which must exec it.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {});
    // SIGTERM (or the given signal) and wait; returns the exit status (-1 if it died by a signal).
    int Stop(int signal = SIGTERM);
    // SIGKILL and wait, as a crash would.
    void Kill();
    bool Running();

    int Port() const { return port; }
    // The "listening on ..." line the program started with.
    const std::string& FirstLine() const { return firstLine; }
    pid_t Pid() const { return pid; }
    HttpClient Client() const;
    // Everything the program wrote to stdout so far (the access log), and to stderr.
    std::string Output();
    std::string Errors();
    // True once stderr holds text (the reader may be a moment behind the program).
    bool WaitForErrors(const std::string& text, Milliseconds timeout = std::chrono::seconds(5));
    // Resident memory now and at its peak, and the part that is the program's own rather than
    // mapped files, in kilobytes (from /proc).
    long ResidentKb() const;
    long PeakResidentKb() const;
    long ResidentAnonymousKb() const;

private:
    int Wait();
    long StatusField(const char* name) const;

    pid_t pid = -1;
    int port = 0;
    std::string firstLine;
    int outputFd = -1;
    int errorFd = -1;
    std::thread outputReader;
    std::thread errorReader;
    std::mutex outputMutex;
    std::string output;
    std::string errors;
};

} // namespace tq::test
