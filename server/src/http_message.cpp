/*
 * Builds JSON error replies and lets one reply per request through, by an atomic flag that all
 * copies of a responder share.
 */
#include "http_message.h"

#include <atomic>

#include <nlohmann/json.hpp>

namespace tq {

HttpReply JsonError(int status, std::string_view message) {
    HttpReply reply;
    reply.status = status;
    reply.contentType = "application/json";
    // Invalid UTF-8 in message becomes U+FFFD; the default handler would throw.
    reply.body = nlohmann::json{{"error", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply;
}

struct HttpResponder::State {
    explicit State(std::shared_ptr<HttpReplySink> to) : sink(std::move(to)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (!sent.exchange(true)) sink->Send(JsonError(500, "internal error"));
    }

    std::shared_ptr<HttpReplySink> sink;
    std::atomic<bool> sent = false;
};

HttpResponder::HttpResponder(std::shared_ptr<HttpReplySink> sink) : state(std::make_shared<State>(std::move(sink))) {}

void HttpResponder::operator()(HttpReply reply) const {
    // Of two racing calls, only the one that reads false sends; the other drops its reply.
    if (!state->sent.exchange(true)) state->sink->Send(std::move(reply));
}

} // namespace tq
