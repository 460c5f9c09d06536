#pragma once

#include <exception>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tq {

// The rows of one statement's reply, as text.
class PostgresResult {
public:
    explicit PostgresResult(pg_result* raw) : result(raw) {}
    PostgresResult(PostgresResult&& other) noexcept : result(other.result) { other.result = nullptr; }
    PostgresResult(const PostgresResult&) = delete;
    PostgresResult& operator=(const PostgresResult&) = delete;
    PostgresResult& operator=(PostgresResult&&) = delete;
    ~PostgresResult();

    int Rows() const;
    std::string Text(int row, int column) const;
    long long Int(int row, int column) const;
    bool IsNull(int row, int column) const;

private:
    pg_result* result;
};

// Thrown for failures the caller may retry (deadlock, serialisation).
class PostgresRetry : public std::exception {};

class PostgresConnection {
public:
    explicit PostgresConnection(const std::string& conninfo);
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;
    ~PostgresConnection();

    // Reconnects when the server dropped the connection since the last use.
    void EnsureOpen();
    // True once a statement found the connection gone.
    bool Broken() const;
    // Values travel as bound text parameters ($1, $2, ...), never inside the SQL.
    PostgresResult Exec(const char* sql, const std::vector<std::string>& parameters = {});
    // Several fixed statements at once, with no values (schema set-up).
    void ExecScript(const char* sql);

private:
    // Wraps a reply, throwing PostgresRetry or StoreError when it reports a failure.
    PostgresResult Checked(pg_result* raw);

    pg_conn* connection = nullptr;
};

} // namespace tq
