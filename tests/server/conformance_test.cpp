/*
 * Requests written byte by byte check how the service treats absolute targets, the Host header and
 * HEAD, and the address it prints at its start. Where a reply has an ordinary counterpart, the
 * test fetches that through the normal client and compares the two. The IPv6 test opens its own
 * socket, after a trial bind has shown that the system has such a loopback address.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "service_test.h"

namespace tq::test {
namespace {

// The first reply on a fresh connection that sends exactly these bytes.
Reply Exchange(int port, const std::string& bytes) {
    RawConnection client(port, "127.0.0.1");
    if (!client.Write(bytes)) return {};
    return client.ReadReply();
}

std::size_t ContentLength(const std::string& head) {
    const auto at = head.find("Content-Length: ");
    // The searched text is 16 characters long, so the number starts there and stoul stops at the
    // line end. A head without the field gives npos.
    return at == std::string::npos ? std::string::npos : std::stoul(head.substr(at + 16));
}

using ConformanceTest = ServiceTest;

TEST_F(ConformanceTest, AbsoluteFormTargetsAreServedLikeTheirPath) {
    auto client = server.Client();
    const Reply saved = Save(client, ScoreBody("เต็ม", "40"));
    ASSERT_EQ(saved.status, 200);
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.Port());
    EXPECT_EQ(Exchange(server.Port(), "GET " + origin + "/healthz HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);
    // The scheme is in capitals and the host is not this server's, yet the reply must equal the
    // one for the plain path.
    const Reply ranking = Exchange(server.Port(), "GET HTTP://Example.org/Services/genTopTenData/" + saved.body +
                                                      " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(ranking.status, 200);
    EXPECT_EQ(ranking.body, RankingOf(client, saved.body).body);
    // Nothing follows the port here, not even a slash, and the board page with the saved name must
    // still come back.
    const Reply board = Exchange(server.Port(), "GET " + origin + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(board.status, 200);
    EXPECT_NE(board.body.find("เต็ม"), std::string::npos);
    // 41 beats the 40 saved above, hence place 1 below. The length sent is body.size(), which
    // counts UTF-8 bytes and not letters.
    const std::string body = ScoreBody("ไกล", "41");
    const Reply remote =
        Exchange(server.Port(), "POST " + origin + "/Services/saveScore HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(remote.status, 200);
    EXPECT_EQ(PlaceOf(client, remote.body), 1);
}

TEST_F(ConformanceTest, Http11NeedsExactlyOneHostHeader) {
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    // Two Host lines are refused even when equal and even in 1.0. A missing one is refused only in
    // 1.1, also when the target names a host, while an empty one counts as present.
    const std::vector<Case> cases = {
        {"no Host", "GET /healthz HTTP/1.1\r\n\r\n", 400},
        {"two Hosts", "GET /healthz HTTP/1.1\r\nHost: a\r\nHost: a\r\n\r\n", 400},
        {"two Hosts in 1.0", "GET /healthz HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n", 400},
        {"absolute form without Host", "GET http://a/healthz HTTP/1.1\r\n\r\n", 400},
        {"1.0 without Host", "GET /healthz HTTP/1.0\r\n\r\n", 200},
        {"empty Host", "GET /healthz HTTP/1.1\r\nHost:\r\n\r\n", 200},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row has its own connection, since a refused request is expected to close it.
        RawConnection client(server.Port(), "127.0.0.1");
        ASSERT_TRUE(client.Write(row.request));
        const Reply reply = client.ReadReply();
        EXPECT_EQ(reply.status, row.status) << reply.body;
        if (row.status == 400) {
            EXPECT_TRUE(client.ClosedWithin(std::chrono::seconds(3)));
        }
    }
}

TEST_F(ConformanceTest, HeadAnswersEveryGetPathWithItsHeadAlone) {
    auto client = server.Client();
    const Reply saved = Save(client, ScoreBody("หัว", "12"));
    ASSERT_EQ(saved.status, 200);
    // The unknown path belongs here too: HEAD must repeat whatever status GET gives, not just 200.
    const std::vector<std::string> paths = {
        "/", "/board.json", "/board.js", "/healthz", "/metrics", "/nowhere", "/Services/genTopTenData/" + saved.body};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Reply got = Send(client, "GET", path);
        RawConnection raw(server.Port(), "127.0.0.1");
        // The HEAD and a GET behind it: had the HEAD sent a body, it would stand before the GET's reply.
        ASSERT_TRUE(raw.Write("HEAD " + path + " HTTP/1.1\r\nHost: x\r\n\r\nGET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
        const std::string head = raw.ReadHead();
        // rfind from position 0 can match only at the very start, so this tests how the head
        // begins.
        EXPECT_EQ(head.rfind("HTTP/1.1 " + std::to_string(got.status) + " ", 0), 0u) << head;
        // The metrics grow with every request; every other page is the same twice.
        if (path == "/metrics") {
            EXPECT_GT(ContentLength(head), 0u) << head;
        } else {
            // HEAD must state the length of the body that GET sends, although it sends none
            // itself.
            EXPECT_EQ(ContentLength(head), got.body.size()) << head;
        }
        const Reply next = raw.ReadReply();
        EXPECT_EQ(next.status, 200);
        EXPECT_EQ(next.body, R"({"status":"ok"})");
    }
    RawConnection raw(server.Port(), "127.0.0.1");
    // This path takes only POST, so HEAD is refused here; on the board page, checked last, the
    // Allow list must name HEAD.
    ASSERT_TRUE(raw.Write("HEAD /Services/saveScore HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string head = raw.ReadHead();
    EXPECT_EQ(head.rfind("HTTP/1.1 405 ", 0), 0u) << head;
    EXPECT_NE(head.find("Allow: POST\r\n"), std::string::npos) << head;
    EXPECT_NE(Send(client, "DELETE", "/").Header("allow").find("HEAD"), std::string::npos);
}

bool CanListenOnIpv6Loopback() {
    const int fd = socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0) return false;
    // The port stays 0, so the system picks a free one and a port already in use cannot make the
    // trial fail.
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// Gives a connected descriptor that the caller must close, or -1, in which case nothing is left
// open.
int ConnectIpv6Loopback(int port) {
    const int fd = socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    address.sin6_port = htons(static_cast<std::uint16_t>(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

TEST_F(ConformanceTest, TheListeningLineIsAUrlForIpv4AndIpv6) {
    EXPECT_EQ(server.FirstLine(), "listening on http://127.0.0.1:" + std::to_string(server.Port()));
    if (!CanListenOnIpv6Loopback()) GTEST_SKIP() << "this system has no IPv6 loopback";
    StartService({"--bind", "::1"});
    // An IPv6 address stands in brackets in a URL, because its colons would otherwise run into the
    // one before the port.
    EXPECT_EQ(server.FirstLine(), "listening on http://[::1]:" + std::to_string(server.Port()));
    const int fd = ConnectIpv6Loopback(server.Port());
    ASSERT_GE(fd, 0);
    // A server that stays silent makes read fail after ten seconds instead of hanging the test.
    const timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // Connection: close has the server end the connection after its reply, and that end is what
    // stops the read loop below.
    const std::string request = "GET /healthz HTTP/1.1\r\nHost: [::1]\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    std::string bytes;
    char chunk[4096];
    for (ssize_t n = 0; (n = read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(n));
    close(fd);
    EXPECT_EQ(bytes.rfind("HTTP/1.1 200 ", 0), 0u) << bytes;
}

} // namespace
} // namespace tq::test
