#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace tq {

// Hears every new version of the ranking in a PostgreSQL database, whichever process wrote it:
// a trigger on the version row notifies on each change, and this listens on a connection of its
// own. When the connection is lost it says so and connects again; after each (re)connection it
// reads the version once, since what came meanwhile was not heard.
class PostgresVersionListener {
public:
    // listening: the version when listening began (after a connection), or empty when it stopped.
    // heard: each version notified since. Both run on the listener's own thread.
    PostgresVersionListener(std::string conninfo, std::function<void(std::int64_t)> listening,
                            std::function<void()> deaf, std::function<void(std::int64_t)> heard);
    PostgresVersionListener(const PostgresVersionListener&) = delete;
    PostgresVersionListener& operator=(const PostgresVersionListener&) = delete;
    ~PostgresVersionListener();

    // The channel the trigger notifies on.
    static constexpr const char* kChannel = "score_version";

private:
    void Loop();

    const std::string conninfo;
    const std::function<void(std::int64_t)> listening;
    const std::function<void()> deaf;
    const std::function<void(std::int64_t)> heard;
    int wakeFd = -1; // written once to stop the thread
    std::thread listener;
};

} // namespace tq
