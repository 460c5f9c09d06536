#include "platform/core/object_name.h"

#include <memory>
#include <mutex>
#include <ostream>
#include <unordered_map>
#include <utility>

#include "platform/core/scene_object.h"

namespace tq {

// The names in use, each keyed by a view of its own text. Never destroyed, so objects
// freed while the program ends still find it.
class NameTable {
public:
    using Shared = ObjectName::Shared;
    static std::mutex& Guard() {
        static std::mutex guard;
        return guard;
    }
    static std::unordered_map<std::string_view, std::unique_ptr<Shared>>& Names() {
        static auto* names = new std::unordered_map<std::string_view, std::unique_ptr<Shared>>();
        return *names;
    }
};

ObjectName::Shared* ObjectName::Share(std::string_view text) {
    std::lock_guard lock(NameTable::Guard());
    auto& names = NameTable::Names();
    auto it = names.find(text);
    if (it == names.end()) {
        auto made = std::make_unique<Shared>();
        made->text = std::string(text);
        std::string_view key = made->text;
        it = names.emplace(key, std::move(made)).first;
    }
    ++it->second->holders;
    return it->second.get();
}

void ObjectName::Release(Shared* shared) {
    std::lock_guard lock(NameTable::Guard());
    if (--shared->holders > 0) return;
    auto& names = NameTable::Names();
    names.erase(names.find(std::string_view(shared->text)));
}

ObjectName& ObjectName::operator=(std::string text) {
    if (text == str()) return *this;
    Shared* previous = std::exchange(shared, Share(text));
    object->OnNameChanged(previous->text);
    Release(previous);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectName& name) { return out << name.str(); }

} // namespace tq
