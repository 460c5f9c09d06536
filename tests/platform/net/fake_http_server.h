#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tq::test {

struct FakeRequest {
    std::string method;
    std::string target;                                       // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case
    std::string body;

    bool HasHeader(std::string_view name) const;
    std::string Header(std::string_view name) const;
};

struct FakeReply {
    enum class Kind {
        Answer,  // a well-formed HTTP/1.1 response, then close
        Silent,  // read the request, never answer; wait until the client hangs up
        Garbage, // write `raw` instead of a response, then close
        Hangup,  // close at once without a word
    };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::string raw;
};

// A loopback HTTP server that answers whatever the test tells it, including the ways a
// real service can go wrong. One connection at a time, closed after each reply.
class FakeHttpServer {
public:
    using Handler = std::function<FakeReply(const FakeRequest&)>;

    explicit FakeHttpServer(Handler handler);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int Port() const { return port; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }

    std::vector<FakeRequest> Requests();
    // Silent connections that the client closed while waiting.
    int HangupsSeen() const { return hangups.load(); }

private:
    void Serve();
    void HandleConnection(int fd);
    bool ReadRequest(int fd, FakeRequest& request);
    bool WaitReadable(int fd, int timeoutMs);

    Handler handler;
    int listenFd = -1;
    int stopFd = -1;
    int port = 0;
    std::atomic<int> hangups{0};
    std::mutex mutex;
    std::vector<FakeRequest> requests;
    std::thread thread;
};

} // namespace tq::test
