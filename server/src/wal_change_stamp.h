#pragma once

#include <cstdint>
#include <optional>

struct sqlite3;

namespace tq {

// Tells, without a query or a system call, whether a SQLite database in WAL mode may have
// changed: every commit by any connection, in any process, rewrites the header of the shared
// wal-index, and this reads two of its words where the given connection has it mapped. Equal
// stamps mean no commit came between them; a changed one only means "ask the store".
class WalChangeStamp {
public:
    // db must have read the database in WAL mode and stay open longer than this; Read is empty
    // for good when its journal index cannot be seen.
    explicit WalChangeStamp(sqlite3* db);

    std::optional<std::uint64_t> Read() const;

private:
    // SQLite's own mapping: opening and closing the file here would drop this process's locks on it.
    const volatile std::uint32_t* header = nullptr;
};

} // namespace tq
