#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "postgres_score_store.h"
#include "score_service.h"
#include "settings.h"
#include "sqlite_score_store.h"

namespace {

std::unique_ptr<tq::ScoreStore> OpenStore(const tq::Settings& settings) {
  if (!settings.postgres.empty()) {
    return std::make_unique<tq::PostgresScoreStore>(settings.postgres, settings.threads);
  }
  return std::make_unique<tq::SqliteScoreStore>(tq::SqliteOptions{settings.sqlitePath, settings.threads, true});
}

std::unique_ptr<httplib::Server> MakeServer(const tq::Settings& settings) {
  if (settings.tlsCert.empty()) return std::make_unique<httplib::Server>();
  return std::make_unique<httplib::SSLServer>(settings.tlsCert.c_str(), settings.tlsKey.c_str());
}

int Run(const tq::Settings& settings) {
  // Signals are taken by one thread with sigwait, so shutdown runs outside a signal handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<tq::ScoreStore> store;
  try {
    store = OpenStore(settings);
  } catch (const std::exception& error) {
    std::cerr << "toothquest-scores: cannot open the store: " << error.what() << std::endl;
    return 1;
  }
  auto server = MakeServer(settings);
  if (!server->is_valid()) {
    std::cerr << "toothquest-scores: cannot load the TLS certificate or key" << std::endl;
    return 1;
  }
  tq::ServiceLimits limits;
  limits.maxBodyBytes = settings.maxBodyBytes;
  limits.record.maxMemberChars = settings.maxMemberChars;
  tq::ScoreService service(*store, limits);
  service.Install(*server);
  // Replies go out as headers then body; without this Nagle's algorithm holds the second part.
  server->set_tcp_nodelay(true);
  const int threads = settings.threads;
  server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };

  int port = settings.port;
  if (port == 0) {
    port = server->bind_to_any_port(settings.bind);
  } else if (!server->bind_to_port(settings.bind, port)) {
    port = -1;
  }
  if (port < 0) {
    std::cerr << "toothquest-scores: cannot listen on " << settings.bind << ":" << settings.port << std::endl;
    return 1;
  }
  std::cout << "listening on " << (settings.tlsCert.empty() ? "http" : "https") << "://" << settings.bind << ":"
            << port << std::endl;

  std::atomic<bool> listenEnded = false;
  std::thread stopper([&] {
    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    // A stop that comes before the listen loop has begun is ignored, so repeat it until it ends.
    while (!listenEnded) {
      server->stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const bool served = server->listen_after_bind();
  listenEnded = true;
  pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the waiter when listening ended by itself
  stopper.join();
  std::cout << "stopped" << std::endl;
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int exitCode = 0;
    const auto settings = tq::ParseSettings(argc, argv, exitCode);
    if (!settings) return exitCode;
    return Run(*settings);
  } catch (const std::exception& error) {
    std::cerr << "toothquest-scores: " << error.what() << std::endl;
    return 1;
  }
}
