/*
 * Wraps SQLite's C interface so that failures surface as StoreError and handles are released by
 * destructors. A connection prepares each SQL text once and keeps the statement; Query lends it
 * out, the caller binds, steps and reads columns, and the deleter resets it for the next use.
 */
#include "sqlite_connection.h"

#include <sqlite3.h>

#include "score_store.h"

namespace tq {
namespace {

// Call it straight after the failure: the next call on the connection may replace the message.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StoreError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement); }

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) Fail(db, "sqlite bind");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary may be bound.
    if (sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        Fail(db, "sqlite bind");
    }
    return *this;
}

bool SqliteStatement::Step() {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    Fail(db, "sqlite step");
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement, column); }

std::string SqliteStatement::Text(int column) const {
    // Text first, then size: the conversion to text can change the byte count.
    const auto* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement, column) == SQLITE_NULL; }

void SqliteStatement::Reset() {
    // The result is ignored because it repeats the error Step already threw, and this runs in a
    // deleter.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

SqliteConnection::SqliteConnection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        // A failed open can still leave a handle, and the destructor does not run when the
        // constructor throws.
        sqlite3_close(db);
        throw StoreError("cannot open " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db, 1);
}

SqliteConnection::~SqliteConnection() {
    // Statements go first; sqlite3_close refuses while one is left.
    statements.clear();
    sqlite3_close(db);
}

void SqliteConnection::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw StoreError("sqlite: " + message);
    }
}

SqliteQuery SqliteConnection::Query(const char* sql) {
    // Equal texts share one statement, so two such queries must not be in use at once.
    auto it = statements.find(std::string_view(sql));
    if (it == statements.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            Fail(db, "sqlite prepare");
        }
        it = statements.emplace(sql, std::make_unique<SqliteStatement>(db, statement)).first;
    }
    return SqliteQuery(it->second.get());
}

bool SqliteConnection::ReadOnly() const { return sqlite3_db_readonly(db, "main") == 1; }

} // namespace tq
