#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tq {

// One prepared statement; values are always bound, never spliced into the SQL text.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, sqlite3_stmt* prepared) : db(connection), statement(prepared) {}
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view value);
    // True while there is a row to read; throws StoreError on failure.
    bool Step();
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;
    // Clears bindings and results so the statement can run again.
    void Reset();

private:
    sqlite3* db;
    sqlite3_stmt* statement;
};

// Resets a cached statement when its user is done, so no read stays open by accident.
struct ResetStatement {
    void operator()(SqliteStatement* statement) const { statement->Reset(); }
};
using SqliteQuery = std::unique_ptr<SqliteStatement, ResetStatement>;

class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path);
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    void Exec(const char* sql);
    // Prepared once per connection; reset when the returned query goes out of scope.
    SqliteQuery Query(const char* sql);
    bool ReadOnly() const;
    sqlite3* Handle() const { return db; }

private:
    sqlite3* db = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> statements;
};

} // namespace tq
