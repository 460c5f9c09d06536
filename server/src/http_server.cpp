#include "http_server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace tq {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using ErrorCode = beast::error_code;
using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

constexpr std::size_t kReadChunk = 4096;
// A refused client may keep sending; this much is read and dropped so it sees the reply, not a reset.
constexpr std::size_t kLingerBytes = std::size_t{1} << 20;
// Buffers that grew for a large request are given back before a connection waits again.
constexpr std::size_t kKeptBuffer = 2 * kReadChunk;
// How long an I/O thread keeps looking for work before it sleeps.
constexpr auto kBusyPoll = std::chrono::microseconds(100);
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::string_view kTooManyConnections =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: 32\r\n"
    "Retry-After: 1\r\nConnection: close\r\n\r\n{\"error\":\"too many connections\"}";

// The store's writer and its checkpointer, and the clients on the same machine.
constexpr std::size_t kCoresBesideIo = 3;

std::size_t UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<std::size_t>(CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Open connections overall and per client address, each under its cap.
class ConnectionCounter {
public:
    ConnectionCounter(std::size_t totalCap, std::size_t clientCap) : maxTotal(totalCap), maxPerClient(clientCap) {}

    bool TryOpen(const std::string& client) {
        std::lock_guard lock(mutex);
        if (total >= maxTotal) return false;
        std::size_t& count = perClient[client];
        if (count >= maxPerClient) return false;
        ++count;
        ++total;
        return true;
    }

    void Close(const std::string& client) {
        std::lock_guard lock(mutex);
        const auto it = perClient.find(client);
        if (it != perClient.end() && --it->second == 0) perClient.erase(it);
        --total;
    }

    std::size_t Open() const { return total; }

private:
    const std::size_t maxTotal;
    const std::size_t maxPerClient;
    std::mutex mutex;
    std::unordered_map<std::string, std::size_t> perClient;
    std::atomic<std::size_t> total = 0;
};

// A target in absolute form ("http://host/path?query"), as proxies send it, names the same
// resource as its path; "*" and origin-form targets stay as they are.
std::string OriginForm(const std::string& target) {
    if (target.empty() || target.front() == '/') return target;
    const auto scheme = target.find("://");
    if (scheme == std::string::npos) return target;
    const std::string name = target.substr(0, scheme);
    if (!beast::iequals(name, "http") && !beast::iequals(name, "https")) return target;
    const auto path = target.find_first_of("/?", scheme + 3);
    if (path == std::string::npos) return "/";
    if (target[path] == '?') return "/" + target.substr(path);
    return target.substr(path);
}

std::string ClientAddress(const tcp::endpoint& peer) {
    const auto address = peer.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

// What every connection shares with the server.
struct ServerCore {
    ServerCore(const HttpOptions& settings, HttpServer::Handler onRequest, HttpServer::Observer onReply)
        : options(settings), limits(options.limits), handler(std::move(onRequest)), observer(std::move(onReply)),
          connections(limits.maxConnections, limits.maxConnectionsPerClient) {}

    void Observe(const HttpExchange& exchange) {
        try {
            observer(exchange);
        } catch (const std::exception& error) {
            std::cerr << "toothquest-scores: " << error.what() << std::endl;
        }
    }

    const HttpOptions options;
    const HttpLimits& limits;
    const HttpServer::Handler handler;
    const HttpServer::Observer observer;
    ConnectionCounter connections;
    std::atomic<std::size_t> inFlight = 0;
    std::atomic<bool> stopping = false;
};

// One client connection: reads one request at a time within the limits, hands it over,
// writes the reply, and then reads the next (already buffered when the client pipelines).
template <class Stream>
class Session final : public HttpReplySink, public std::enable_shared_from_this<Session<Stream>> {
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

public:
    template <class... StreamArgs>
    Session(ServerCore& owner, std::string address, StreamArgs&&... streamArgs)
        : server(owner), limits(owner.limits), client(std::move(address)),
          stream(std::forward<StreamArgs>(streamArgs)...), buffer(limits.maxHeadBytes + kReadChunk) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() override { server.connections.Close(client); }

    void Start() {
        if constexpr (kTls) {
            Lowest().expires_after(Seconds(limits.headTimeout));
            stream.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](ErrorCode ec) {
                if (ec) return self->CloseNow();
                self->NextRequest();
            });
        } else {
            NextRequest();
        }
    }

    // Inline when the reply comes from the connection's own thread (a ranking from memory);
    // posted to it from any other.
    void Send(HttpReply reply) override {
        asio::dispatch(stream.get_executor(), [self = this->shared_from_this(), reply = std::move(reply)]() mutable {
            self->Write(std::move(reply), false);
        });
    }

private:
    enum class Phase { Waiting, Head, Body, Answering, Closing };

    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream); }

    std::size_t BufferCap() const { return limits.maxHeadBytes + kReadChunk; }

    void NextRequest() {
        parser.emplace();
        parser->header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(limits.maxHeadBytes, UINT32_MAX)));
        parser->body_limit(limits.maxBodyBytes);
        parser->eager(true);
        method.clear();
        target.clear();
        version = 11;
        sentContinue = false;
        headBytes = 0;
        bodyBytes = 0;
        if (buffer.size() == 0 && buffer.capacity() > kKeptBuffer) buffer.shrink_to_fit();
        if (buffer.size() > 0) {
            BeginHead();
        } else {
            if (server.stopping) return CloseNow();
            phase = Phase::Waiting;
            deadline = Clock::now() + Seconds(limits.idleTimeout);
        }
        Parse();
    }

    void BeginHead() {
        phase = Phase::Head;
        deadline = Clock::now() + Seconds(limits.headTimeout);
    }

    Clock::time_point BodyDeadline() const {
        const double allowed =
            limits.bodyTimeout + (limits.minBodyRate > 0 ? static_cast<double>(bodyBytes) / limits.minBodyRate : 0);
        return bodyStart + Seconds(allowed);
    }

    void Parse() {
        while (buffer.size() > 0 && !parser->is_done()) {
            ErrorCode ec;
            const std::size_t used = parser->put(buffer.data(), ec);
            buffer.consume(used);
            if (phase == Phase::Head) headBytes += used;
            if (ec && ec != http::error::need_more) return RefuseMalformed(ec);
            if (phase == Phase::Head && parser->is_header_done()) {
                if (!AcceptHead()) return;
                phase = Phase::Body;
                bodyStart = Clock::now();
                deadline = BodyDeadline();
            }
            if (ec || used == 0) break;
        }
        if (parser->is_done()) return Dispatch();
        if (phase == Phase::Head) {
            // The parser takes the request line, then whole header lines, as they come; what
            // it took plus what waits is the head so far.
            if (headBytes == 0 && !LineEndsWithin(limits.maxRequestLine)) return Refuse(414, "request line too long");
            if (headBytes + buffer.size() > limits.maxHeadBytes) return Refuse(431, "request head too large");
        }
        if (buffer.size() >= BufferCap()) return Refuse(400, "chunk header too long");
        if (phase == Phase::Body && !sentContinue && ExpectsContinue()) return SendContinue();
        Read();
    }

    // False once the buffer holds more than limit bytes with no line end among them; only
    // meaningful before the parser has taken the request line.
    bool LineEndsWithin(std::size_t limit) const {
        const auto data = static_cast<const char*>(buffer.data().data());
        const std::size_t scanned = std::min(buffer.size(), limit + 2);
        return std::find(data, data + scanned, '\n') != data + scanned || buffer.size() <= limit + 1;
    }

    void RefuseMalformed(const ErrorCode& ec) {
        if (ec == http::error::body_limit) return Refuse(413, "body too large");
        if (ec == http::error::header_limit) {
            if (headBytes == 0 && !LineEndsWithin(limits.maxRequestLine)) return Refuse(414, "request line too long");
            return Refuse(431, "request head too large");
        }
        if (ec == http::error::bad_content_length || ec == http::error::bad_transfer_encoding) {
            return Refuse(400, "conflicting or malformed message length");
        }
        Refuse(400, "malformed request");
    }

    // Checks the limits a complete head can break; refuses and returns false when one is.
    bool AcceptHead() {
        const auto& request = parser->get();
        method = std::string(request.method_string());
        target = std::string(request.target());
        version = request.version();
        if (method.size() + target.size() + 10 > limits.maxRequestLine) {
            Refuse(414, "request line too long");
            return false;
        }
        std::size_t fields = 0;
        std::size_t lengths = 0;
        std::size_t hosts = 0;
        for (const auto& field : request) {
            ++fields;
            if (field.name() == http::field::host) ++hosts;
            if (field.name_string().size() + field.value().size() + 4 > limits.maxHeaderBytes) {
                Refuse(431, "header too large");
                return false;
            }
            // A proxy in front may read a repeated or listed length differently: refuse it outright.
            if (field.name() == http::field::content_length &&
                (++lengths > 1 || field.value().find(',') != beast::string_view::npos)) {
                Refuse(400, "conflicting or malformed message length");
                return false;
            }
            if (field.name() == http::field::transfer_encoding && !beast::iequals(field.value(), "chunked")) {
                Refuse(400, "unsupported transfer encoding");
                return false;
            }
        }
        if (fields > limits.maxHeaders) {
            Refuse(431, "too many headers");
            return false;
        }
        // Which host is meant must never be a guess: a proxy in front may pick another one.
        if (hosts > 1 || (hosts == 0 && version >= 11)) {
            Refuse(400, hosts > 1 ? "more than one Host header" : "an HTTP/1.1 request needs a Host header");
            return false;
        }
        target = OriginForm(target);
        return true;
    }

    bool ExpectsContinue() const {
        const auto& request = parser->get();
        return request.version() >= 11 && beast::iequals(request[http::field::expect], "100-continue");
    }

    void SendContinue() {
        sentContinue = true;
        Lowest().expires_after(Seconds(limits.writeTimeout));
        asio::async_write(stream, asio::buffer(kContinue.data(), kContinue.size()),
                          [self = this->shared_from_this()](ErrorCode ec, std::size_t) {
                              if (ec) return self->CloseNow();
                              self->Read();
                          });
    }

    void Read() {
        Lowest().expires_at(deadline);
        const std::size_t room = std::min(kReadChunk, BufferCap() - buffer.size());
        stream.async_read_some(buffer.prepare(room),
                               [self = this->shared_from_this()](ErrorCode ec, std::size_t n) { self->OnRead(ec, n); });
    }

    void OnRead(const ErrorCode& ec, std::size_t n) {
        // Timed out, reset or ended before a request was complete: there is no one to answer.
        if (ec) return CloseNow();
        buffer.commit(n);
        if (phase == Phase::Waiting) {
            BeginHead();
        } else if (phase == Phase::Body) {
            bodyBytes += n;
            deadline = BodyDeadline();
        }
        Parse();
    }

    void Dispatch() {
        phase = Phase::Answering;
        auto& message = parser->get();
        keepAlive = message.keep_alive();
        HttpRequest request{method, target, std::move(message.body()), client};
        started = Clock::now();
        dispatched = true;
        ++server.inFlight;
        try {
            server.handler(std::move(request), HttpResponder(this->shared_from_this()));
        } catch (const std::exception& error) {
            // The responder went out of scope unanswered and sends a 500 itself.
            std::cerr << "toothquest-scores: request handler failed: " << error.what() << std::endl;
        }
    }

    void Refuse(int status, std::string_view message) {
        phase = Phase::Closing;
        started = Clock::now();
        Write(JsonError(status, message), true);
    }

    void Write(HttpReply reply, bool close) {
        response = {};
        response.version(version);
        response.result(static_cast<unsigned>(reply.status));
        if (!reply.contentType.empty()) response.set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers) response.set(name, value);
        response.body() = std::move(reply.body);
        closeAfter = close || !keepAlive || server.stopping;
        response.keep_alive(!closeAfter);
        response.prepare_payload();
        replyStatus = reply.status;
        replyBytes = response.body().size();
        if (method == "HEAD") response.body().clear(); // the length stays; the body must not be sent
        Lowest().expires_after(Seconds(limits.writeTimeout));
        http::async_write(stream, response,
                          [self = this->shared_from_this()](ErrorCode ec, std::size_t) { self->OnWritten(ec); });
    }

    void OnWritten(const ErrorCode& ec) {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        server.Observe({method, target, replyStatus, replyBytes, seconds});
        if (dispatched) {
            dispatched = false;
            --server.inFlight;
        }
        if (ec) return CloseNow();
        if (closeAfter) return Close();
        NextRequest();
    }

    // Ends the connection in order, so a client that is still sending reads the reply first.
    void Close() {
        phase = Phase::Closing;
        if constexpr (kTls) {
            Lowest().expires_after(Seconds(limits.lingerTimeout));
            stream.async_shutdown([self = this->shared_from_this()](ErrorCode) { self->CloseNow(); });
        } else {
            ErrorCode ignored;
            stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            lingerUntil = Clock::now() + Seconds(limits.lingerTimeout);
            lingered = 0;
            Linger();
        }
    }

    void Linger() {
        buffer.consume(buffer.size());
        Lowest().expires_at(lingerUntil);
        stream.async_read_some(buffer.prepare(kReadChunk),
                               [self = this->shared_from_this()](ErrorCode ec, std::size_t n) {
                                   self->lingered += n;
                                   if (ec || self->lingered > kLingerBytes) return self->CloseNow();
                                   self->Linger();
                               });
    }

    void CloseNow() {
        phase = Phase::Closing;
        Lowest().close();
    }

    ServerCore& server;
    const HttpLimits& limits;
    const std::string client;
    Stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> response;
    Phase phase = Phase::Waiting;
    Clock::time_point deadline;
    Clock::time_point bodyStart;
    Clock::time_point started;
    Clock::time_point lingerUntil;
    std::size_t headBytes = 0; // taken by the parser so far
    std::size_t bodyBytes = 0;
    std::size_t lingered = 0;
    std::size_t replyBytes = 0;
    std::string method;
    std::string target;
    unsigned version = 11;
    int replyStatus = 0;
    bool sentContinue = false;
    bool keepAlive = false;
    bool closeAfter = false;
    bool dispatched = false;
};

} // namespace

