#include <libpq-fe.h>

#include "service_test.h"

namespace tq::test {
namespace {

using Json = nlohmann::json;

// Ends every other session on the test's database, as a database restart would.
void DropServiceConnections(const std::string& conninfo) {
    PGconn* admin = PQconnectdb(conninfo.c_str());
    PQclear(PQexec(admin, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                          "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    PQfinish(admin);
}

using LostConnectionTest = ServiceTest;

TEST_F(LostConnectionTest, ServiceReportsTheFailureThenReconnects) {
    auto client = server.Client();
    const Reply before = Save(client, ScoreBody("ก่อน", "10"));
    ASSERT_EQ(before.status, 200);
    DropServiceConnections(storeArgs.at(1));

    // A request on a dropped connection may fail, but only as a 503 with a JSON error, never a 200.
    int failures = 0;
    Reply after;
    for (int attempt = 0; attempt < 20; ++attempt) {
        after = Save(client, ScoreBody("หลัง", "20"));
        if (after.status == 200) break;
        ++failures;
        EXPECT_EQ(after.status, 503);
        EXPECT_TRUE(Json::parse(after.body, nullptr, false).contains("error")) << after.body;
    }
    ASSERT_EQ(after.status, 200) << "the service did not reconnect";
    EXPECT_LE(failures, 8); // at most one per pooled connection

    const Reply ranking = RankingOf(client, before.body);
    ASSERT_EQ(ranking.status, 200);
    const Json record = Json::parse(ranking.body);
    EXPECT_EQ(record.at("ranking"), "2");
    EXPECT_EQ(record.at("topten_data").size(), 2u); // the failed attempts stored nothing
}

} // namespace
} // namespace tq::test
