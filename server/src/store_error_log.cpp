/*
 * Holds back repeats of the latest failure by keeping its text, the time it was written and a
 * count of suppressed copies in function statics, which one mutex guards for all calling threads.
 */
#include "store_error_log.h"

#include <chrono>
#include <iostream>
#include <mutex>

namespace tq {

void LogStoreError(const std::string& message) {
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static std::string lastMessage;
    static Clock::time_point lastWritten;
    static long repeats = 0;
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    if (message == lastMessage && now - lastWritten < std::chrono::minutes(1)) {
        ++repeats;
        return;
    }
    std::cerr << "toothquest-scores: store: " << message;
    if (message == lastMessage && repeats > 0) std::cerr << " (" << repeats << " more times in the last minute)";
    std::cerr << std::endl;
    // A different message is written at once and starts a new minute.
    lastMessage = message;
    lastWritten = now;
    repeats = 0;
}

} // namespace tq