struct HttpServer::Impl {
    Impl(const HttpOptions& options, Handler handler, Observer observer);

    void Accept();
    void OnAccepted(tcp::socket socket);
    void RefuseConnection(tcp::socket socket);
    void BeginStop();
    void CheckDrained();
    static void RunLoop(asio::io_context& context, bool spin);

    // Sessions refer to the core and the TLS context, so the io_contexts come after them and go first.
    ServerCore core;
    std::optional<ssl::context> tls;
    // One per I/O thread, each connection on one of them for its whole life: a request is read,
    // answered and written on one thread, with no hand-over between threads and no strand.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::size_t nextContext = 0;
    tcp::acceptor acceptor;
    asio::steady_timer retryTimer;
    asio::steady_timer drainTimer;
    Clock::time_point drainDeadline;
    int port = 0;
    bool acceptErrorReported = false;
    bool spin = false;
};

namespace {

std::vector<std::unique_ptr<asio::io_context>> NewContexts(int threads) {
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    for (int i = 0; i < std::max(1, threads); ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
    return contexts;
}

} // namespace

HttpServer::Impl::Impl(const HttpOptions& settings, Handler onRequest, Observer onReply)
    : core(settings, std::move(onRequest), std::move(onReply)), contexts(NewContexts(settings.ioThreads)),
      acceptor(*contexts.front()), retryTimer(*contexts.front()), drainTimer(*contexts.front()) {
    for (auto& context : contexts) keepRunning.push_back(asio::make_work_guard(*context));
    const HttpOptions& options = core.options;
    if (!options.tlsCert.empty()) {
        try {
            tls.emplace(ssl::context::tls_server);
            tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                             ssl::context::single_dh_use);
            SSL_CTX_set_min_proto_version(tls->native_handle(), TLS1_2_VERSION);
            // Idle TLS connections give back their read and write buffers.
            SSL_CTX_set_mode(tls->native_handle(), SSL_MODE_RELEASE_BUFFERS);
            tls->use_certificate_chain_file(options.tlsCert);
            tls->use_private_key_file(options.tlsKey, ssl::context::pem);
        } catch (const boost::system::system_error& error) {
            throw std::runtime_error("cannot load the TLS certificate or key: " + std::string(error.what()));
        }
    }
    const std::string where = options.bind + ":" + std::to_string(options.port);
    ErrorCode ec;
    const auto address = asio::ip::make_address(options.bind, ec);
    if (ec) throw std::runtime_error("cannot listen on " + where + ": not an IP address");
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
    port = acceptor.local_endpoint().port();
    // Looking for work before sleeping only pays with cores to spare: on a small machine a
    // spinning thread takes the core the store's writer needs to answer the saves it waits for.
    spin = UsableCores() >= contexts.size() + kCoresBesideIo;
    Accept();
}

