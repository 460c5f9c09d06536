#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/text/text_block.h"
#include "platform/text/text_style.h"

namespace tq {

// Laid-out texts by (text, style, width), the least recently used dropped first once
// there are more than `maxEntries` or their pictures pass `maxBytes`.
class LayoutCache {
public:
    LayoutCache(size_t entryLimit, size_t byteLimit) : maxEntries(entryLimit), maxBytes(byteLimit) {}

    // The block for this key, marked as just used; null when it is not cached.
    std::shared_ptr<const TextBlock> Get(std::string_view text, const TextStyle& style, float maxWidth);
    // The same lookup without marking it used.
    std::shared_ptr<const TextBlock> Peek(std::string_view text, const TextStyle& style, float maxWidth) const;
    void Put(std::string_view text, const TextStyle& style, float maxWidth, std::shared_ptr<const TextBlock> block);

    size_t Count() const { return entries.size(); }
    size_t Bytes() const { return bytes; }
    void Clear();

private:
    // Points into an entry of `entries`, whose nodes never move.
    struct KeyView {
        std::string_view text;
        const TextStyle* style;
        float maxWidth;
        bool operator==(const KeyView& o) const {
            return text == o.text && maxWidth == o.maxWidth && *style == *o.style;
        }
    };
    struct KeyHash {
        size_t operator()(const KeyView& key) const;
    };
    struct Entry {
        std::string text;
        TextStyle style;
        float maxWidth;
        std::shared_ptr<const TextBlock> block;
        size_t bytes;
    };

    size_t maxEntries, maxBytes;
    size_t bytes = 0;
    std::list<Entry> entries; // most recently used first
    std::unordered_map<KeyView, std::list<Entry>::iterator, KeyHash> index;
};

} // namespace tq
