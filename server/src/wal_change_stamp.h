#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tq {

// Tells, without a query or a system call, whether a SQLite database in WAL mode may have
// changed: every commit by any connection, in any process, rewrites the header of the shared
// wal-index (FILE-shm), and this reads two of its words from a read-only mapping. Equal stamps
// mean no commit came between them; a changed one only means "ask the store".
class WalChangeStamp {
public:
    // Maps the file of a database that this process keeps open in WAL mode; Read is empty
    // for good when it cannot.
    explicit WalChangeStamp(const std::string& shmPath);
    WalChangeStamp(const WalChangeStamp&) = delete;
    WalChangeStamp& operator=(const WalChangeStamp&) = delete;
    ~WalChangeStamp();

    std::optional<std::uint64_t> Read() const;

private:
    const volatile std::uint32_t* header = nullptr;
};

} // namespace tq
