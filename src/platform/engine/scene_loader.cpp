#include "platform/engine/scene_loader.h"

#include <map>
#include <set>
#include <unordered_map>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/object_template.h"
#include "platform/engine/runtime.h"

namespace tq {

namespace {

// A component's "id" names it in the file; a number there is instead the class's own
// field of that name, for the few game classes that have one.
bool IdIsField(const ClassInfo& info, const Json& value) { return value.is_number() && info.FindField("id"); }

struct PendingComponent {
    Component* component;
    const Json* entry;
    size_t object; // index of its object's place in the report lines
};

class FileReader final : public FieldReader {
public:
    explicit FileReader(Runtime& runtime) : world(runtime) {}

    SceneObject* FindObject(std::string_view id) override {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }
    Component* FindComponent(std::string_view id) override {
        auto it = components.find(id);
        return it == components.end() ? nullptr : it->second;
    }
    std::shared_ptr<ObjectTemplate> FindTemplate(std::string_view name, std::string& error) override {
        return world.FindTemplate(name, error);
    }
    std::shared_ptr<Asset> FindAsset(std::string_view path, const std::function<std::shared_ptr<Asset>()>& make,
                                     std::string& error) override {
        return world.Assets().Find(path, make, error);
    }

    Runtime& world;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, SceneObject*, TextHash, std::equal_to<>> objects;
    std::unordered_map<std::string, Component*, TextHash, std::equal_to<>> components;
};

class MapRemap final : public LinkRemap {
public:
    SceneObject* MapObject(SceneObject* object) const override {
        auto it = objects.find(object);
        return it == objects.end() ? object : it->second;
    }
    Component* MapComponent(Component* component) const override {
        auto it = components.find(component);
        return it == components.end() ? component : it->second;
    }
    std::unordered_map<SceneObject*, SceneObject*> objects;
    std::unordered_map<Component*, Component*> components;
};

} // namespace

void SceneLoader::Report(const std::string& where, const std::string& problem) {
    world.log.Write(label + ": " + (where.empty() ? "" : where + ": ") + problem);
}

std::optional<Json> SceneLoader::ReadSceneFile(const std::string& sceneName) {
    label = "scenes/" + sceneName + ".json";
    if (!IsSafeContentPath(sceneName)) {
        Report("", "scene name must stay inside the content folder");
        return std::nullopt;
    }
    std::optional<std::string> text = ReadAssetText(world.ContentRoot() / "scenes" / (sceneName + ".json"));
    if (!text) {
        Report("", "no such scene file");
        return std::nullopt;
    }
    return Parse(label, *text);
}

std::optional<Json> SceneLoader::Parse(std::string_view fileLabel, std::string_view text) {
    label = std::string(fileLabel);
    Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (document.is_discarded()) {
        // Parse again with exceptions only to learn where it broke.
        std::string detail = "not valid JSON";
        try {
            Json ignored = Json::parse(text, nullptr, true, true);
        } catch (const Json::parse_error& e) {
            detail = "not valid JSON (byte " + std::to_string(e.byte) + ")";
        }
        Report("", detail);
        return std::nullopt;
    }
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        Report("", "expected an object with an \"objects\" list");
        return std::nullopt;
    }
    for (const auto& [key, value] : document.items())
        if (key != "objects") Report("", "unknown key '" + key + "'");
    return document;
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::Build(const Json& document) {
    std::vector<std::unique_ptr<SceneObject>> built;
    FileReader reader(world);
    std::vector<PendingComponent> pending;
    std::vector<std::pair<SceneObject*, const Json*>> withParent;
    // Where each object is, for the lines that report a problem with it.
    std::vector<std::string> whereOf;

    const Json& list = document["objects"];
    built.reserve(list.size());
    whereOf.reserve(list.size());
    reader.objects.reserve(list.size());
    for (size_t index = 0; index < list.size(); ++index) {
        const Json& entry = list[index];
        std::string where = "object #" + std::to_string(index);
        if (!entry.is_object()) {
            Report(where, "expected an object, got " + JsonKind(entry));
            continue;
        }
        // One pass over the keys; they are then read in a fixed order.
        const Json *idValue = nullptr, *nameValue = nullptr, *tagValue = nullptr, *activeValue = nullptr;
        const Json *parentValue = nullptr, *positionValue = nullptr, *rotationValue = nullptr;
        const Json *scaleValue = nullptr, *componentsValue = nullptr;
        std::vector<const std::string*> unknownKeys;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const Json* value = &it.value();
            if (key == "id") idValue = value;
            else if (key == "name") nameValue = value;
            else if (key == "tag") tagValue = value;
            else if (key == "active") activeValue = value;
            else if (key == "parent") parentValue = value;
            else if (key == "position") positionValue = value;
            else if (key == "rotation") rotationValue = value;
            else if (key == "scale") scaleValue = value;
            else if (key == "components") componentsValue = value;
            else unknownKeys.push_back(&key);
        }
        std::string id;
        if (idValue) {
            if (idValue->is_string() && !idValue->get_ref<const std::string&>().empty()) {
                id = idValue->get<std::string>();
                where = "object '" + id + "'";
            } else {
                Report(where, "field 'id': expected a non-empty string");
            }
        }
        std::string name = id.empty() ? "Object" : id;
        if (nameValue) {
            if (nameValue->is_string()) name = nameValue->get<std::string>();
            else Report(where, "field 'name': expected a string, got " + JsonKind(*nameValue));
        }
        if (id.empty() && nameValue && nameValue->is_string()) where = "object '" + name + "'";

        auto object = std::make_unique<SceneObject>(world, std::move(name));
        if (!id.empty()) {
            if (reader.objects.count(id) || reader.components.count(id)) Report(where, "id '" + id + "' is used twice");
            else reader.objects[id] = object.get();
        }
        object->fileId = std::move(id);
        for (const std::string* key : unknownKeys) Report(where, "unknown key '" + *key + "'");

        auto readOwn = [&](const char* key, const Json* value, auto& slot) {
            if (!value) return;
            std::string error = ReadField(*value, slot, reader);
            if (!error.empty()) Report(where, std::string("field '") + key + "': " + error);
        };
        if (tagValue) {
            std::string tag = object->tag;
            readOwn("tag", tagValue, tag);
            object->tag = std::move(tag);
        }
        bool active = true;
        readOwn("active", activeValue, active);
        object->activeSelf = active;
        readOwn("position", positionValue, object->transform.localPosition);
        if (rotationValue) {
            Vec3 euler{0};
            readOwn("rotation", rotationValue, euler);
            object->transform.localRotation = EulerToQuat(euler);
        }
        readOwn("scale", scaleValue, object->transform.localScale);
        if (parentValue) withParent.emplace_back(object.get(), parentValue);

        if (componentsValue) {
            const Json& comps = *componentsValue;
            if (!comps.is_array()) Report(where, "field 'components': expected a list, got " + JsonKind(comps));
            for (size_t ci = 0; comps.is_array() && ci < comps.size(); ++ci) {
                const Json& c = comps[ci];
                auto classValue = c.is_object() ? c.find("class") : c.end();
                if (!c.is_object() || classValue == c.end() || !classValue->is_string()) {
                    Report(where + ": component #" + std::to_string(ci), "expected an object with a \"class\" name");
                    continue;
                }
                const std::string& className = classValue->get_ref<const std::string&>();
                const ClassInfo* info = world.Classes().Find(className);
                if (!info || !info->create) {
                    Report(where + ": component " + className, "unknown class '" + className + "'");
                    continue;
                }
                Component* component = object->AddComponent(*info);
                if (auto idOf = c.find("id"); idOf != c.end() && !IdIsField(*info, *idOf)) {
                    if (!idOf->is_string() || idOf->get_ref<const std::string&>().empty()) {
                        Report(where + ": component " + className, "field 'id': expected a non-empty string");
                    } else {
                        const std::string& cid = idOf->get_ref<const std::string&>();
                        component->componentId = cid;
                        if (reader.objects.count(cid) || reader.components.count(cid))
                            Report(where + ": component " + className, "id '" + cid + "' is used twice");
                        else reader.components[cid] = component;
                    }
                }
                pending.push_back({component, &c, whereOf.size()});
            }
        }
        whereOf.push_back(std::move(where));
        built.push_back(std::move(object));
    }

