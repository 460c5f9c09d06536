#include "wal_change_stamp.h"

#include <sqlite3.h>

#include <atomic>

namespace tq {
namespace {

// The wal-index header as SQLite documents it: 32-bit words in native order, the first copy
// of the header at the start of the first region.
constexpr int kRegionBytes = 32768;
constexpr std::uint32_t kIndexVersion = 3007000; // word 0
constexpr int kChangeWord = 2;                   // grows by one with every commit
constexpr int kChecksumWord = 10;                // over the whole header, so any change shows

} // namespace

WalChangeStamp::WalChangeStamp(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file) return;
    const sqlite3_io_methods* methods = file->pMethods;
    if (!methods || methods->iVersion < 2 || !methods->xShmMap) return;
    // Not extended: only a region the connection already has mapped.
    volatile void* region = nullptr;
    if (methods->xShmMap(file, 0, kRegionBytes, 0, &region) != SQLITE_OK || !region) return;
    header = static_cast<const volatile std::uint32_t*>(region);
    if (header[0] != kIndexVersion) header = nullptr;
}

std::optional<std::uint64_t> WalChangeStamp::Read() const {
    if (!header) return std::nullopt;
    // A read torn by a commit under way gives a stamp that matches nothing, so the store is asked.
    const std::uint64_t change = header[kChangeWord];
    const std::uint64_t checksum = header[kChecksumWord];
    std::atomic_thread_fence(std::memory_order_acquire);
    return change << 32 | checksum;
}

} // namespace tq
