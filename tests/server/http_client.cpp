/*
 * Speaks HTTP/1.1 over plain loopback sockets and turns what comes back into Reply values.
 * HttpClient and RawConnection both open their socket through OpenConnection, which leaves it
 * non-blocking, so that ReadSome and WriteAll can wait with poll against one deadline. Received
 * bytes collect in the connection's own buffer, and TakeReply cuts a reply off its front only once
 * it is whole, leaving later bytes for the next call. A Reply with status 0 stands for failure
 * throughout, and fd is -1 whenever there is no connection.
 */
#include "http_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tq::test {
namespace {

using Clock = std::chrono::steady_clock;

enum class ReadResult { Data, Ended, TimedOut };

// Rounds down to whole milliseconds and stops at 0, because poll takes a negative timeout as "wait
// forever". With 0 poll still checks the socket once and returns immediately.
int Remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

// Returns a connected descriptor that the caller must close, or -1 with nothing left open. The
// local port stays 0 in the bind, so the kernel picks one and only the source address is fixed.
int OpenConnection(int port, const char* fromAddress) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (fromAddress) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, fromAddress, &local.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Set only after connect, which can therefore block and give a final result; from here on recv
    // and send return EAGAIN instead of waiting past a deadline.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Tries recv before looking at the time, so bytes that have already arrived are returned even when
// the deadline has passed. A reset or other hard socket error counts as Ended, just like an
// orderly close.
ReadResult ReadSome(int fd, std::string& buffered, Clock::time_point deadline) {
    for (;;) {
        char chunk[16384];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffered.append(chunk, static_cast<std::size_t>(n));
            return ReadResult::Data;
        }
        if (n == 0) return ReadResult::Ended;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return ReadResult::Ended;
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, Remaining(deadline)) == 0) return ReadResult::TimedOut;
    }
}

// False means a hard error or a timeout, and part of the bytes may already have gone out by then.
bool WriteAll(int fd, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, so the view shrinks by n and the loop goes on.
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
        // end the test program.
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        pollfd ready{fd, POLLOUT, 0};
        if (poll(&ready, 1, Remaining(deadline)) == 0) return false;
    }
    return true;
}

