#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "http_message.h"

namespace tq {

// What one client may send and how long it may take. Requests over a size limit are refused
// (414, 431, 413, 400) and their connection closed; a slow client is cut off alone.
struct HttpLimits {
    std::size_t maxRequestLine = 4096; // method, target and version
    std::size_t maxHeaderBytes = 4096; // one header line
    std::size_t maxHeaders = 64;
    std::size_t maxHeadBytes = 16384; // request line and all headers together
    std::size_t maxBodyBytes = 16384; // also the sum of a chunked body's chunks
    double headTimeout = 10;          // seconds for a whole request head once it has begun
    double idleTimeout = 5;           // seconds a connection may wait for its next request
    double bodyTimeout = 5;           // seconds of grace for a body...
    double minBodyRate = 1024;        // ...after which it must keep up this many bytes a second
    double writeTimeout = 10;         // seconds for a reply to be taken by the client
    double lingerTimeout = 1;         // seconds to drain a refused client before closing
    double drainTimeout = 10;         // seconds requests in progress get to finish on stop
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerClient = 256;
};

struct HttpOptions {
    std::string bind = "127.0.0.1";
    int port = 8080;
    std::string tlsCert; // HTTPS when both are set
    std::string tlsKey;
    int ioThreads = 2;
    HttpLimits limits;
};

// One reply written, for the access log and the metrics. method and target are empty when the
// request could not be read far enough to know them.
struct HttpExchange {
    std::string_view method;
    std::string_view target;
    int status = 0;
    std::size_t replyBytes = 0;
    double seconds = 0;
};

// HTTP/1.1 (and HTTPS) on a few threads: connections are asynchronous and cost no thread while
// they wait, pipelined requests are answered in order, keep-alive ends after the idle timeout.
class HttpServer {
public:
    // Called on an I/O thread for each complete request; must not block. Answer through respond,
    // from any thread.
    using Handler = std::function<void(HttpRequest request, HttpResponder respond)>;
    using Observer = std::function<void(const HttpExchange& exchange)>;

    // Loads the certificate and binds; throws std::runtime_error saying what failed.
    HttpServer(const HttpOptions& options, Handler handler, Observer observer);
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    int Port() const;
    std::size_t OpenConnections() const;
    // Serves until Stop, then gives requests in progress the drain timeout to be answered.
    void Run();
    // From any thread, also before Run.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tq
