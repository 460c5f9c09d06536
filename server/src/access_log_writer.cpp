/*
 * Callers append lines to one buffer under the mutex; a background thread swaps it out and writes
 * it with the mutex released, so a slow stream does not block them.
 */
#include "access_log_writer.h"

#include <chrono>

namespace tq {
namespace {

// How long a line may wait for others to share its write.
constexpr auto kGather = std::chrono::milliseconds(20);

} // namespace

AccessLogWriter::AccessLogWriter(std::ostream& stream) : out(stream), writer([this] { Loop(); }) {}

AccessLogWriter::~AccessLogWriter() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    writer.join();
}

void AccessLogWriter::Add(const std::string& line) {
    bool first = false;
    {
        std::lock_guard lock(mutex);
        first = pending.empty();
        pending += line;
        pending += '\n';
    }
    if (first) wake.notify_one();
}

void AccessLogWriter::Flush() {
    std::unique_lock lock(mutex);
    wake.notify_one();
    // An empty buffer is not enough: a batch already swapped out may still be on its way to the
    // stream, which writing tells.
    written.wait(lock, [this] { return pending.empty() && !writing; });
}

void AccessLogWriter::Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        // Later lines do not end this wait, only stopping does, so they join the batch.
        if (!stopping) wake.wait_for(lock, kGather, [this] { return stopping; });
        std::string batch;
        batch.swap(pending);
        writing = true;
        lock.unlock();
        out << batch << std::flush;
        lock.lock();
        writing = false;
        written.notify_all();
        if (stopping && pending.empty()) return;
    }
}

} // namespace tq
