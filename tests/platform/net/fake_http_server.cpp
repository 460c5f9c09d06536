/*
 * Runs a small loopback HTTP server on its own thread, serving one connection at a time. Serve
 * accepts a connection, ReadRequest parses it, HandleConnection records the request and asks the
 * test's handler for a reply, and then the socket is closed. The waits poll stopFd beside the
 * socket, so the destructor can interrupt them by signalling it. The request list is shared with
 * the test thread under the mutex, and the hang-up count is atomic.
 */
#include "platform/net/fake_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace tq::test {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r");
    // Text made only of blanks yields npos for first and becomes empty.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

void WriteAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace

bool FakeRequest::HasHeader(std::string_view name) const {
    const std::string wanted = Lower(std::string(name));
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == wanted; });
}

std::string FakeRequest::Header(std::string_view name) const {
    const std::string wanted = Lower(std::string(name));
    for (const auto& [key, value] : headers)
        if (key == wanted) return value;
    return {};
}

FakeHttpServer::FakeHttpServer(Handler replies) : handler(std::move(replies)) {
    listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one, so servers
    // in parallel tests do not collide.
    address.sin_port = 0;
    bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listenFd, 16);
    socklen_t length = sizeof address;
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    stopFd = eventfd(0, EFD_CLOEXEC);
    // The thread starts last because Serve uses both descriptors at once.
    thread = std::thread([this] { Serve(); });
}

FakeHttpServer::~FakeHttpServer() {
    uint64_t one = 1;
    // The counter is never read back, so stopFd stays readable and every later poll sees the stop
    // too. The descriptors may be closed only after join, since the thread still polls them until
    // then.
    [[maybe_unused]] ssize_t written = write(stopFd, &one, sizeof one);
    thread.join();
    close(listenFd);
    close(stopFd);
}

std::vector<FakeRequest> FakeHttpServer::Requests() {
    std::lock_guard lock(mutex);
    // Returns a copy made under the lock, so the test can go through it while the server thread
    // appends.
    return requests;
}

bool FakeHttpServer::WaitReadable(int fd, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) return false;
    // False means timeout, poll error or stop alike. POLLHUP and POLLERR count as readable so that
    // the following recv can report the closed or failed connection.
    return (fds[1].revents & POLLIN) == 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void FakeHttpServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents & POLLIN) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        HandleConnection(fd);
        close(fd);
    }
}

bool FakeHttpServer::ReadRequest(int fd, FakeRequest& request) {
    std::string data;
    size_t headerEnd = std::string::npos;
    char buffer[4096];
    // A request may arrive in pieces, so data grows until the blank line that ends the head is in
    // it.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (!WaitReadable(fd, 5000)) return false;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
    }
    size_t lineEnd = data.find("\r\n");
    const std::string requestLine = data.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 + 1);
    request.method = requestLine.substr(0, space1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
    // position 4, "/a".
    request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    size_t at = lineEnd + 2;
    // headerEnd is where the last header's own line break begins, so after that line at becomes
    // headerEnd + 2 and the loop ends.
    while (at < headerEnd) {
        const size_t end = data.find("\r\n", at);
        const std::string line = data.substr(at, end - at);
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers.emplace_back(Lower(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        at = end + 2;
    }
    const size_t length = request.HasHeader("content-length") ? std::stoul(request.Header("content-length")) : 0;
    // Part or all of the body may have come with the head; the loop below reads only what is still
    // lacking. Without a Content-Length the body is whatever came along.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length) {
        if (!WaitReadable(fd, 5000)) return false;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        request.body.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void FakeHttpServer::HandleConnection(int fd) {
    FakeRequest request;
    if (!ReadRequest(fd, request)) return;
    {
        std::lock_guard lock(mutex);
        // Recorded before the handler runs and before any reply, so a test can see that a request
        // has arrived even when it is never answered.
        requests.push_back(request);
    }
    // The handler runs on the server thread, outside the lock.
    const FakeReply reply = handler(request);
    switch (reply.kind) {
    case FakeReply::Kind::Answer:
        WriteAll(fd, "HTTP/1.1 " + std::to_string(reply.status) +
                         " Whatever\r\nContent-Type: application/json\r\n"
                         "Content-Length: " +
                         std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
        break;
    case FakeReply::Kind::Garbage:
        WriteAll(fd, reply.raw);
        break;
    case FakeReply::Kind::Hangup:
        break;
    case FakeReply::Kind::Silent: {
        // Wait for the client to give up; give up ourselves only when the test ends.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // WaitReadable does not say why it failed, so after each 50 ms slice stopFd is polled
            // on its own to tell a stop from a mere timeout.
            if (!WaitReadable(fd, 50)) {
                pollfd stop{stopFd, POLLIN, 0};
                if (poll(&stop, 1, 0) > 0) return;
                continue;
            }
            char byte;
            // A result of 0 means the client closed its end, which counts as a hang-up, as does an
            // error. Stray bytes are read and dropped.
            if (recv(fd, &byte, 1, 0) <= 0) {
                ++hangups;
                return;
            }
        }
        break;
    }
    }
}

} // namespace tq::test
