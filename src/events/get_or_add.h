#pragma once

#include "platform/core/scene_object.h"

namespace tq {

// The component of that class on the object, added when there is none.
template <class T>
T& GetOrAdd(SceneObject& object) {
    if (T* found = object.GetComponent<T>()) return *found;
    return *object.AddComponent<T>();
}

} // namespace tq
