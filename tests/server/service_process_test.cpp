/*
 * Checks the service from outside, as a running process: exit status on signals, health check,
 * access log, metrics, the limit on saves, and how the command line is handled. The
 * ServiceProcessTest and RateLimitTest cases talk over HTTP to the server their fixture started,
 * and read its captured output where needed. The ServiceSettingsTest cases use no fixture and run
 * the program to its end with RunProgram, looking only at its exit status and printed text.
 */
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "run_program.h"
#include "service_test.h"
#include "temp_dir.h"

namespace tq::test {
namespace {

using ServiceProcessTest = ServiceTest;

TEST_F(ServiceProcessTest, StopsCleanlyOnSigterm) {
    auto client = server.Client();
    ASSERT_EQ(Save(client, ScoreBody("n", "1")).status, 200);
    // Stop gives -1 for a process that died by the signal, so 0 shows that the program handled it
    // and exited by itself.
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(ServiceProcessTest, StopsCleanlyOnSigintRightAfterStarting) {
    EXPECT_EQ(server.Stop(SIGINT), 0);
    // StartService keeps the store arguments it already has, so the second start opens the store
    // the first one was stopped on.
    StartService({});
    EXPECT_EQ(server.Stop(SIGINT), 0);
}

TEST_F(ServiceProcessTest, HealthCheckAnswersOk) {
    auto client = server.Client();
    const Reply health = Send(client, "GET", "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, R"({"status":"ok"})");
}

TEST_F(ServiceProcessTest, AccessLogHasOneLinePerRequestAndNoPersonalData) {
    auto client = server.Client();
    const std::string name = "น้องความลับ";
    // The child's name and the buddy's name share the word searched for below, so one search
    // covers both fields.
    const Reply saved = Save(client, ScoreBody(name, "77", "แม่ความลับ"));
    ASSERT_EQ(saved.status, 200);
    RankingOf(client, saved.body);
    Send(client, "GET", "/");
    // %0A decodes to a newline. Written decoded to the log, this path would split into two lines
    // and break the count of four below.
    Send(client, "GET", "/nothing%0Aforged%20200%20line");
    // The log is read only after Stop, which joins the reader threads; before that, the last lines
    // might still be in the pipe.
    ASSERT_EQ(server.Stop(), 0);
    std::istringstream log(server.Output());
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        // The program's own closing message is not a request and must not count towards the four.
        if (line != "stopped") lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 4u) << server.Output();
    // Workers write their lines as they finish, so the order may differ from the requests'.
    auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("POST /Services/saveScore 200"), 1) << server.Output();
    EXPECT_EQ(count("GET /Services/genTopTenData/"), 1) << server.Output();
    EXPECT_EQ(count("GET / 200"), 1) << server.Output();
    EXPECT_EQ(count(" 404 "), 1) << server.Output();
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("ความลับ"), std::string::npos) << line;
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
    }
}

