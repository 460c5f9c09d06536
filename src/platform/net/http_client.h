#pragma once

// An HTTP client driven from the frame: transfers run on libcurl's multi interface, which
// the runtime polls once a frame without blocking. Routines await a response:
//
//   Routine Board::Upload() {
//       HttpResponse saved = co_await World().Http().Post(url, body);
//       if (saved.status != 200) co_return;
//   }
//
// The routine resumes on the frame thread in a later frame. If the routine is stopped
// while it waits (its object destroyed or deactivated), it never resumes and its
// transfer is cancelled. https certificates are always verified; plain http is allowed
// only to loopback addresses. Redirects are not followed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/routine.h"

namespace tq {

struct HttpResponse {
    int status = 0; // 0: no complete HTTP response (refused, timed out, cancelled, URL not allowed)
    std::string body;
    std::string error; // why there is no response; empty when one arrived
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::vector<std::string> headers; // "Name: value"
    double timeoutSeconds = 0;        // 0: the client's default
};

using HttpTransferId = uint64_t;

class HttpClient;

// Awaitable form of one request; the transfer starts when the routine suspends on it.
class [[nodiscard]] HttpAwaiter {
public:
    HttpAwaiter(HttpClient& client, HttpRequest request);
    ~HttpAwaiter();
    HttpAwaiter(const HttpAwaiter&) = delete;
    HttpAwaiter& operator=(const HttpAwaiter&) = delete;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    HttpResponse await_resume();

private:
    HttpClient* client;
    HttpRequest request;
    HttpTransferId id = 0;
    UntilAwaiter done; // kept here: the routine reads its condition while it waits
};

class HttpClient {
public:
    static constexpr double kDefaultTimeoutSeconds = 15;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpAwaiter Send(HttpRequest request) { return HttpAwaiter(*this, std::move(request)); }
    HttpAwaiter Get(std::string url, std::vector<std::string> headers = {});
    HttpAwaiter Post(std::string url, std::string body,
                     std::vector<std::string> headers = {"Content-Type: application/json"});

    // The plumbing under the awaiter, for code that is not a routine.
    // Never blocks; a request that cannot start completes at once with an error.
    HttpTransferId Start(HttpRequest request);
    // Moves every transfer on as far as it can go without waiting; called once a frame.
    void Poll();
    // True once the transfer has completed (or if the id is unknown).
    bool IsDone(HttpTransferId id) const;
    // The response of a completed transfer, which is then forgotten; empty while running.
    std::optional<HttpResponse> Take(HttpTransferId id);
    // Stops a transfer and forgets it; nothing happens for an unknown id.
    void Cancel(HttpTransferId id);
    // Transfers started and not yet taken or cancelled.
    size_t Count() const;

    // Sleeps until a transfer's socket is ready or the time is up (tools and tests that
    // step frames faster than real time). Returns at once when nothing is running.
    void WaitForActivity(int maxMilliseconds);

    double defaultTimeoutSeconds = kDefaultTimeoutSeconds;
    // Certificates to trust instead of the system's (a private school CA, tests).
    std::filesystem::path caFile;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tq