    for (auto& [object, parentValue] : withParent) {
        auto where = [&] {
            return object->fileId.empty() ? "object '" + object->name + "'" : "object '" + object->fileId + "'";
        };
        if (!parentValue->is_string()) {
            Report(where(), "field 'parent': expected an object id, got " + JsonKind(*parentValue));
            continue;
        }
        SceneObject* parent = reader.FindObject(parentValue->get_ref<const std::string&>());
        if (!parent) {
            Report(where(), "field 'parent': no object with id '" + parentValue->get<std::string>() + "'");
            continue;
        }
        object->transform.SetParent(&parent->transform, false);
        if (object->transform.Parent() != &parent->transform) Report(where(), "field 'parent': would make a loop");
    }

    for (const PendingComponent& p : pending) {
        auto where = [&] { return whereOf[p.object] + ": component " + p.component->Class().name; };
        for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
            const std::string& key = it.key();
            if (key == "class" || (key == "id" && !IdIsField(p.component->Class(), it.value()))) continue;
            const FieldInfo* field = p.component->Class().FindField(key);
            if (!field) {
                Report(where(), "field '" + key + "': no such field");
                continue;
            }
            std::string error = field->Read(*p.component, it.value(), reader);
            if (!error.empty()) Report(where(), "field '" + key + "': " + error);
        }
    }
    return built;
}

