/*
 * Wraps libpq so that replies are freed by scope and failures become exceptions. Exec and
 * ExecScript pass their reply through Checked, which takes ownership first and then returns the
 * rows or throws. A statement does not reopen a lost connection; the caller does that through
 * EnsureOpen, outside a transaction, since a reset starts a new session.
 */
#include "postgres_connection.h"

#include <libpq-fe.h>

#include <cstring>

#include "score_store.h"

namespace tq {

PostgresResult::~PostgresResult() { PQclear(result); }

int PostgresResult::Rows() const { return PQntuples(result); }

// A NULL comes back as an empty string, so only IsNull tells the two apart.
std::string PostgresResult::Text(int row, int column) const {
    return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
}

long long PostgresResult::Int(int row, int column) const { return std::stoll(Text(row, column)); }

bool PostgresResult::IsNull(int row, int column) const { return PQgetisnull(result, row, column) == 1; }

PostgresConnection::PostgresConnection(const std::string& conninfo) {
    connection = PQconnectdb(conninfo.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        // The message names host and user at most; the connection string itself is never shown.
        const std::string message = connection ? PQerrorMessage(connection) : "out of memory";
        // A throwing constructor runs no destructor, so the handle is released here, after its
        // message has been copied.
        PQfinish(connection);
        throw StoreError("cannot connect to PostgreSQL: " + message);
    }
}

PostgresConnection::~PostgresConnection() { PQfinish(connection); }

void PostgresConnection::EnsureOpen() {
    if (PQstatus(connection) != CONNECTION_OK) PQreset(connection);
    if (PQstatus(connection) != CONNECTION_OK) {
        throw StoreError(std::string("PostgreSQL connection lost: ") + PQerrorMessage(connection));
    }
}

bool PostgresConnection::Broken() const { return PQstatus(connection) != CONNECTION_OK; }

PostgresResult PostgresConnection::Exec(const char* sql, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    // An empty string is sent as empty text, not as NULL.
    for (const auto& parameter : parameters) values.push_back(parameter.c_str());
    return Checked(
        PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

void PostgresConnection::ExecScript(const char* sql) { Checked(PQexec(connection, sql)); }

PostgresResult PostgresConnection::Checked(pg_result* raw) {
    PostgresResult result(raw);
    const auto status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    // raw is null when libpq could not build a reply at all; its functions accept that, so state
    // is null and the connection's message is used.
    const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
    if (state && (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0)) throw PostgresRetry();
    throw StoreError(std::string("PostgreSQL: ") + (raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection)));
}

} // namespace tq
