#include "postgres_connection.h"

#include <libpq-fe.h>

#include <cstring>

#include "score_store.h"

namespace tq {

PostgresResult::~PostgresResult() { PQclear(result_); }

int PostgresResult::Rows() const { return PQntuples(result_); }

std::string PostgresResult::Text(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

long long PostgresResult::Int(int row, int column) const { return std::stoll(Text(row, column)); }

PostgresConnection::PostgresConnection(const std::string& conninfo) {
  connection_ = PQconnectdb(conninfo.c_str());
  if (PQstatus(connection_) != CONNECTION_OK) {
    // The message names host and user at most; the connection string itself is never shown.
    const std::string message = connection_ ? PQerrorMessage(connection_) : "out of memory";
    PQfinish(connection_);
    throw StoreError("cannot connect to PostgreSQL: " + message);
  }
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

void PostgresConnection::EnsureOpen() {
  if (PQstatus(connection_) != CONNECTION_OK) PQreset(connection_);
  if (PQstatus(connection_) != CONNECTION_OK) {
    throw StoreError(std::string("PostgreSQL connection lost: ") + PQerrorMessage(connection_));
  }
}

PostgresResult PostgresConnection::Exec(const char* sql, const std::vector<std::string>& parameters) {
  std::vector<const char*> values;
  for (const auto& parameter : parameters) values.push_back(parameter.c_str());
  return Checked(PQexecParams(connection_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                              nullptr, 0));
}

void PostgresConnection::ExecScript(const char* sql) { Checked(PQexec(connection_, sql)); }

PostgresResult PostgresConnection::Checked(pg_result* raw) {
  PostgresResult result(raw);
  const auto status = PQresultStatus(raw);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
  if (state && (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0)) throw PostgresRetry();
  throw StoreError(std::string("PostgreSQL: ") + (raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection_)));
}

}  // namespace tq
