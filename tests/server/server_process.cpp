#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>

extern char** environ;

namespace tq::test {

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Kill();
}

bool ServerProcess::Start(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> all = {TQ_SCORES_BINARY, "--port", "0"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (failed) {
    close(pipeFds[0]);
    pid_ = -1;
    return false;
  }
  outputFd_ = pipeFds[0];

  // Read the first line ourselves, then leave the rest to a thread so the pipe never fills.
  std::string firstLine;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (firstLine.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{outputFd_, POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    char c = 0;
    if (read(outputFd_, &c, 1) != 1) break;
    firstLine += c;
  }
  reader_ = std::thread([this] {
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(outputFd_, buffer, sizeof buffer)) > 0) {
      std::lock_guard lock(outputMutex_);
      output_.append(buffer, static_cast<std::size_t>(count));
    }
  });
  const auto colon = firstLine.rfind(':');
  if (firstLine.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
    std::cerr << "server did not start: " << firstLine << std::endl;
    Kill();
    return false;
  }
  port_ = std::stoi(firstLine.substr(colon + 1));
  return true;
}

int ServerProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  return Wait();
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Wait();
}

int ServerProcess::Wait() {
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  if (reader_.joinable()) reader_.join();
  close(outputFd_);
  outputFd_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

httplib::Client ServerProcess::Client() const {
  httplib::Client client("127.0.0.1", port_);
  client.set_connection_timeout(std::chrono::seconds(10));
  client.set_read_timeout(std::chrono::seconds(30));
  client.set_tcp_nodelay(true);
  return client;
}

std::string ServerProcess::Output() {
  std::lock_guard lock(outputMutex_);
  return output_;
}

}  // namespace tq::test
