#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tq {

class SceneObject;

// A reusable group of objects loaded from content/templates. The first object is the
// root; the others hang below it. Instantiating clones them all and remaps links that
// point inside the group.
class ObjectTemplate {
public:
    ObjectTemplate();
    ~ObjectTemplate();
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    std::string name;
    std::vector<std::unique_ptr<SceneObject>> objects;

    SceneObject* Root() const { return objects.empty() ? nullptr : objects.front().get(); }
};

} // namespace tq
