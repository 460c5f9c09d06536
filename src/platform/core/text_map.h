#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tq {

// Values found by text. A node per key would cost an allocation each and a cache miss
// on every look-up: the entries sit in one list, and a small open table of their places,
// each with a few bits of the hash, finds them. Callers that already know a key's hash
// pass it. References to values stay good until the next change. A map whose keys view
// texts that outlive it takes `std::string_view` as its `Key`.
template <class Value, class Key = std::string>
class TextMap {
public:
    static size_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

    Value* Find(std::string_view key) { return Find(key, HashOf(key)); }
    Value* Find(std::string_view key, size_t hash) {
        size_t at = SlotOf(key, hash);
        return at == kNone ? nullptr : &entries[slots[at].place - 1].value;
    }
    const Value* Find(std::string_view key) const { return const_cast<TextMap*>(this)->Find(key); }
    // The value under `key`, made if there was none.
    Value& At(std::string_view key, size_t hash) {
        if (size_t at = SlotOf(key, hash); at != kNone) return entries[slots[at].place - 1].value;
        return Insert(key, hash, Value{});
    }
    Value& At(std::string_view key) { return At(key, HashOf(key)); }
    // False when `key` is there already.
    bool Add(std::string_view key, Value value) {
        size_t hash = HashOf(key);
        if (SlotOf(key, hash) != kNone) return false;
        Insert(key, hash, std::move(value));
        return true;
    }
    void Reserve(size_t count) {
        entries.reserve(count);
        size_t wanted = 16;
        while (wanted < count * 2) wanted *= 2;
        if (wanted > slots.size()) Rehash(wanted);
    }
    void Clear() {
        std::fill(slots.begin(), slots.end(), Slot{});
        entries.clear();
    }
    void Erase(std::string_view key) { Erase(key, HashOf(key)); }
    void Erase(std::string_view key, size_t hash) {
        size_t hole = SlotOf(key, hash);
        if (hole == kNone) return;
        uint32_t place = slots[hole].place;
        // Linear probing: pull later members of the run back over the hole, so no
        // look-up stops short at it.
        const size_t mask = slots.size() - 1;
        for (size_t at = (hole + 1) & mask; slots[at].place; at = (at + 1) & mask) {
            size_t home = entries[slots[at].place - 1].hash & mask;
            if (((at - home) & mask) >= ((at - hole) & mask)) {
                slots[hole] = slots[at];
                hole = at;
            }
        }
        slots[hole] = {};
        // The last entry fills the gap, and its slot follows it.
        uint32_t last = static_cast<uint32_t>(entries.size());
        if (place != last) {
            entries[place - 1] = std::move(entries.back());
            for (size_t at = entries[place - 1].hash & mask;; at = (at + 1) & mask)
                if (slots[at].place == last) {
                    slots[at].place = place;
                    break;
                }
        }
        entries.pop_back();
    }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

private:
    static constexpr size_t kNone = ~size_t{0};
    struct Entry {
        Key key;
        size_t hash;
        Value value;
    };
    struct Slot {
        uint32_t check = 0; // high bits of the hash: most misses end here, without the entry
        uint32_t place = 0; // 1 + index in entries; 0 is free
    };
    static uint32_t Check(size_t hash) { return static_cast<uint32_t>(hash >> 32); }

    size_t SlotOf(std::string_view key, size_t hash) const {
        if (slots.empty()) return kNone;
        const size_t mask = slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (!slot.place) return kNone;
            if (slot.check == Check(hash) && entries[slot.place - 1].key == key) return at;
        }
    }
    size_t FreeSlot(size_t hash) const {
        const size_t mask = slots.size() - 1;
        size_t at = hash & mask;
        while (slots[at].place) at = (at + 1) & mask;
        return at;
    }
    Value& Insert(std::string_view key, size_t hash, Value value) {
        if ((entries.size() + 1) * 2 > slots.size()) Rehash(slots.empty() ? 16 : slots.size() * 2);
        entries.push_back({Key(key), hash, std::move(value)});
        slots[FreeSlot(hash)] = {Check(hash), static_cast<uint32_t>(entries.size())};
        return entries.back().value;
    }
    void Rehash(size_t size) {
        slots.assign(size, Slot{});
        for (size_t i = 0; i < entries.size(); ++i)
            slots[FreeSlot(entries[i].hash)] = {Check(entries[i].hash), static_cast<uint32_t>(i + 1)};
    }

    std::vector<Entry> entries;
    std::vector<Slot> slots;
};

} // namespace tq