std::shared_ptr<ObjectTemplate> SceneLoader::LoadTemplateFile(const std::string& name, std::string& error) {
    label = "templates/" + name + ".json";
    std::optional<std::string> text = ReadAssetText(world.ContentRoot() / "templates" / (name + ".json"));
    if (!text) {
        error = "no template named '" + name + "'";
        return nullptr;
    }
    std::optional<Json> document = Parse(label, *text);
    if (!document) {
        error = "template '" + name + "' could not be read";
        return nullptr;
    }
    auto made = BuildTemplate(name, *document);
    if (!made) error = "template '" + name + "' has no objects";
    return made;
}

std::shared_ptr<ObjectTemplate> SceneLoader::BuildTemplate(const std::string& name, const Json& document) {
    std::vector<std::unique_ptr<SceneObject>> built = Build(document);
    if (built.empty()) return nullptr;
    auto made = std::make_shared<ObjectTemplate>();
    made->name = name;
    Transform& root = built.front()->transform;
    if (root.Parent()) {
        Report("object '" + built.front()->name + "'", "the first object of a template is its root and has no parent");
        root.SetParent(nullptr, false);
    }
    for (auto& object : built) {
        if (object.get() != built.front().get() && !object->transform.IsChildOf(root)) {
            Report("object '" + object->name + "'", "every object of a template must hang below the first; left out");
            continue;
        }
        made->objects.push_back(std::move(object));
    }
    return made;
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::Clone(Runtime& runtime,
                                                             const std::vector<std::unique_ptr<SceneObject>>& sources) {
    std::vector<std::unique_ptr<SceneObject>> clones;
    MapRemap remap;
    for (const auto& source : sources) {
        auto copy = std::make_unique<SceneObject>(runtime, source->name);
        copy->tag = source->tag;
        copy->activeSelf = source->activeSelf;
        copy->fileId = source->fileId;
        copy->transform.localPosition = source->transform.localPosition;
        copy->transform.localRotation = source->transform.localRotation;
        copy->transform.localScale = source->transform.localScale;
        remap.objects[source.get()] = copy.get();
        for (const auto& c : source->components) {
            Component* made = copy->AddComponent(c->Class());
            made->componentId = c->componentId;
            remap.components[c.get()] = made;
        }
        clones.push_back(std::move(copy));
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        Transform* parent = sources[i]->transform.Parent();
        if (parent && remap.objects.count(&parent->Object()))
            clones[i]->transform.SetParent(&remap.objects[&parent->Object()]->transform, false);
        const auto& from = sources[i]->components;
        const auto& to = clones[i]->components;
        for (size_t ci = 0; ci < from.size(); ++ci)
            for (const auto& field : from[ci]->Class().fields) field->Copy(*from[ci], *to[ci], remap);
    }
    return clones;
}

} // namespace tq
