/*
 * Keeps saves in a preallocated file, each as a checksummed record that is synced to disk before
 * Append returns, so that they can be read back after a crash. Records carry the generation named
 * in the header, and Restart empties the journal merely by writing a new generation there. After
 * Open, Replay must therefore run before Restart, and Restart before appending to a journal that
 * already had a generation, since it sets the write position to the first record. Once a write or
 * sync has failed, broken refuses further writing.
 */
#include "save_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "score_store.h"

namespace tq {
namespace {

// The header sits in a block of its own, so rewriting it never tears a record.
constexpr std::uint64_t kRecordsStart = 4096;
constexpr char kMagic[8] = {'T', 'Q', 'S', 'A', 'V', 'E', 'S', '1'};
// The magic, the generation, and a CRC over those first 16 bytes.
constexpr std::size_t kHeaderBytes = 8 + 8 + 4;
// Length, checksum, generation.
constexpr std::size_t kRecordHead = 4 + 4 + 8;
// A record is a few hundred bytes; anything near this is a torn length.
constexpr std::uint32_t kMaxPayload = 1 << 20;
// Grown this much at a time, so growing is rare and each record lands in written space.
constexpr std::uint64_t kChunk = 16ull << 20;

const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> each{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            each[n] = c;
        }
        return each;
    }();
    return table;
}

