/*
 * Runs badly behaved HTTP clients against a live score service and checks that others are still
 * served meanwhile. Each row of AbuseCases pairs a name with a function that takes the port.
 * AbuseTest starts a service with short limits, runs the row while a probe thread keeps asking for
 * /healthz, and then judges failures, waiting times and peak memory. A last save shows that the
 * service still works and that the row left no score behind. A separate test covers the
 * 100-continue exchange.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "service_test.h"

namespace tq::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The limits the abusive clients meet; short so each row takes about a second.
const std::vector<std::string> kLimits = {"--head-timeout",
                                          "1",
                                          "--idle-timeout",
                                          "1",
                                          "--body-timeout",
                                          "1",
                                          "--min-body-rate",
                                          "1000",
                                          "--write-timeout",
                                          "2",
                                          "--linger-timeout",
                                          "0.3",
                                          "--max-connections-per-client",
                                          "150"};
// Has to equal the --max-connections-per-client value in kLimits, since the row on the cap counts
// refusals from this index on.
constexpr int kPerClientCap = 150;
// At 32 MiB it also exceeds the 24 MiB of growth that the test allows.
constexpr std::size_t kHuge = std::size_t{32} << 20; // far past every limit: buffering it would show
// Stops short of the blank line, so each row can add its own length headers and end the head
// itself.
const std::string kSaveHead = "POST /Services/saveScore HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One request that is refused: the status, then the connection closed.
void ExpectRefused(int port, const std::string& bytes, int status) {
    RawConnection client(port);
    // The refusal may arrive while most of the bytes are still unsent, so reading cannot wait
    // until the writing is done.
    EXPECT_EQ(client.WriteWhileReading(bytes).status, status);
    EXPECT_TRUE(client.ClosedWithin(seconds(3)));
}

// Many connections that each send a byte now and then; all must be cut off by the server.
void ExpectDribblersCutOff(int port, int count, const std::string& start, milliseconds every) {
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < count; ++i) {
        open.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(open.back()->Write(start));
    }
    const auto began = Clock::now();
    // The loop gives up after four seconds, later than the three allowed below, so a server that
    // never cuts anyone off fails the test instead of hanging it.
    while (!open.empty() && Clock::now() - began < seconds(4)) {
        std::this_thread::sleep_for(every);
        // A client leaves the list when the server has closed it or when its next byte can no
        // longer be written; either counts as cut off. The byte sent in each round keeps the
        // others from ever falling silent.
        std::erase_if(open,
                      [](const auto& client) { return client->ClosedWithin(milliseconds(0)) || !client->Write("a"); });
    }
    EXPECT_TRUE(open.empty()) << open.size() << " still open";
    EXPECT_LT(MillisecondsSince(began), 3000);
}

// Builds a chunked body from equal chunks, each a hexadecimal size line and its data, with a zero
// chunk at the end. 10 MiB in chunks of 65536 makes 160 chunks headed "10000". A total that is no
// multiple of the chunk is rounded up, and the chunk must not be zero or the loop would not end.
std::string Chunked(std::size_t total, std::size_t chunk) {
    std::string body;
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk);
    for (std::size_t sent = 0; sent < total; sent += chunk) body += size + std::string(chunk, 'a') + "\r\n";
    return body + "0\r\n\r\n";
}

struct AbuseCase {
    const char* name;
    std::function<void(int port)> run;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const AbuseCase& row, std::ostream* out) { *out << row.name; }

std::vector<AbuseCase> AbuseCases() {
    // The expected status tells which limit was met: 414 for the request line, 431 for the
    // headers, 413 for the body size, and 400 for a body length stated in a way the service does
    // not accept.
    return {
        {"RequestLineThatNeverEnds", [](int port) { ExpectRefused(port, "GET /" + std::string(kHuge, 'a'), 414); }},
        {"RequestLineOverTheLimit",
         [](int port) { ExpectRefused(port, "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414); }},
        {"HeaderThatNeverEnds",
         [](int port) { ExpectRefused(port, "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(kHuge, 'a'), 431); }},
        {"HeaderLineOverTheLimit",
         [](int port) {
             ExpectRefused(port, "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(5000, 'a') + "\r\n\r\n", 431);
         }},
        {"TooManyHeaders",
         [](int port) {
             std::string head = "GET / HTTP/1.1\r\nHost: x\r\n";
             // All the lines together stay under 1 kB, far less than the single Range line
             // accepted further down, so it is their number that has to trigger the refusal.
             for (int i = 0; i < 100; ++i) head += "X-" + std::to_string(i) + ": v\r\n";
             ExpectRefused(port, head + "\r\n", 431);
         }},
        {"HeadersThatNeverEnd",
         [](int port) {
             std::string head = "GET / HTTP/1.1\r\nHost: x\r\n";
             while (head.size() < kHuge) head += "X-Many: v\r\n";
             ExpectRefused(port, head, 431);
         }},
        {"ChunkedBodyOverTheLimit",
         [](int port) {
             ExpectRefused(port, kSaveHead + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(10 << 20, 65536), 413);
         }},
        {"ChunkSizeOverTheLimit",
         [](int port) { ExpectRefused(port, kSaveHead + "Transfer-Encoding: chunked\r\n\r\nfffffffffff\r\n", 413); }},
        {"ContentLengthOverTheLimit",
         [](int port) { ExpectRefused(port, kSaveHead + "Content-Length: 10485760\r\n\r\n", 413); }},
        {"TwoDifferentContentLengths",
         [](int port) {
             // The body is 12 bytes long. Read with length 2, the ten digits would be taken for
             // the start of another request; read with 12, they belong to the body.
             ExpectRefused(port, kSaveHead + "Content-Length: 2\r\nContent-Length: 12\r\n\r\n{}0123456789", 400);
         }},
        {"TheSameContentLengthTwice",
         [](int port) { ExpectRefused(port, kSaveHead + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400); }},
        {"ContentLengthThenChunked",
         [](int port) {
             // Content-Length 5 would end the body after "2\r\n{}", while the chunked reading runs
             // on to the zero chunk. As the two disagree on where the next request starts, neither
             // is followed. The next row swaps the headers to show that their order does not
             // matter.
             ExpectRefused(
                 port, kSaveHead + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400);
         }},
        {"ChunkedThenContentLength",
         [](int port) {
             ExpectRefused(
                 port, kSaveHead + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400);
         }},
        {"TransferCodingOtherThanChunked",
         [](int port) {
             ExpectRefused(port, kSaveHead + "Transfer-Encoding: gzip, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400);
         }},
        {"TwoThousandRangeParts",
         [](int port) {
             std::string ranges = "bytes=0-0";
             // The ranges add up to about 17.8 kB in one header line, so the line is refused for
             // its length before its ranges matter.
             for (int i = 1; i < 2000; ++i) ranges += "," + std::to_string(i) + "-" + std::to_string(i);
             ExpectRefused(port, "GET / HTTP/1.1\r\nHost: x\r\nRange: " + ranges + "\r\n\r\n", 431);
         }},
        {"RangeWithManyParts",
         [](int port) {
             std::string ranges = "bytes=0-0";
             // These 400 parts take 2985 bytes, which fits the header limit, so here the ranges
             // themselves reach the service.
             for (int i = 1; i < 400; ++i) ranges += "," + std::to_string(i) + "-" + std::to_string(i);
             RawConnection plain(port);
             ASSERT_TRUE(plain.Write("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
             const Reply whole = plain.ReadReply();
             RawConnection ranged(port);
             ASSERT_TRUE(ranged.Write("GET / HTTP/1.1\r\nHost: x\r\nRange: " + ranges + "\r\n\r\n"));
             const Reply reply = ranged.ReadReply();
             // The Range header is ignored as a whole: the reply equals the plain one, with status
             // 200 and no Content-Range, rather than 400 separate parts.
             EXPECT_EQ(reply.status, 200);
             EXPECT_EQ(reply.body, whole.body);
             EXPECT_EQ(reply.Header("content-range"), "");
         }},
        {"SlowlorisHeads",
         [](int port) { ExpectDribblersCutOff(port, 16, "GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ", milliseconds(100)); }},
        {"SlowBodies",
         [](int port) {
             // At one byte every 50 ms the announced 1000 bytes would take 50 seconds, yet no
             // pause comes near the one-second idle limit.
             ExpectDribblersCutOff(port, 8, kSaveHead + "Content-Length: 1000\r\n\r\n", milliseconds(50));
         }},
        {"BodyThatStops",
         [](int port) {
             RawConnection client(port);
             ASSERT_TRUE(client.Write(kSaveHead + "Content-Length: 1000\r\n\r\n{\"name\":"));
             EXPECT_TRUE(client.ClosedWithin(seconds(3)));
         }},
        {"SilentConnections",
         [](int port) {
             std::vector<std::unique_ptr<RawConnection>> silent;
             // These never send a byte, so only a time limit can end them.
             for (int i = 0; i < 24; ++i) silent.push_back(std::make_unique<RawConnection>(port));
             for (auto& client : silent) EXPECT_TRUE(client->ClosedWithin(seconds(3)));
         }},
        {"IdleKeepAliveClients",
         [](int port) {
             std::vector<std::unique_ptr<RawConnection>> idle;
             for (int i = 0; i < 8; ++i) {
                 idle.push_back(std::make_unique<RawConnection>(port));
                 ASSERT_TRUE(idle.back()->Write("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
                 EXPECT_EQ(idle.back()->ReadReply().status, 200);
             }
             for (auto& client : idle) EXPECT_TRUE(client->ClosedWithin(seconds(3)));
         }},
        {"KeepAliveClientsOneAfterAnother",
         [](int port) {
             // Holding on to the earlier clients keeps them open while new ones arrive. A server
             // that tied up a worker for each open connection would make the later ones wait. 100
             // stays below the cap of 150.
             std::vector<std::unique_ptr<RawConnection>> kept;
             double slowest = 0;
             for (int i = 0; i < 100; ++i) {
                 const auto start = Clock::now();
                 kept.push_back(std::make_unique<RawConnection>(port));
                 ASSERT_TRUE(kept.back()->Write("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
                 EXPECT_EQ(kept.back()->ReadReply(seconds(5)).status, 200) << "client " << i;
                 slowest = std::max(slowest, MillisecondsSince(start));
             }
             EXPECT_LT(slowest, 500);
         }},
        {"PipelinedRequests",
         [](int port) {
             RawConnection client(port);
             // Four requests go out in one write, and the third body is the single byte "{" with
             // the next request right behind it. That body is bad JSON but its length is clear, so
             // the 400 must not end the connection and the replies have to come in order.
             ASSERT_TRUE(client.Write("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"
                                      "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n" +
                                      kSaveHead +
                                      "Content-Length: 1\r\n\r\n{"
                                      "GET /board.json HTTP/1.1\r\nHost: x\r\n\r\n"));
             for (const int status : {200, 404, 400, 200}) EXPECT_EQ(client.ReadReply().status, status);
         }},
        {"ConnectionsOverThePerClientCap",
         [](int port) {
             std::vector<std::unique_ptr<RawConnection>> many;
             for (int i = 0; i < kPerClientCap + 10; ++i) many.push_back(std::make_unique<RawConnection>(port));
             int refused = 0;
             // The surplus clients have sent nothing, so the 503 has to come on connecting.
             for (std::size_t i = kPerClientCap; i < many.size(); ++i) refused += many[i]->ReadReply().status == 503;
             EXPECT_EQ(refused, 10);
             // Asked without waiting, because a silent client within the cap is closed as well
             // once its time is up.
             EXPECT_FALSE(many.front()->ClosedWithin(milliseconds(0))); // those within the cap stay
         }},
    };
}

class AbuseTest : public ServiceTest, public ::testing::WithParamInterface<AbuseCase> {
protected:
    void SetUp() override { StartService(kLimits); }
};

// The abusive client comes from 127.0.0.2; the service is asked for its health from 127.0.0.1
// all the while.
TEST_P(AbuseTest, IsRefusedOrCutOffWhileOthersAreServedAndMemoryStaysBounded) {
    {
        // A first request before the measurement puts the memory that any request needs into the
        // baseline.
        auto warm = server.Client();
        ASSERT_EQ(Send(warm, "GET", "/healthz").status, 200);
    }
    // A peak only rises, so the difference taken at the end also catches memory that was given
    // back in the meantime.
    const long peakBefore = server.PeakResidentKb();
    std::atomic<bool> done = false;
    // Neither this vector nor the failure count is locked: only the probe thread touches them
    // until join, and the test reads them afterwards.
    std::vector<double> latencies;
    int probeFailures = 0;
    std::thread probe([&] {
        // Goes on for at least three samples, so that a row that ends at once is still measured.
        while (!done || latencies.size() < 3) {
            // A new client each time makes the measured wait include being accepted, not just
            // being answered.
            HttpClient client(server.Port(), seconds(10));
            const auto start = Clock::now();
            if (client.Send("GET", "/healthz").status != 200) ++probeFailures;
            latencies.push_back(MillisecondsSince(start));
            std::this_thread::sleep_for(milliseconds(20));
        }
    });
    // A failed ASSERT inside a row returns from the row's function only, so the join below is
    // still reached; destroying a running thread would end the whole program.
    GetParam().run(server.Port());
    done = true;
    probe.join();

    EXPECT_EQ(probeFailures, 0);
    ASSERT_FALSE(latencies.empty());
    EXPECT_LT(*std::max_element(latencies.begin(), latencies.end()), 500) << "others had to wait";
    EXPECT_LT(server.PeakResidentKb() - peakBefore, 24 * 1024) << "kB more at the peak";
    // Nothing of it was stored, and the service still saves.
    auto after = server.Client();
    const Reply saved = Save(after, ScoreBody("หลังจากนั้น", "1"));
    ASSERT_EQ(saved.status, 200);
    // Even a score of 1 takes first place, which it could not do if a row had stored a higher one.
    EXPECT_EQ(PlaceOf(after, saved.body), 1);
}

// The row names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, AbuseTest, ::testing::ValuesIn(AbuseCases()),
                         [](const ::testing::TestParamInfo<AbuseCase>& row) { return row.param.name; });

using HttpBehaviourTest = ServiceTest;

TEST_F(HttpBehaviourTest, AClientThatWaitsFor100ContinueGetsItThenItsReply) {
    RawConnection client(server.Port(), "127.0.0.1");
    const std::string body = ScoreBody("รอ", "5");
    // Only the head goes out here. The body is held back until the interim reply has been read, so
    // a server that waited for the body first would leave both sides waiting.
    ASSERT_TRUE(client.Write(kSaveHead + "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\n\r\n"));
    // The exact match shows that the interim reply is a bare status line without headers; the real
    // reply is read separately after the body.
    EXPECT_EQ(client.ReadHead(), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(client.Write(body));
    const Reply saved = client.ReadReply();
    EXPECT_EQ(saved.status, 200);
    EXPECT_EQ(saved.body.size(), 32u);
}

} // namespace
} // namespace tq::test
