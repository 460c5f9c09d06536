#pragma once

#include <signal.h>
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace tq::test {

// The real toothquest-scores program on a free loopback port.
class ServerProcess {
public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess();

  // Starts with --port 0 and waits for the "listening on" line; false if it never came.
  bool Start(const std::vector<std::string>& args);
  // SIGTERM (or the given signal) and wait; returns the exit status (-1 if it died by a signal).
  int Stop(int signal = SIGTERM);
  // SIGKILL and wait, as a crash would.
  void Kill();

  int Port() const { return port_; }
  httplib::Client Client() const;
  // Everything the program wrote to stdout so far (the access log).
  std::string Output();

private:
  int Wait();

  pid_t pid_ = -1;
  int port_ = 0;
  int outputFd_ = -1;
  std::thread reader_;
  std::mutex outputMutex_;
  std::string output_;
};

}  // namespace tq::test
