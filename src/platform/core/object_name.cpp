/*
 * Keeps one counted entry per distinct name, so two names can be compared by pointer. Share finds
 * or makes an entry and adds a holder; Release removes one and erases the entry at zero. Both
 * change the table and the counts under one mutex.
 */
#include "platform/core/object_name.h"

#include <memory>
#include <mutex>
#include <ostream>
#include <utility>

#include "platform/core/scene_object.h"
#include "platform/core/text_map.h"

namespace tq {

// The names in use, each under its own text. Never destroyed, so objects freed while
// the program ends still find it.
class NameTable {
public:
    using Shared = ObjectName::Shared;
    static std::mutex& Guard() {
        static std::mutex guard;
        return guard;
    }
    static TextMap<std::unique_ptr<Shared>>& Names() {
        static auto* names = new TextMap<std::unique_ptr<Shared>>();
        return *names;
    }
};

ObjectName::Shared* ObjectName::Share(std::string_view text) {
    // Hashed before locking to keep the lock short; the entry stores the result for Erase and
    // Hash().
    size_t hash = TextMap<std::unique_ptr<Shared>>::HashOf(text);
    std::lock_guard lock(NameTable::Guard());
    std::unique_ptr<Shared>& held = NameTable::Names().At(text, hash);
    if (!held) held.reset(new Shared{std::string(text), hash, 0});
    ++held->holders;
    return held.get();
}

void ObjectName::Release(Shared* shared) {
    std::lock_guard lock(NameTable::Guard());
    if (--shared->holders > 0) return;
    NameTable::Names().Erase(shared->text, shared->hash);
}

ObjectName& ObjectName::operator=(std::string text) {
    if (text == str()) return *this;
    // The old entry is released last because OnNameChanged still reads its text. Equal text
    // returned earlier, so the object hears only of real changes.
    Shared* previous = std::exchange(shared, Share(text));
    Object().OnNameChanged(previous->text);
    Release(previous);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectName& name) { return out << name.str(); }

} // namespace tq
