#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "score_record.h"

namespace tq {

// An append-only file of saves, synced before they are acknowledged, so a save is durable after
// one small write into space the file already has; the store takes them in later, in larger
// batches. Only one process owns it (an exclusive lock). Each record carries its length, a
// checksum and the file's generation: reading stops at the first torn record or the first one
// left over from an earlier generation, so old bytes past the end are never read as saves.
class SaveJournal {
public:
    // Opens or creates the file and locks it; empty when another process holds the lock. Throws
    // StoreError when the file cannot be opened.
    static std::unique_ptr<SaveJournal> Open(const std::string& path);
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;
    ~SaveJournal();

    // The saves of the current generation, in the order written.
    std::vector<StoredRecord> Replay() const;
    // Starts over empty under a new generation; only once every save in it is in the store.
    void Restart();
    // Writes the records after the last ones and syncs; throws StoreError when they may not be on disk.
    void Append(const std::vector<const StoredRecord*>& records);
    // Bytes of records written since the last restart.
    std::uint64_t Used() const;
    // Throws StoreError once the path no longer names the file open here.
    void CheckStillOurs();
    bool Lost() const { return lost; }
    const std::string& Path() const { return path; }

private:
    SaveJournal(std::string path, int fd);
    void WriteAll(const std::string& bytes, std::uint64_t at);
    // Zero-filled and synced, so later syncs of records written into it carry no file size.
    void Grow(std::uint64_t size);

    std::string path;
    int fd = -1;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t generation = 0; // 0: no valid header yet
    std::uint64_t fileSize = 0;
    std::uint64_t writeAt = 0;
    bool broken = false; // a write or sync failed: what is on disk is unknown
    std::atomic<bool> lost = false;
    std::string buffer;
};

} // namespace tq
