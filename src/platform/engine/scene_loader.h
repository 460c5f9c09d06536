#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tq {

using Json = nlohmann::json;

class ObjectTemplate;
class Runtime;
class SceneObject;

// Reads scene and template files (JSON with comments). Every problem becomes one log
// line naming file, object, component and field; the rest of the file still loads.
class SceneLoader {
public:
    explicit SceneLoader(Runtime& runtime) : world(runtime) {}

    std::optional<Json> ReadSceneFile(const std::string& sceneName);
    std::optional<Json> Parse(std::string_view label, std::string_view text);
    // Objects are built but not live: the runtime adopts them and wakes them.
    std::vector<std::unique_ptr<SceneObject>> Build(const Json& document);

    std::shared_ptr<ObjectTemplate> LoadTemplateFile(const std::string& name, std::string& error);
    std::shared_ptr<ObjectTemplate> BuildTemplate(const std::string& name, const Json& document);

    // Deep copy of a group of objects; links inside the group point at the copies.
    static std::vector<std::unique_ptr<SceneObject>> Clone(Runtime& runtime,
                                                           const std::vector<std::unique_ptr<SceneObject>>& sources);

private:
    void Report(const std::string& where, const std::string& problem);

    Runtime& world;
    std::string label;
};

} // namespace tq