void HttpServer::Impl::Accept() {
    asio::io_context& context = *contexts[nextContext++ % contexts.size()];
    acceptor.async_accept(context.get_executor(), [this](ErrorCode ec, tcp::socket socket) {
        if (core.stopping || ec == asio::error::operation_aborted) return;
        if (!ec) {
            OnAccepted(std::move(socket));
            return Accept();
        }
        // Out of descriptors, most likely: wait a little rather than spin.
        if (!acceptErrorReported) {
            acceptErrorReported = true;
            std::cerr << "toothquest-scores: cannot accept connections: " << ec.message() << std::endl;
        }
        retryTimer.expires_after(std::chrono::milliseconds(50));
        retryTimer.async_wait([this](ErrorCode waited) {
            if (!waited && !core.stopping) Accept();
        });
    });
}

void HttpServer::Impl::OnAccepted(tcp::socket socket) {
    ErrorCode ec;
    const auto peer = socket.remote_endpoint(ec);
    if (ec) return;
    socket.set_option(tcp::no_delay(true), ec);
    std::string client = ClientAddress(peer);
    if (!core.connections.TryOpen(client)) return RefuseConnection(std::move(socket));
    // Started on the connection's own thread, where everything else it does runs too.
    const auto executor = socket.get_executor();
    if (tls) {
        auto session = std::make_shared<Session<TlsStream>>(core, std::move(client), std::move(socket), *tls);
        asio::post(executor, [session] { session->Start(); });
    } else {
        auto session = std::make_shared<Session<PlainStream>>(core, std::move(client), std::move(socket));
        asio::post(executor, [session] { session->Start(); });
    }
}

