#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tq::test {

using Milliseconds = std::chrono::milliseconds;

struct Reply {
    int status = 0; // 0: no HTTP reply at all
    std::string body;
    std::string contentType;
    std::map<std::string, std::string> headers; // names in lower case

    std::string Header(const std::string& lowerCaseName) const;
};

// Takes one reply off the front of bytes once it is all there (Content-Length bodies only,
// which is all the service sends). False while it is incomplete.
bool TakeReply(std::string& bytes, Reply& reply);

// A plain HTTP/1.1 client on one keep-alive connection, as the game's client uses it. When the
// server has closed an idle connection it connects again and resends once.
class HttpClient {
public:
    explicit HttpClient(int port, Milliseconds timeout = std::chrono::seconds(30));
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    HttpClient(HttpClient&& other) noexcept;
    HttpClient& operator=(HttpClient&& other) noexcept;
    ~HttpClient();

    Reply Send(const std::string& method, const std::string& path, const std::string& body = "",
               const std::vector<std::string>& headerLines = {});
    void SetTimeout(Milliseconds value) { timeout = value; }
    void Close();

private:
    bool Connect();
    // Status 0 when the connection failed before a whole reply came.
    Reply Exchange(const std::string& request);

    int port;
    Milliseconds timeout;
    int fd = -1;
    std::string buffered;
};

// A bare TCP connection that sends exactly the bytes a test wants, from a chosen loopback
// address so the server sees it as a client of its own.
class RawConnection {
public:
    explicit RawConnection(int port, const char* fromAddress = "127.0.0.2");
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    ~RawConnection();

    bool Connected() const { return fd >= 0; }
    // False once the server no longer takes bytes.
    bool Write(std::string_view bytes);
    // Sends bytes and reads at the same time, as a client streaming a request would; stops
    // sending once a reply came or the connection ended. Status 0 when no reply came.
    Reply WriteWhileReading(std::string_view bytes, Milliseconds timeout = std::chrono::seconds(10));
    // Status 0 when the connection ended or nothing came in time.
    Reply ReadReply(Milliseconds timeout = std::chrono::seconds(10));
    // The next reply head as it came, interim ones included; empty when none came in time.
    std::string ReadHead(Milliseconds timeout = std::chrono::seconds(10));
    // True when the server ended the connection within the time.
    bool ClosedWithin(Milliseconds timeout);

private:
    int fd = -1;
    std::string buffered;
};

} // namespace tq::test
