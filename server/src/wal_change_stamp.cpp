#include "wal_change_stamp.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace tq {
namespace {

// The wal-index header as SQLite documents it: 32-bit words in native order, the first copy
// of the header at the start of the file.
constexpr std::size_t kMapped = 4096;
constexpr std::uint32_t kIndexVersion = 3007000; // word 0
constexpr int kChangeWord = 2;                   // grows by one with every commit
constexpr int kChecksumWord = 10;                // over the whole header, so any change shows

} // namespace

WalChangeStamp::WalChangeStamp(const std::string& shmPath) {
    const int fd = open(shmPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(kMapped)) {
        void* mapped = mmap(nullptr, kMapped, PROT_READ, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED) header = static_cast<const volatile std::uint32_t*>(mapped);
    }
    close(fd);
    if (header && header[0] != kIndexVersion) {
        munmap(const_cast<std::uint32_t*>(header), kMapped);
        header = nullptr;
    }
}

WalChangeStamp::~WalChangeStamp() {
    if (header) munmap(const_cast<std::uint32_t*>(header), kMapped);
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
