#include "platform/core/object_tag.h"

#include <ostream>
#include <utility>

#include "platform/core/scene_object.h"

namespace tq {

ObjectTag& ObjectTag::operator=(std::string text) {
    if (text == value) return *this;
    std::string previous = std::exchange(value, std::move(text));
    object->OnTagChanged(previous);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectTag& tag) { return out << tag.str(); }

} // namespace tq
