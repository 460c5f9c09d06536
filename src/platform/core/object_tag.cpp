/*
 * Keeps one copy of each tag text, so tags compare by pointer, and tells the object when its tag
 * changes.
 */
#include "platform/core/object_tag.h"

#include <mutex>
#include <ostream>
#include <unordered_set>
#include <utility>

#include "platform/core/scene_object.h"

namespace tq {

const std::string* ObjectTag::Intern(std::string_view text) {
    struct TextHash {
        using is_transparent = void;
        // With is_transparent, find takes a string_view without building a string.
        size_t operator()(std::string_view t) const { return std::hash<std::string_view>()(t); }
    };
    static std::mutex guard;
    static std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
    std::lock_guard lock(guard);
    auto it = texts.find(text);
    if (it == texts.end()) it = texts.emplace(text).first;
    // Set elements keep their address through a rehash, so the pointer stays good.
    return &*it;
}

const std::string* ObjectTag::Untagged() {
    // Cached so that later default tags skip the lock and lookup.
    static const std::string* untagged = Intern(kUntagged);
    return untagged;
}

ObjectTag& ObjectTag::operator=(std::string text) {
    if (text == *value) return *this;
    // Interned texts are never erased, so this reference outlives the exchange.
    const std::string& previous = *std::exchange(value, Intern(text));
    Object().OnTagChanged(previous);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectTag& tag) { return out << tag.str(); }

} // namespace tq
