#pragma once

#include <string>
#include <vector>

#include "temp_dir.h"

namespace tq::test {

// A throw-away PostgreSQL server on a free loopback port, in a temporary folder. PostgreSQL
// refuses to run as root, so under root it runs as the "postgres" system user.
class PostgresCluster {
public:
    PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    ~PostgresCluster();

    bool Running() const { return running; }
    const std::string& WhyNot() const { return whyNot; }
    // Creates an empty database and returns its connection string.
    std::string NewDatabase();

private:
    bool StartOn(int freePort);
    // Runs one of the server's tools, as the server's user.
    int Run(std::vector<std::string> command, const std::string& log = "") const;
    std::string Conninfo(const std::string& database) const;

    TempDir folder;
    std::string binDir;
    std::string user; // empty when the current user may run the server
    int port = 0;
    int databases = 0;
    bool running = false;
    std::string whyNot;
};

} // namespace tq::test
