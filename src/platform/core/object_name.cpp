#include "platform/core/object_name.h"

#include <ostream>
#include <utility>

#include "platform/core/scene_object.h"

namespace tq {

ObjectName& ObjectName::operator=(std::string text) {
    if (text == value) return *this;
    std::string previous = std::exchange(value, std::move(text));
    object->OnNameChanged(previous);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectName& name) { return out << name.str(); }

} // namespace tq
