#pragma once

namespace tq {

// Rolls back unless committed, so a failed save leaves nothing behind. Works with any
// connection that has Exec(const char*).
template <class Connection>
class ScopedTransaction {
public:
  ScopedTransaction(Connection& db, const char* begin) : db_(db) { db_.Exec(begin); }
  ScopedTransaction(const ScopedTransaction&) = delete;
  ScopedTransaction& operator=(const ScopedTransaction&) = delete;
  ~ScopedTransaction() {
    if (open_) {
      try {
        db_.Exec("ROLLBACK");
      } catch (...) {
        // The connection already ended the transaction, or is broken and is reset on
        // its next use; a destructor must not throw either way.
      }
    }
  }

  void Commit() {
    db_.Exec("COMMIT");
    open_ = false;
  }

private:
  Connection& db_;
  bool open_ = true;
};

}  // namespace tq
