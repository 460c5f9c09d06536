/*
 * Tests the HTTP client end to end against a loopback server, with requests sent from routines
 * inside a stepped world. Fetcher awaits its requests one by one and stores responses and frame
 * numbers, while StepUntil advances frames until the test's condition holds or wall-clock time
 * runs out. Successes, transfers without a usable response, cancellation and address rules are
 * covered in turn. With the score service built in, certificate checks are covered too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/fake_http_server.h"
#include "platform/net/step_until.h"
#include "platform/net/url.h"
#include "support/test_world.h"

#ifdef TQ_HAVE_SCORE_SERVICE
#include "run_program.h"
#include "server_process.h"
#include "temp_dir.h"
#endif

namespace tq {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::FakeRequest;
using test::StepUntil;

// Sends the requests it is given one after the other from a routine and keeps what came back.
class Fetcher final : public Behaviour {
    TQ_CLASS(Fetcher, Behaviour)
public:
    // The list is kept in a member because Run holds references into it across its suspensions.
    // Clearing the results lets a test call Fetch again and wait on the response count from zero.
    void Fetch(std::vector<HttpRequest> list) {
        requests = std::move(list);
        responses.clear();
        sentInFrame.clear();
        resumedInFrame.clear();
        StartRoutine(Run());
    }

    std::vector<HttpRequest> requests;
    std::vector<HttpResponse> responses;
    std::vector<uint64_t> sentInFrame;
    std::vector<uint64_t> resumedInFrame;

private:
    Routine Run() {
        for (HttpRequest& request : requests) {
            sentInFrame.push_back(Time().frameCount);
            // The routine suspends here until the transfer ends, so the next request goes out only
            // after this response is stored, and sentInFrame and resumedInFrame share its index.
            responses.push_back(co_await World().http.Send(request));
            resumedInFrame.push_back(Time().frameCount);
        }
    }
};

void Fetcher::Describe(ClassBuilder<Fetcher>&) {}

HttpRequest Request(std::string method, std::string url, std::string body = {}, double timeout = 2) {
    return HttpRequest{std::move(method), std::move(url), std::move(body), {"Content-Type: application/json"}, timeout};
}

TEST(HttpClient, RequestsGoOutAsGivenAndRoutinesResumeInALaterFrame) {
    FakeHttpServer server([](const FakeRequest& r) {
        // The status depends on the method and the body is echoed, so a mixed-up or altered
        // response would show in the checks below.
        return FakeReply{FakeReply::Kind::Answer, r.method == "POST" ? 201 : 404, "echo:" + r.body, {}};
    });
    TestWorld world;
    auto* fetcher = world.Create("fetcher").AddComponent<Fetcher>();
    world.Step();
    fetcher->Fetch({Request("POST", server.Origin() + "/Services/saveScore", R"({"name":"ไม่มีชื่อ"})"),
                    Request("GET", server.Origin() + "/Services/genTopTenData/1234")});
    ASSERT_TRUE(StepUntil(world, [&] { return fetcher->responses.size() == 2; }));

    const std::vector<FakeRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/Services/saveScore");
    EXPECT_EQ(seen[0].body, R"({"name":"ไม่มีชื่อ"})");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].target, "/Services/genTopTenData/1234");
    EXPECT_EQ(seen[1].body, "");
    for (const FakeRequest& r : seen) {
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        // The server never sends 100 Continue, so a client that announced Expect could hold its
        // body back waiting for it.
        EXPECT_FALSE(r.HasHeader("Expect"));
    }
    EXPECT_EQ(fetcher->responses[0].status, 201);
    EXPECT_EQ(fetcher->responses[0].body, R"(echo:{"name":"ไม่มีชื่อ"})");
    EXPECT_EQ(fetcher->responses[0].error, "");
    EXPECT_EQ(fetcher->responses[1].status, 404);
    // Even a fast loopback answer must not resume the routine within the frame that sent the
    // request.
    for (size_t i = 0; i < 2; ++i) EXPECT_GT(fetcher->resumedInFrame[i], fetcher->sentInFrame[i]);
    EXPECT_EQ(world.runtime.http.Count(), 0u);
}

struct NoResponseCase {
    const char* what;
    FakeReply reply;
    double timeout;
};

TEST(HttpClient, EveryWayOfGettingNoResponseEndsWithStatusZeroAndAReason) {
    // Each case gives a label, the server's behaviour and the client's time limit in seconds. The
    // last one announces 50 body bytes but sends the 5 of "short" before closing.
    const std::vector<NoResponseCase> cases = {
        {"time limit", {FakeReply::Kind::Silent, 0, {}, {}}, 0.3},
        {"hang-up", {FakeReply::Kind::Hangup, 0, {}, {}}, 2},
        {"garbage", {FakeReply::Kind::Garbage, 0, {}, "this is not HTTP\r\n\r\n"}, 2},
        {"body cut short", {FakeReply::Kind::Garbage, 0, {}, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort"}, 2},
    };
    for (const NoResponseCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHttpServer server([&](const FakeRequest&) { return c.reply; });
        TestWorld world;
        auto* fetcher = world.Create("fetcher").AddComponent<Fetcher>();
        const auto started = std::chrono::steady_clock::now();
        fetcher->Fetch({Request("POST", server.Origin() + "/Services/saveScore", "{}", c.timeout)});
        ASSERT_TRUE(StepUntil(world, [&] { return !fetcher->responses.empty(); }));
        EXPECT_EQ(fetcher->responses[0].status, 0);
        // Whatever part of the body did arrive is dropped, so "short" must not show up here.
        EXPECT_EQ(fetcher->responses[0].body, "");
        EXPECT_NE(fetcher->responses[0].error, "");
        // Only the silent case should need its time limit, 0.3 s. The others have a limit of 2 s,
        // so ending sooner shows that the failure itself was noticed.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    }
}

TEST(HttpClient, RefusedConnectionsAndForbiddenAddressesFailWithoutBlockingTheFrame) {
    int closedPort = 0;
    {
        FakeHttpServer gone([](const FakeRequest&) { return FakeReply{}; });
        // The port is noted while the server holds it; leaving the block closes the listener, so
        // connecting there should be refused.
        closedPort = gone.Port();
    }
    TestWorld world;
    auto* fetcher = world.Create("fetcher").AddComponent<Fetcher>();
    // The requests run in this order, so responses[1] is the plain http request to a host that is
    // not loopback.
    fetcher->Fetch({Request("GET", "http://127.0.0.1:" + std::to_string(closedPort) + "/"),
                    Request("GET", "http://scores.example.org/Services/saveScore"),
                    Request("GET", "ftp://127.0.0.1/file")});
    ASSERT_TRUE(StepUntil(world, [&] { return fetcher->responses.size() == 3; }));
    for (const HttpResponse& r : fetcher->responses) {
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.error, "");
    }
    // The text has to tell the caller what to do, which also shows that the address was rejected
    // by rule rather than by a failed lookup.
    EXPECT_NE(fetcher->responses[1].error.find("use https"), std::string::npos) << fetcher->responses[1].error;
}

TEST(HttpClient, StoppedRoutineNeverResumesAndItsTransferIsCancelled) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        FakeHttpServer server([](const FakeRequest&) { return FakeReply{FakeReply::Kind::Silent, 0, {}, {}}; });
        TestWorld world;
        SceneObject& object = world.Create("fetcher");
        auto* fetcher = object.AddComponent<Fetcher>();
        // The limit of 10 s is longer than the 5 s StepUntil allows, so a hang-up seen in time
        // comes from cancellation and not from the timeout.
        fetcher->Fetch({Request("GET", server.Origin() + "/slow", {}, 10)});
        // Waits until the server has the request, so that a transfer in progress is what gets
        // cancelled.
        ASSERT_TRUE(StepUntil(world, [&] { return server.Requests().size() == 1; }));
        EXPECT_EQ(world.runtime.http.Count(), 1u);

        if (destroy) world.runtime.Destroy(object);
        else object.SetActive(false);
        world.Step();
        // One step is enough for the client to forget the transfer; the server notices the closed
        // connection a little later, hence the wait below.
        EXPECT_EQ(world.runtime.http.Count(), 0u);
        EXPECT_TRUE(StepUntil(world, [&] { return server.HangupsSeen() == 1; }));
        // After Destroy the component's memory is gone, so fetcher may be read only in the
        // deactivated case.
        if (!destroy) {
            EXPECT_TRUE(fetcher->responses.empty());
        }
    }
}

TEST(HttpClient, OnlyHttpsOrLoopbackHttpIsAllowed) {
    // Besides plain cases, the list has hosts that merely begin like loopback, such as
    // 127.0.0.1.example.org, so matching a prefix of the host is not enough. Scheme and host are
    // compared without regard to case, and an address with no scheme is refused.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://scores.example.org", true},
        {"https://scores.example.org:8443/toothquest", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.8.9.10", true},
        {"http://localhost:8080", true},
        {"HTTP://LOCALHOST", true},
        {"http://[::1]:8080", true},
        {"http://scores.example.org", false},
        {"http://10.0.0.5:8080", false},
        {"http://127.0.0.1.example.org", false},
        {"http://localhost.example.org", false},
        {"ftp://127.0.0.1", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1:8080", false},
        {"", false},
    };
    // CheckUrlAllowed returns the reason for a refusal, so an empty result means allowed.
    for (const auto& [url, allowed] : cases) EXPECT_EQ(CheckUrlAllowed(url).empty(), allowed) << url;
}

#ifdef TQ_HAVE_SCORE_SERVICE
TEST(HttpClient, HttpsCertificatesAreVerified) {
    test::TempDir folder;
    const std::string cert = (folder.Path() / "cert.pem").string();
    const std::string key = (folder.Path() / "key.pem").string();
    // The certificate names the IP address as a subject alternative name because the URL below
    // connects by address; without it the host check could fail even once the certificate is
    // accepted as an authority.
    ASSERT_EQ(test::RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert}),
              0);
    test::ServerProcess service;
    ASSERT_TRUE(
        service.Start({"--sqlite", (folder.Path() / "s.sqlite").string(), "--tls-cert", cert, "--tls-key", key}));
    const std::string url = "https://127.0.0.1:" + std::to_string(service.Port()) + "/healthz";

    TestWorld world;
    auto* fetcher = world.Create("fetcher").AddComponent<Fetcher>();
    fetcher->Fetch({Request("GET", url)});
    ASSERT_TRUE(StepUntil(world, [&] { return fetcher->responses.size() == 1; }));
    EXPECT_EQ(fetcher->responses[0].status, 0) << "a self-signed certificate must not be trusted";

    // Giving the client the certificate as its CA file is the only change between the two fetches,
    // so the 200 shows that the first failure came from verification and not from the service.
    world.runtime.http.caFile = cert;
    fetcher->Fetch({Request("GET", url)});
    ASSERT_TRUE(StepUntil(world, [&] { return fetcher->responses.size() == 1; }));
    EXPECT_EQ(fetcher->responses[0].status, 200) << fetcher->responses[0].error;
}
#endif

} // namespace
} // namespace tq
