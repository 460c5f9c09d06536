/*
 * Sets up a private PostgreSQL server by running its own command line tools, and hands out
 * databases in it. The constructor finds the tools, prepares the folder's owner, runs initdb and
 * then tries to start the server on a free port; when a step fails it stops there and leaves the
 * reason in whyNot. Run puts the tool path and, under root, the switch of user in front of each
 * command. NewDatabase connects through libpq and needs a running server.
 */
#include "postgres_cluster.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "run_program.h"

namespace tq::test {
namespace {

std::string FindBinDir() {
    std::error_code ignored;
    // With the error code, a missing directory gives an empty loop instead of an exception. The
    // first version found with an initdb wins, in whatever order the directory lists them.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        if (std::filesystem::exists(entry.path() / "bin" / "initdb")) return (entry.path() / "bin").string();
    }
    return "";
}

// Binding to port 0 makes the kernel choose a free port, which getsockname then reads back. The
// socket is closed again so that the server can bind the port. Returns 0 when this fails.
int FreePort() {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(sock);
    return port;
}

} // namespace

PostgresCluster::PostgresCluster() {
    binDir = FindBinDir();
    if (binDir.empty()) {
        whyNot = "no PostgreSQL server installed (no /usr/lib/postgresql/*/bin/initdb)";
        return;
    }
    if (geteuid() == 0) {
        const passwd* account = getpwnam("postgres");
        if (!account) {
            whyNot = "running as root and there is no 'postgres' user to run the server";
            return;
        }
        user = "postgres";
        std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
        // initdb and the server run as this user and create their files in the folder, so it has
        // to own it.
        if (chown(folder.Path().c_str(), account->pw_uid, account->pw_gid) != 0) {
            whyNot = "cannot hand the cluster folder to the 'postgres' user";
            return;
        }
    }
    const std::string data = (folder.Path() / "data").string();
    // "trust" lets connections in without a password, and the superuser "tq" is the user that
    // Conninfo names; change them together.
    if (Run({"initdb", "-D", data, "-A", "trust", "-U", "tq", "-E", "UTF8", "--no-locale", "--no-sync"},
            (folder.Path() / "initdb.log").string()) != 0) {
        whyNot = "initdb failed; see " + (folder.Path() / "initdb.log").string();
        return;
    }
    // Another process can take the port between FreePort and the server's start, so each try asks
    // for a new one.
    for (int attempt = 0; attempt < 5 && !running; ++attempt) running = StartOn(FreePort());
    if (!running) whyNot = "pg_ctl could not start the server on loopback";
}

bool PostgresCluster::StartOn(int freePort) {
    if (freePort == 0) return false;
    port = freePort;
    // The Unix socket goes into the cluster's own folder, since the default directory may not be
    // writable for this user. All of this reaches pg_ctl as the single argument after -o.
    const std::string options = "-p " + std::to_string(port) + " -c listen_addresses=127.0.0.1 -k " +
                                folder.Path().string() + " -c max_connections=200";
    // -w makes pg_ctl wait, up to 60 seconds, until the server is ready, so true means that
    // clients can connect.
    return Run({"pg_ctl", "-D", (folder.Path() / "data").string(), "-l", (folder.Path() / "server.log").string(), "-w",
                "-t", "60", "-o", options, "start"}) == 0;
}

PostgresCluster::~PostgresCluster() {
    if (!running) return;
    // An immediate stop skips the clean shutdown, which is fine for data about to be thrown away.
    // It runs before the members are destroyed, so the server is stopped while its folder still
    // exists.
    Run({"pg_ctl", "-D", (folder.Path() / "data").string(), "-m", "immediate", "-w", "stop"});
}

int PostgresCluster::Run(std::vector<std::string> command, const std::string& log) const {
    // The path must be added first: the insert below moves the tool's name away from index 0.
    command[0] = binDir + "/" + command[0];
    if (!user.empty()) command.insert(command.begin(), {"runuser", "-u", user, "--"});
    return RunProgram(command, log);
}

std::string PostgresCluster::Conninfo(const std::string& database) const {
    return "host=127.0.0.1 port=" + std::to_string(port) + " user=tq dbname=" + database;
}

std::string PostgresCluster::NewDatabase() {
    // Names run scores1, scores2 and so on, so no two calls on one cluster collide.
    const std::string name = "scores" + std::to_string(++databases);
    PGconn* admin = PQconnectdb(Conninfo("postgres").c_str());
    PGresult* result = PQexec(admin, ("CREATE DATABASE " + name).c_str());
    const bool created = PQresultStatus(result) == PGRES_COMMAND_OK;
    // Copied before PQfinish, because the message's memory belongs to the connection.
    const std::string error = PQerrorMessage(admin);
    PQclear(result);
    PQfinish(admin);
    if (!created) throw std::runtime_error("CREATE DATABASE failed: " + error);
    return Conninfo(name);
}

} // namespace tq::test
