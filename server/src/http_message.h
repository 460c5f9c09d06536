#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tq {

// One complete request, read and checked against every limit by the HTTP layer.
struct HttpRequest {
    std::string method;
    std::string target;
    std::string body;
    std::string clientAddress;
};

struct HttpReply {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// A refusal as the service words all of them: {"error":"..."}.
HttpReply JsonError(int status, std::string_view message);

// The connection a reply goes back on; any thread may send.
class HttpReplySink {
public:
    virtual ~HttpReplySink() = default;
    virtual void Send(HttpReply reply) = 0;
};

// Answers one request once; later calls do nothing. Copies share the request, and when the
// last one goes without an answer the client gets a 500 rather than waiting for ever.
class HttpResponder {
public:
    explicit HttpResponder(std::shared_ptr<HttpReplySink> sink);

    void operator()(HttpReply reply) const;

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace tq
