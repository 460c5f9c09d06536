#pragma once

namespace tq {

// Rolls back unless committed, so a failed save leaves nothing behind. Works with any
// connection that has Exec(const char*).
template <class Connection>
class ScopedTransaction {
public:
    ScopedTransaction(Connection& connection, const char* begin) : db(connection) { db.Exec(begin); }
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;
    ~ScopedTransaction() {
        if (open) {
            try {
                db.Exec("ROLLBACK");
            } catch (...) {
                // The connection already ended the transaction, or is broken and is reset on
                // its next use; a destructor must not throw either way.
            }
        }
    }

    void Commit() {
        db.Exec("COMMIT");
        open = false;
    }

private:
    Connection& db;
    bool open = true;
};

} // namespace tq
