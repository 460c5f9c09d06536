/*
 * Decoded pictures live in a list ordered by last request, with a map from path to list position;
 * the two must change together, as must the count of held bytes. Find answers from them or decodes
 * and stores, then trims from the back of the list. One mutex guards it all and stays locked while
 * decoding, so requests wait for one another.
 */
#include "platform/ui/picture_cache.h"

#include "platform/ui/sprite.h"

namespace tq {

namespace {
// About two runs' worth of the game's art, decoded.
constexpr size_t kSharedBudget = size_t{256} << 20;

size_t BytesOf(const ImageData& image) { return image.rgba.size(); }
} // namespace

PictureCache& PictureCache::Shared() {
    static PictureCache shared(kSharedBudget);
    return shared;
}

std::shared_ptr<const ImageData> PictureCache::Find(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    const std::filesystem::file_time_type changed = ec ? std::filesystem::file_time_type{} : last_write_time(file, ec);
    std::string key = file.string();

    std::lock_guard<std::mutex> guard(lock);
    if (!ec)
        if (auto it = byFile.find(key); it != byFile.end()) {
            Entry& entry = *it->second;
            if (entry.size == size && entry.changed == changed) {
                // Splicing relinks the node without copying it, so the iterator held in byFile
                // stays valid.
                recent.splice(recent.begin(), recent, it->second);
                return entry.image;
            }
            held -= BytesOf(*entry.image);
            recent.erase(it->second);
            byFile.erase(it);
        }

    ++decodes;
    std::shared_ptr<const ImageData> image = DecodeImageFile(file, error);
    // A file whose size or time could not be read is not kept, since a later change could go
    // unnoticed.
    if (!image || ec) return image;
    recent.push_front(Entry{key, size, changed, image});
    byFile.emplace(std::move(key), recent.begin());
    held += BytesOf(*image);
    // A picture larger than the whole budget is dropped again here; the local pointer keeps it
    // alive for the caller.
    Trim();
    return image;
}

void PictureCache::Trim() {
    while (held > budget && !recent.empty()) {
        held -= BytesOf(*recent.back().image);
        // The key lives inside the entry, so the map is cleared before the entry goes.
        byFile.erase(recent.back().key);
        recent.pop_back();
    }
}

void PictureCache::SetBudget(size_t bytes) {
    std::lock_guard<std::mutex> guard(lock);
    budget = bytes;
    Trim();
}

size_t PictureCache::Budget() const {
    std::lock_guard<std::mutex> guard(lock);
    return budget;
}

size_t PictureCache::HeldBytes() const {
    std::lock_guard<std::mutex> guard(lock);
    return held;
}

uint64_t PictureCache::Decodes() const {
    std::lock_guard<std::mutex> guard(lock);
    return decodes;
}

} // namespace tq
