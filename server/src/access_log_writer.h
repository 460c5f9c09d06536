#pragma once

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace tq {

// Writes access-log lines to a stream from a thread of its own, a batch at a time, so a busy
// service makes one write every few milliseconds rather than one per reply.
class AccessLogWriter {
public:
    explicit AccessLogWriter(std::ostream& out);
    AccessLogWriter(const AccessLogWriter&) = delete;
    AccessLogWriter& operator=(const AccessLogWriter&) = delete;
    // Writes what is left.
    ~AccessLogWriter();

    void Add(const std::string& line);
    // Returns once every line added so far is written.
    void Flush();

private:
    void Loop();

    std::ostream& out;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable written;
    std::string pending;
    bool writing = false;
    bool stopping = false;
    std::thread writer; // last: it uses everything above
};

} // namespace tq
