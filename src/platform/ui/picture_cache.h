#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/render/draw_list.h"

namespace tq {

// Decoded pictures by file, shared by every runtime of the process, so a scene loaded
// again (or a new runtime on the same content) costs no decoding. A file is known by
// its path, size and time of change: a rewritten file is decoded afresh. Pictures no
// sprite uses stay while the decoded bytes fit the budget; the least recently asked for
// go first. Pictures in use are never freed by it, only forgotten.
class PictureCache {
public:
    explicit PictureCache(size_t budgetBytes) : budget(budgetBytes) {}

    // The one the sprites use.
    static PictureCache& Shared();

    // The picture, decoded on first use; null and an explanation when the file cannot
    // be read (nothing is kept for it, so a mended file is read next time).
    std::shared_ptr<const ImageData> Find(const std::filesystem::path& file, std::string& error);

    void SetBudget(size_t bytes);
    size_t Budget() const;
    size_t HeldBytes() const;
    // How many files it has decoded: a picture found again adds nothing.
    uint64_t Decodes() const;

private:
    struct Entry {
        std::string key;
        uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        std::shared_ptr<const ImageData> image;
    };
    void Trim();

    mutable std::mutex lock;
    size_t budget;
    size_t held = 0;
    uint64_t decodes = 0;
    std::list<Entry> recent; // most recently asked for first
    std::unordered_map<std::string, std::list<Entry>::iterator> byFile;
};

} // namespace tq