void HttpServer::Impl::RefuseConnection(tcp::socket socket) {
    // One write to a fresh socket fits its buffer; over TLS there is no way to say it cheaply.
    if (!tls) {
        ErrorCode ignored;
        socket.non_blocking(true, ignored);
        socket.write_some(asio::buffer(kTooManyConnections.data(), kTooManyConnections.size()), ignored);
        socket.shutdown(tcp::socket::shutdown_both, ignored);
    }
    core.Observe({"", "", 503, 32, 0});
}

void HttpServer::Impl::BeginStop() {
    if (core.stopping.exchange(true)) return;
    ErrorCode ignored;
    acceptor.close(ignored);
    retryTimer.cancel();
    drainDeadline = Clock::now() + Seconds(core.limits.drainTimeout);
    CheckDrained();
}

void HttpServer::Impl::CheckDrained() {
    if (core.inFlight == 0 || Clock::now() >= drainDeadline) {
        keepRunning.clear();
        for (auto& context : contexts) context->stop();
        return;
    }
    drainTimer.expires_after(std::chrono::milliseconds(10));
    drainTimer.async_wait([this](ErrorCode) { CheckDrained(); });
}

void HttpServer::Impl::RunLoop(asio::io_context& context, bool spin) {
    for (;;) {
        try {
            if (!spin) {
                context.run();
                return;
            }
            // A thread that has just answered looks for the next request a moment before it
            // sleeps: on a busy machine a sleeping thread can wait milliseconds for a processor
            // once woken, far longer than keep-alive clients take to send again.
            auto lastWork = Clock::now();
            while (!context.stopped()) {
                if (context.poll() > 0) {
                    lastWork = Clock::now();
                } else if (Clock::now() - lastWork >= kBusyPoll) {
                    context.run_one();
                    lastWork = Clock::now();
                }
            }
            return;
        } catch (const std::exception& error) {
            std::cerr << "toothquest-scores: connection failed: " << error.what() << std::endl;
        }
    }
}

HttpServer::HttpServer(const HttpOptions& options, Handler handler, Observer observer)
    : impl(std::make_unique<Impl>(options, std::move(handler), std::move(observer))) {}

HttpServer::~HttpServer() = default;

int HttpServer::Port() const { return impl->port; }

std::size_t HttpServer::OpenConnections() const { return impl->core.connections.Open(); }

void HttpServer::Run() {
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < impl->contexts.size(); ++i) {
        others.emplace_back([this, i] { Impl::RunLoop(*impl->contexts[i], impl->spin); });
    }
    Impl::RunLoop(*impl->contexts.front(), impl->spin);
    for (auto& thread : others) thread.join();
}

void HttpServer::Stop() {
    asio::post(impl->acceptor.get_executor(), [this] { impl->BeginStop(); });
}

} // namespace tq