Reply ReadReplyFrom(int fd, std::string& buffered, Clock::time_point deadline, bool& ended) {
    Reply reply;
    ended = false;
    // The buffer is tried before the socket, since an earlier read may have brought this reply
    // along with the previous one. On failure the incomplete bytes stay in buffered.
    while (!TakeReply(buffered, reply)) {
        const ReadResult result = ReadSome(fd, buffered, deadline);
        if (result != ReadResult::Data) {
            ended = result == ReadResult::Ended;
            return {};
        }
    }
    return reply;
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

// An absent header and one with an empty value both give "". The lookup is exact, so a name with
// capitals finds nothing.
std::string Reply::Header(const std::string& lowerCaseName) const {
    const auto it = headers.find(lowerCaseName);
    return it == headers.end() ? "" : it->second;
}

bool TakeReply(std::string& bytes, Reply& reply) {
    for (;;) {
        const std::size_t headEnd = bytes.find("\r\n\r\n");
        if (headEnd == std::string::npos) return false;
        Reply parsed;
        std::size_t lineStart = 0;
        std::size_t lineEnd = bytes.find("\r\n");
        const std::string statusLine = bytes.substr(0, lineEnd);
        // "HTTP/1.1 200" is 12 characters long, with the three status digits starting at offset 9.
        if (statusLine.size() < 12) return false;
        parsed.status = std::stoi(statusLine.substr(9, 3));
        // The last header line ends at headEnd itself, so the next lineStart is headEnd + 2 and
        // the loop stops. A reply without headers gets there at once, because its status line
        // already ends at headEnd.
        for (lineStart = lineEnd + 2; lineStart < headEnd; lineStart = lineEnd + 2) {
            lineEnd = bytes.find("\r\n", lineStart);
            const std::string line = bytes.substr(lineStart, lineEnd - lineStart);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
            // "Content-Length: 5" is stored as "content-length" with "5". When a name comes twice,
            // the later value replaces the earlier one.
            parsed.headers[Lower(line.substr(0, colon))] =
                valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
        // Interim replies (100 Continue) come before the real one.
        if (parsed.status >= 100 && parsed.status < 200) {
            // Erased for good even if the real reply is not there yet; the next call then starts
            // at that reply's status line.
            bytes.erase(0, headEnd + 4);
            continue;
        }
        const std::string length = parsed.Header("content-length");
        const std::size_t bodySize = length.empty() ? 0 : std::stoul(length);
        // With headEnd at 40 and a length of 5, 49 bytes are needed. Until then reply is untouched
        // and the head is parsed again on the next call.
        if (bytes.size() < headEnd + 4 + bodySize) return false;
        parsed.body = bytes.substr(headEnd + 4, bodySize);
        parsed.contentType = parsed.Header("content-type");
        bytes.erase(0, headEnd + 4 + bodySize);
        reply = std::move(parsed);
        return true;
    }
}

HttpClient::HttpClient(int serverPort, Milliseconds limit) : port(serverPort), timeout(limit) {}

HttpClient::HttpClient(HttpClient&& other) noexcept
    : port(other.port), timeout(other.timeout), fd(other.fd), buffered(std::move(other.buffered)) {
    // Gives up ownership, so that the other object's destructor does not close the descriptor now
    // held here.
    other.fd = -1;
}

HttpClient& HttpClient::operator=(HttpClient&& other) noexcept {
    if (this != &other) {
        Close();
        port = other.port;
        timeout = other.timeout;
        fd = other.fd;
        buffered = std::move(other.buffered);
        other.fd = -1;
    }
    return *this;
}

HttpClient::~HttpClient() { Close(); }

// May be called repeatedly. The buffer goes with the descriptor, since leftover bytes of an old
// connection would otherwise be read as the start of a reply on the next one.
void HttpClient::Close() {
    if (fd >= 0) close(fd);
    fd = -1;
    buffered.clear();
}

// Overwrites fd without closing it, so call it only while fd is -1, as Exchange does.
bool HttpClient::Connect() {
    fd = OpenConnection(port, nullptr);
    return fd >= 0;
}

// Each entry of headerLines is a full "Name: value" line without its line break, which is added
// here.
Reply HttpClient::Send(const std::string& method, const std::string& path, const std::string& body,
                       const std::vector<std::string>& headerLines) {
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // A POST or PUT with no body still announces Content-Length: 0, which tells the server not to
    // wait for one.
    if (!body.empty() || method == "POST" || method == "PUT") {
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    }
    for (const auto& line : headerLines) request += line + "\r\n";
    request += "\r\n" + body;
    // Has to be noted before Exchange, which may open or close the connection and so change fd.
    const bool reused = fd >= 0;
    Reply reply = Exchange(request);
    // An idle connection the server had just closed: the request never reached it.
    if (reply.status == 0 && reused && buffered.empty()) reply = Exchange(request);
    return reply;
}

Reply HttpClient::Exchange(const std::string& request) {
    if (fd < 0 && !Connect()) return {};
    // One deadline covers both writing and reading; connecting comes before it and is not counted.
    const auto deadline = Clock::now() + timeout;
    bool ended = false;
    if (!WriteAll(fd, request, deadline)) {
        Close();
        return {};
    }
    Reply reply = ReadReplyFrom(fd, buffered, deadline, ended);
    // After a failure the connection cannot be kept: a late reply to this request would be taken
    // for the answer to the next one.
    if (reply.status == 0 || Lower(reply.Header("connection")) == "close") Close();
    return reply;
}

RawConnection::RawConnection(int port, const char* fromAddress) : fd(OpenConnection(port, fromAddress)) {}

RawConnection::~RawConnection() {
    if (fd >= 0) close(fd);
}

bool RawConnection::Write(std::string_view bytes) {
    return fd >= 0 && WriteAll(fd, bytes, Clock::now() + std::chrono::seconds(10));
}

// Both directions share one poll loop, so a reply sent before the whole request was taken is still
// noticed.
Reply RawConnection::WriteWhileReading(std::string_view bytes, Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Reply reply;
    bool sending = fd >= 0;
    while (fd >= 0 && Clock::now() < deadline) {
        if (TakeReply(buffered, reply)) return reply;
        // POLLOUT is asked for only while there are bytes to send. A socket is writable most of
        // the time, so poll would otherwise return at once and the loop would spin.
        pollfd ready{fd, static_cast<short>(POLLIN | (sending && !bytes.empty() ? POLLOUT : 0)), 0};
        if (poll(&ready, 1, Remaining(deadline)) <= 0) break;
        if (ready.revents & (POLLIN | POLLHUP | POLLERR)) {
            if (ReadSome(fd, buffered, deadline) == ReadResult::Ended)
                return TakeReply(buffered, reply) ? reply : Reply{};
        }
        if (sending && (ready.revents & POLLOUT) && !bytes.empty()) {
            // At most 64 KiB go out per pass, so the loop gets back to checking for a reply
            // between pieces.
            const ssize_t n = send(fd, bytes.data(), std::min<std::size_t>(bytes.size(), 65536), MSG_NOSIGNAL);
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                sending = false; // refused; the reply may still be on its way
            }
        }
    }
    // The last pass may have completed the reply just as time ran out, so the buffer is checked
    // once more.
    return TakeReply(buffered, reply) ? reply : Reply{};
}

Reply RawConnection::ReadReply(Milliseconds timeout) {
    if (fd < 0) return {};
    bool ended = false;
    return ReadReplyFrom(fd, buffered, Clock::now() + timeout, ended);
}

std::string RawConnection::ReadHead(Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::size_t end = std::string::npos;
    // Only the head is removed below; a body that arrived with it stays in buffered for later
    // reads.
    while (fd >= 0 && (end = buffered.find("\r\n\r\n")) == std::string::npos) {
        if (ReadSome(fd, buffered, deadline) != ReadResult::Data) return "";
    }
    if (end == std::string::npos) return "";
    std::string head = buffered.substr(0, end + 4);
    buffered.erase(0, end + 4);
    return head;
}

// Data that arrives meanwhile is kept in buffered and does not count as an end. A connection that
// was never opened counts as closed.
bool RawConnection::ClosedWithin(Milliseconds timeout) {
    if (fd < 0) return true;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const ReadResult result = ReadSome(fd, buffered, deadline);
        if (result == ReadResult::Ended) return true;
        if (result == ReadResult::TimedOut) return false;
    }
}

} // namespace tq::test
