/*
 * Shared helpers for tests that drive the service over HTTP or through its command line tools.
 * Save, RankingOf and PlaceOf build on Send, and the token a save answers with is what the ranking
 * calls take. StartService and RunTool both pass storeArgs, so a tool works on the same store as
 * the server.
 */
#include "service_test.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "run_program.h"
#include "temp_dir.h"

namespace tq::test {

std::string ScoreBody(const std::string& name, const std::string& score, const std::string& buddyName,
                      const std::string& buddyType, const std::string& age) {
    // ordered_json writes the members in the order they are set here, which differs from the order
    // of the parameters.
    nlohmann::ordered_json record;
    record["name"] = name;
    record["age"] = age;
    record["buddy_name"] = buddyName;
    record["buddy_type"] = buddyType;
    record["score"] = score;
    return record.dump();
}

Reply Send(HttpClient& client, const std::string& method, const std::string& path, const std::string& body) {
    return client.Send(method, path, body);
}

Reply Save(HttpClient& client, const std::string& body) { return Send(client, "POST", "/Services/saveScore", body); }

Reply RankingOf(HttpClient& client, const std::string& token) {
    return Send(client, "GET", "/Services/genTopTenData/" + token);
}

long PlaceOf(HttpClient& client, const std::string& token) {
    const Reply reply = RankingOf(client, token);
    if (reply.status != 200) return -1;
    // The service sends the place as a JSON string, so it is read as text and then converted.
    return std::stol(nlohmann::json::parse(reply.body).at("ranking").get<std::string>());
}

void ServiceTest::StartService(const std::vector<std::string>& extraArgs, const std::vector<std::string>& prefix) {
    // The store is chosen once and kept, so a restart finds the earlier saves; a test that clears
    // storeArgs gets new arguments.
    if (storeArgs.empty()) {
        std::string whyNot;
        const auto args = NewStoreArgs(whyNot);
        // GTEST_SKIP returns from this function only; the caller goes on unless it checks.
        if (!args) GTEST_SKIP() << whyNot;
        storeArgs = *args;
    }
    // Does nothing when no server runs. Otherwise it ends the old one with SIGTERM, where Start
    // alone would kill it.
    server.Stop();
    std::vector<std::string> args = storeArgs;
    // Tests save far faster than any school; the limit is off unless a test sets it.
    if (std::find(extraArgs.begin(), extraArgs.end(), "--save-rate") == extraArgs.end()) {
        args.insert(args.end(), {"--save-rate", "0"});
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    ASSERT_TRUE(server.Start(args, prefix));
}

int ServiceTest::RunTool(const std::vector<std::string>& args, std::string* output) {
    TempDir folder;
    const std::string out = (folder.Path() / "out.txt").string();
    std::vector<std::string> command = {TQ_SCORES_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    // The store arguments go last because args begins with the tool's name, such as export.
    command.insert(command.end(), storeArgs.begin(), storeArgs.end());
    const int status = RunProgram(command, out);
    if (output) {
        std::ifstream file(out);
        *output = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return status;
}

} // namespace tq::test