// CRC-32 (IEEE), continued from crc.
std::uint32_t Crc32(const char* data, std::size_t size, std::uint32_t crc = 0) {
    const auto& table = CrcTable();
    // Inverting on entry and exit cancels out between chained calls, so passing the CRC of one
    // piece as the start of the next gives the CRC of both joined. Records rely on this to cover
    // generation and payload.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Writes the value as it lies in memory, so a journal can be read only on a machine with the same
// byte order.
template <typename T>
void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void PutText(std::string& out, const std::string& text) {
    Put(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads fields from one record's payload; fails on anything that runs past its end.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view bytes) : rest(bytes) {}
    template <typename T>
    bool Get(T& value) {
        if (rest.size() < sizeof(T)) return false;
        std::memcpy(&value, rest.data(), sizeof(T));
        rest.remove_prefix(sizeof(T));
        return true;
    }
    bool GetText(std::string& text) {
        std::uint32_t size = 0;
        if (!Get(size) || rest.size() < size) return false;
        text.assign(rest.substr(0, size));
        rest.remove_prefix(size);
        return true;
    }
    bool AtEnd() const { return rest.empty(); }

private:
    std::string_view rest;
};

// Field order and types must match DecodePayload, as nothing in the payload names them. The length
// is outside the checksum, but a wrong one makes the sum run over other bytes. A payload of 300
// bytes takes 316 in the file.
void EncodeRecord(std::string& out, std::uint64_t generation, const StoredRecord& save) {
    std::string payload;
    PutText(payload, save.token);
    PutText(payload, save.savedAt);
    Put(payload, static_cast<std::uint8_t>(save.hidden ? 1 : 0));
    Put(payload, save.record.score);
    PutText(payload, save.record.name);
    PutText(payload, save.record.age);
    PutText(payload, save.record.buddyName);
    PutText(payload, save.record.buddyType);
    std::string generationBytes;
    Put(generationBytes, generation);
    const std::uint32_t crc = Crc32(payload.data(), payload.size(), Crc32(generationBytes.data(), 8));
    Put(out, static_cast<std::uint32_t>(payload.size()));
    Put(out, crc);
    out += generationBytes;
    out += payload;
}

bool DecodePayload(std::string_view payload, StoredRecord& save) {
    PayloadReader reader(payload);
    std::uint8_t hidden = 0;
    // Reads left to right and stops at the first failure, which leaves save partly filled. Bytes
    // left over count as a failure too.
    const bool read = reader.GetText(save.token) && reader.GetText(save.savedAt) && reader.Get(hidden) &&
                      reader.Get(save.record.score) && reader.GetText(save.record.name) &&
                      reader.GetText(save.record.age) && reader.GetText(save.record.buddyName) &&
                      reader.GetText(save.record.buddyType) && reader.AtEnd();
    save.hidden = hidden != 0;
    return read;
}

std::string Failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool ReadAt(int fd, char* into, std::size_t size, std::uint64_t at) {
    while (size > 0) {
        const ssize_t got = pread(fd, into, size, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        size -= static_cast<std::size_t>(got);
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

} // namespace

std::unique_ptr<SaveJournal> SaveJournal::Open(const std::string& path) {
    const bool existed = std::filesystem::exists(path);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw StoreError(Failure("cannot open", path));
    // The lock belongs to the open descriptor and goes when that is closed, also when the process
    // dies. Null tells the caller that somebody else holds the journal; other failures throw.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return nullptr;
        errno = error;
        throw StoreError(Failure("cannot lock", path));
    }
    // From here the journal owns the descriptor, so a later throw closes it.
    std::unique_ptr<SaveJournal> journal(new SaveJournal(path, fd));
    struct stat info {};
    if (fstat(fd, &info) != 0) throw StoreError(Failure("cannot read", path));
    journal->device = static_cast<std::uint64_t>(info.st_dev);
    journal->inode = static_cast<std::uint64_t>(info.st_ino);
    journal->fileSize = static_cast<std::uint64_t>(info.st_size);
    if (!existed) {
        // The new name must survive a crash too.
        const std::string folder = std::filesystem::absolute(path).parent_path().string();
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    std::array<char, kHeaderBytes> header{};
    if (ReadAt(fd, header.data(), header.size(), 0) && std::memcmp(header.data(), kMagic, 8) == 0) {
        std::uint32_t crc = 0;
        std::memcpy(&crc, header.data() + 16, 4);
        // A header that fails either check leaves generation untouched; Replay and Append take 0
        // to mean that there is nothing usable.
        if (crc == Crc32(header.data(), 16)) std::memcpy(&journal->generation, header.data() + 8, 8);
    }
    return journal;
}

SaveJournal::SaveJournal(std::string file, int descriptor) : path(std::move(file)), fd(descriptor) {}

SaveJournal::~SaveJournal() {
    if (fd >= 0) close(fd);
}

// Stops at the first record that does not check out, since only a sound length leads to the next
// one. After a crash in the middle of a batch this may return its first records, although their
// Append never returned.
std::vector<StoredRecord> SaveJournal::Replay() const {
    std::vector<StoredRecord> saves;
    if (generation == 0) return saves;
    std::uint64_t at = kRecordsStart;
    std::string payload;
    for (;;) {
        std::array<char, kRecordHead> head{};
        if (at + kRecordHead > fileSize || !ReadAt(fd, head.data(), head.size(), at)) break;
        std::uint32_t size = 0;
        std::uint32_t crc = 0;
        std::uint64_t recordGeneration = 0;
        std::memcpy(&size, head.data(), 4);
        std::memcpy(&crc, head.data() + 4, 4);
        std::memcpy(&recordGeneration, head.data() + 8, 8);
        // Zeros past the end, a torn record, or one an earlier generation left behind.
        if (size == 0 || size > kMaxPayload || recordGeneration != generation) break;
        if (at + kRecordHead + size > fileSize) break;
        payload.resize(size);
        if (!ReadAt(fd, payload.data(), size, at + kRecordHead)) break;
        if (Crc32(payload.data(), size, Crc32(head.data() + 8, 8)) != crc) break;
        StoredRecord save;
        if (!DecodePayload(payload, save)) break;
        saves.push_back(std::move(save));
        at += kRecordHead + size;
    }
    return saves;
}

void SaveJournal::WriteAll(const std::string& bytes, std::uint64_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) throw StoreError(Failure("cannot write", path));
        done += static_cast<std::size_t>(wrote);
    }
}

// Writes real zeros instead of only moving the end, so the disk space is taken before any record
// needs it, and a length of zero ends Replay. If growing fails, the file is cut back and the
// journal stays usable, unless the cut fails as well.
void SaveJournal::Grow(std::uint64_t size) {
    const std::string zeros(1 << 20, '\0');
    try {
        for (std::uint64_t at = fileSize; at < size;) {
            const std::uint64_t count = std::min<std::uint64_t>(zeros.size(), size - at);
            WriteAll(count == zeros.size() ? zeros : zeros.substr(0, count), at);
            at += count;
        }
        if (fsync(fd) != 0) throw StoreError(Failure("cannot sync", path));
    } catch (const StoreError&) {
        // A full disk: the part that fitted goes back, so the store keeps what room is left.
        if (ftruncate(fd, static_cast<off_t>(fileSize)) != 0) broken = true;
        throw;
    }
    fileSize = size;
}

void SaveJournal::Restart() {
    if (broken) throw StoreError("the saves journal " + path + " failed to write; restart the service");
    if (fileSize < kChunk) Grow(kChunk);
    // A new generation also after a header that could not be read: stale records never match it.
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Always above the last known generation, even when the clock was set back: generation 900 at
    // clock 850 gives 901.
    const std::uint64_t next = std::max(generation + 1, now);
    std::string header(kMagic, 8);
    Put(header, next);
    Put(header, Crc32(header.data(), 16));
    try {
        WriteAll(header, 0);
        if (fdatasync(fd) != 0) throw StoreError(Failure("cannot sync", path));
    } catch (const StoreError&) {
        // What reached the disk is now unknown, so the old generation cannot be relied on either.
        broken = true;
        throw;
    }
    generation = next;
    writeAt = kRecordsStart;
}

// Encodes the whole batch into one buffer, so that one write and one sync cover all its records.
void SaveJournal::Append(const std::vector<const StoredRecord*>& records) {
    if (broken) throw StoreError("the saves journal " + path + " failed to write; restart the service");
    if (generation == 0) Restart();
    buffer.clear();
    for (const StoredRecord* save : records) EncodeRecord(buffer, generation, *save);
    const std::uint64_t needed = writeAt + buffer.size();
    // With 16,777,000 as the write position and a batch of 1,000 bytes, a file of 16 MiB is too
    // short by 784 and grows to 32 MiB.
    if (needed > fileSize) Grow(std::max(fileSize + kChunk, needed));
    try {
        WriteAll(buffer, writeAt);
        if (fdatasync(fd) != 0) throw StoreError(Failure("cannot sync", path));
    } catch (const StoreError&) {
        broken = true;
        throw;
    }
    // Moves on only after the sync, so Used never counts records that may not be on disk.
    writeAt += buffer.size();
}

std::uint64_t SaveJournal::Used() const { return writeAt > kRecordsStart ? writeAt - kRecordsStart : 0; }

// Compares the open file with whatever the path names now, by device and inode, because writing to
// a deleted file still succeeds while its data vanishes on close. A mismatch is remembered in
// lost, so putting the file back does not lift the refusal.
void SaveJournal::CheckStillOurs() {
    if (!lost) {
        struct stat open {};
        struct stat named {};
        const bool ours = fstat(fd, &open) == 0 && open.st_nlink > 0 && stat(path.c_str(), &named) == 0 &&
                          static_cast<std::uint64_t>(named.st_dev) == device &&
                          static_cast<std::uint64_t>(named.st_ino) == inode;
        if (ours) return;
        lost = true;
    }
    throw StoreError(path + " was deleted or replaced while the service ran; saves are refused until it restarts");
}

} // namespace tq
