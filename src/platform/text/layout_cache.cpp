/*
 * Keeps finished text blocks in a list ordered by last use, with a hash index whose keys point
 * into the list's own entries. A lookup builds a temporary key from the caller's arguments, and a
 * hit through Get moves its entry to the front, so eviction can work from the back. Each index key
 * must therefore be removed before the entry it points into.
 */
#include "platform/text/layout_cache.h"

#include <bit>
#include <functional>

namespace tq {
namespace {

void Mix(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

size_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

} // namespace

size_t LayoutCache::KeyHash::operator()(const KeyView& key) const {
    const TextStyle& s = *key.style;
    size_t seed = std::hash<std::string_view>{}(key.text);
    Mix(seed, std::hash<std::string_view>{}(s.font));
    for (float v : {s.size, s.color.r, s.color.g, s.color.b, s.color.a, s.lineSpacing, key.maxWidth})
        Mix(seed, Bits(v));
    // The four flags fill the low four bits, so the alignment starts at 16 and cannot collide with
    // them.
    Mix(seed, static_cast<size_t>(s.align) * 16 + (s.bold ? 1 : 0) + (s.italic ? 2 : 0) + (s.wrap ? 4 : 0) +
                  (s.richText ? 8 : 0));
    return seed;
}

std::shared_ptr<const TextBlock> LayoutCache::Get(std::string_view text, const TextStyle& style, float maxWidth) {
    auto it = index.find(KeyView{text, &style, maxWidth});
    if (it == index.end()) return nullptr;
    // Splicing relinks the node without moving it, so the iterator and the views in the index stay
    // valid.
    entries.splice(entries.begin(), entries, it->second);
    return it->second->block;
}

std::shared_ptr<const TextBlock> LayoutCache::Peek(std::string_view text, const TextStyle& style,
                                                   float maxWidth) const {
    auto it = index.find(KeyView{text, &style, maxWidth});
    return it == index.end() ? nullptr : it->second->block;
}

void LayoutCache::Put(std::string_view text, const TextStyle& style, float maxWidth,
                      std::shared_ptr<const TextBlock> block) {
    size_t size = text.size() + (block && block->image ? block->image->rgba.size() : 0);
    // An oversized block is refused up front, since storing it would push out all the others
    // first. A key already present keeps its old block and its place in the order.
    if (size > maxBytes || maxEntries == 0 || Peek(text, style, maxWidth)) return;
    entries.push_front(Entry{std::string(text), style, maxWidth, std::move(block), size});
    const Entry& e = entries.front();
    // The key must view the entry's own copies; the caller's text and style may not outlive this
    // call.
    index.emplace(KeyView{e.text, &e.style, e.maxWidth}, entries.begin());
    bytes += size;
    while (entries.size() > maxEntries || bytes > maxBytes) {
        const Entry& last = entries.back();
        index.erase(KeyView{last.text, &last.style, last.maxWidth});
        bytes -= last.bytes;
        entries.pop_back();
    }
}

void LayoutCache::Clear() {
    index.clear();
    entries.clear();
    bytes = 0;
}

} // namespace tq