TEST_F(ServiceProcessTest, MetricsCountRepliesByRouteAndStatus) {
    auto client = server.Client();
    ASSERT_EQ(Save(client, ScoreBody("n", "1")).status, 200);
    ASSERT_EQ(Save(client, "{").status, 400);
    ASSERT_EQ(Send(client, "GET", "/healthz").status, 200);
    ASSERT_EQ(Send(client, "GET", "/nowhere").status, 404);
    const Reply metrics = Send(client, "GET", "/metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_EQ(metrics.contentType, "text/plain; version=0.0.4; charset=utf-8");
    // The newline ending each sample is part of the match, so that a value of 1 can't be satisfied
    // by 10 or 15. The duration series carry no status label, so save counts 2 there: the accepted
    // one and the one refused with 400. Histogram buckets are cumulative, which is why +Inf equals
    // the count.
    for (const char* line : {"toothquest_requests_total{route=\"save\",status=\"200\"} 1\n",
                             "toothquest_requests_total{route=\"save\",status=\"400\"} 1\n",
                             "toothquest_requests_total{route=\"healthz\",status=\"200\"} 1\n",
                             "toothquest_requests_total{route=\"other\",status=\"404\"} 1\n",
                             "toothquest_request_duration_seconds_bucket{route=\"save\",le=\"+Inf\"} 2\n",
                             "toothquest_request_duration_seconds_count{route=\"save\"} 2\n",
                             "# TYPE toothquest_request_duration_seconds histogram\n",
                             "toothquest_store_errors_total 0\n", "toothquest_open_connections 1\n"}) {
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << metrics.body;
    }
}

class RateLimitTest : public ServiceTest {
protected:
    // Passing --save-rate here keeps StartService from adding its own "--save-rate 0", which turns
    // the limit off.
    void SetUp() override { StartService({"--save-rate", "0.5", "--save-burst", "3"}); }
};

TEST_F(RateLimitTest, SavesPastTheBurstGet429WithRetryAfterPerClientAddress) {
    auto client = server.Client();
    // These three use up the burst of 3, so the next save is refused unless a new allowance has
    // grown back, which takes two seconds.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Save(client, ScoreBody("n", "1")).status, 200);
    const Reply refused = Save(client, ScoreBody("n", "1"));
    EXPECT_EQ(refused.status, 429);
    // At 0.5 saves a second, one more save is allowed after 1 / 0.5 = 2 seconds.
    EXPECT_EQ(refused.Header("retry-after"), "2");
    EXPECT_TRUE(nlohmann::json::parse(refused.body).contains("error"));
    EXPECT_EQ(Send(client, "GET", "/healthz").status, 200); // only saves are limited
    // Another client address has its own bucket.
    RawConnection other(server.Port(), "127.0.0.3");
    const std::string body = ScoreBody("other", "2");
    // Content-Length counts bytes, which is what size() gives, so the body could hold Thai text
    // too.
    ASSERT_TRUE(other.Write("POST /Services/saveScore HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body));
    EXPECT_EQ(other.ReadReply().status, 200);
}

TEST(ServiceSettingsTest, HelpListsEverySetting) {
    TempDir folder;
    const std::string out = (folder.Path() / "help.txt").string();
    // RunProgram sends stdout and stderr to the same file, so the test doesn't tell on which of
    // them the help was printed.
    ASSERT_EQ(RunProgram({TQ_SCORES_BINARY, "--help"}, out), 0);
    std::ifstream file(out);
    const std::string help((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* flag : {"--bind",
                             "--port",
                             "--sqlite",
                             "--postgres",
                             "--tls-cert",
                             "--tls-key",
                             "--threads",
                             "--io-threads",
                             "--max-request-line",
                             "--max-header-bytes",
                             "--max-headers",
                             "--max-head-bytes",
                             "--max-body-bytes",
                             "--max-member-chars",
                             "--max-score",
                             "--save-rate",
                             "--save-burst",
                             "--max-connections",
                             "--max-connections-per-client",
                             "--head-timeout",
                             "--idle-timeout",
                             "--body-timeout",
                             "--min-body-rate",
                             "--write-timeout",
                             "--linger-timeout",
                             "--drain-timeout",
                             "--utc-offset",
                             "--board-refresh",
                             "--keep-days",
                             "TQ_PORT",
                             "TQ_POSTGRES",
                             "TQ_HEAD_TIMEOUT",
                             "admin",
                             "export",
                             "import",
                             "backup"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    }
}

TEST(ServiceSettingsTest, RefusesToStartOnBadSettings) {
    TempDir folder;
    const std::string db = (folder.Path() / "s.sqlite").string();
    const std::string missing = (folder.Path() / "missing.pem").string();
    // Each row has to make the program exit by itself: RunProgram waits without a time limit, and
    // a row the program accepted would leave it serving.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "70000"},
        {"--threads", "0"},
        {"--tls-cert", db}, // a certificate without its key would silently mean plain HTTP
        {"--tls-cert", missing, "--tls-key", missing},
        {"--sqlite", db, "--postgres", "host=127.0.0.1"},
        {"--sqlite", (folder.Path() / "no" / "such" / "dir.sqlite").string()},
        {"--max-score", "-1"},
        {"--head-timeout", "0"},
        {"--max-connections-per-client", "0"},
        {"--utc-offset", "Bangkok"},
    };
    // The file has to exist, so that the row with only --tls-cert is about the absent key and not
    // an absent file. SQLite takes an empty file for an empty database, so it doesn't spoil the
    // row that also names a Postgres store.
    std::ofstream(db) << "";
    for (const auto& args : bad) {
        // Port 0 comes first in each command, so that no row depends on a fixed port being free;
        // the 70000 row gives --port a second time.
        std::vector<std::string> command = {TQ_SCORES_BINARY, "--port", "0"};
        command.insert(command.end(), args.begin(), args.end());
        // Any status but 0 passes, including the -1 RunProgram returns for a child killed by a
        // signal.
        EXPECT_NE(RunProgram(command), 0) << args[0];
    }
}

} // namespace
} // namespace tq::test
