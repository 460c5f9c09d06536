#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

class ObjectTemplate;
class Runtime;
class SceneObject;

using SceneObjects = std::vector<std::unique_ptr<SceneObject>>;

// Reads scene and template files (JSON with comments). Every problem becomes one log
// line naming file, object, component and field; the rest of the file still loads.
// Objects and components are made while the text is read, with no document in between.
class SceneLoader {
public:
    explicit SceneLoader(Runtime& runtime) : world(runtime) {}

    // Empty when the text is not a scene file at all (one line says why). Objects are
    // built but not live: the runtime adopts them and wakes them.
    std::optional<SceneObjects> ReadSceneFile(const std::string& sceneName);
    std::optional<SceneObjects> Load(std::string_view fileLabel, std::string_view text);

    std::shared_ptr<ObjectTemplate> LoadTemplateFile(const std::string& name, std::string& error);
    std::shared_ptr<ObjectTemplate> BuildTemplate(const std::string& name, SceneObjects built);

    // Deep copy of a group of objects; links inside the group point at the copies.
    static SceneObjects Clone(Runtime& runtime, const SceneObjects& sources);

    // What is known of a file while it is read; the parsers feed it their events.
    class Stream;

private:
    void Report(const std::string& where, const std::string& problem);

    Runtime& world;
    std::string label;
    // Lines of a file still being read: a file that turns out not to be JSON gives one line only.
    std::vector<std::string> held;
    bool holding = false;
};

} // namespace tq
