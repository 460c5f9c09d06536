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

const std::set<std::string, std::less<>> kObjectKeys{"id",       "name",     "tag",   "active",    "parent",
                                                     "position", "rotation", "scale", "components"};

// A component's "id" names it in the file; a number there is instead the class's own
// field of that name, for the few game classes that have one.
bool IdIsField(const ClassInfo& info, const Json& value) { return value.is_number() && info.FindField("id"); }

struct PendingComponent {
    Component* component;
    const Json* entry;
    std::string where;
};

class FileReader final : public FieldReader {
public:
    explicit FileReader(Runtime& runtime) : world(runtime) {}

    SceneObject* FindObject(std::string_view id) override {
        auto it = objects.find(std::string(id));
        return it == objects.end() ? nullptr : it->second;
    }
    Component* FindComponent(std::string_view id) override {
        auto it = components.find(std::string(id));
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
    std::unordered_map<std::string, SceneObject*> objects;
    std::unordered_map<std::string, Component*> components;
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
    std::vector<std::string> whereOf;

    const Json& list = document["objects"];
    for (size_t index = 0; index < list.size(); ++index) {
        const Json& entry = list[index];
        std::string where = "object #" + std::to_string(index);
        if (!entry.is_object()) {
            Report(where, "expected an object, got " + JsonKind(entry));
            continue;
        }
        std::string id;
        if (entry.contains("id")) {
            if (entry["id"].is_string() && !entry["id"].get<std::string>().empty()) {
                id = entry["id"].get<std::string>();
                where = "object '" + id + "'";
            } else {
                Report(where, "field 'id': expected a non-empty string");
            }
        }
        std::string name = id.empty() ? "Object" : id;
        if (entry.contains("name")) {
            if (entry["name"].is_string()) name = entry["name"].get<std::string>();
            else Report(where, "field 'name': expected a string, got " + JsonKind(entry["name"]));
        }
        if (id.empty() && entry.contains("name") && entry["name"].is_string()) where = "object '" + name + "'";

        auto object = std::make_unique<SceneObject>(world, name);
        object->fileId = id;
        if (!id.empty()) {
            if (reader.objects.count(id) || reader.components.count(id)) Report(where, "id '" + id + "' is used twice");
            else reader.objects[id] = object.get();
        }
        for (const auto& [key, value] : entry.items())
            if (!kObjectKeys.count(key)) Report(where, "unknown key '" + key + "'");

        auto readOwn = [&](const char* key, auto& slot) {
            if (!entry.contains(key)) return;
            std::string error = ReadField(entry[key], slot, reader);
            if (!error.empty()) Report(where, std::string("field '") + key + "': " + error);
        };
        std::string tag = object->tag;
        readOwn("tag", tag);
        object->tag = std::move(tag);
        bool active = true;
        readOwn("active", active);
        object->activeSelf = active;
        readOwn("position", object->transform.localPosition);
        Vec3 euler{0};
        readOwn("rotation", euler);
        object->transform.localRotation = EulerToQuat(euler);
        readOwn("scale", object->transform.localScale);
        if (entry.contains("parent")) withParent.emplace_back(object.get(), &entry["parent"]);

        if (entry.contains("components")) {
            const Json& comps = entry["components"];
            if (!comps.is_array()) Report(where, "field 'components': expected a list, got " + JsonKind(comps));
            for (size_t ci = 0; comps.is_array() && ci < comps.size(); ++ci) {
                const Json& c = comps[ci];
                std::string cwhere = where + ": component #" + std::to_string(ci);
                if (!c.is_object() || !c.contains("class") || !c["class"].is_string()) {
                    Report(cwhere, "expected an object with a \"class\" name");
                    continue;
                }
                std::string className = c["class"].get<std::string>();
                cwhere = where + ": component " + className;
                const ClassInfo* info = world.Classes().Find(className);
                if (!info || !info->create) {
                    Report(cwhere, "unknown class '" + className + "'");
                    continue;
                }
                Component* component = object->AddComponent(*info);
                if (c.contains("id") && !IdIsField(*info, c["id"])) {
                    if (!c["id"].is_string() || c["id"].get<std::string>().empty()) {
                        Report(cwhere, "field 'id': expected a non-empty string");
                    } else {
                        std::string cid = c["id"].get<std::string>();
                        component->componentId = cid;
                        if (reader.objects.count(cid) || reader.components.count(cid))
                            Report(cwhere, "id '" + cid + "' is used twice");
                        else reader.components[cid] = component;
                    }
                }
                pending.push_back({component, &c, cwhere});
            }
        }
        built.push_back(std::move(object));
    }

    for (auto& [object, parentValue] : withParent) {
        std::string where =
            object->fileId.empty() ? "object '" + object->name + "'" : "object '" + object->fileId + "'";
        if (!parentValue->is_string()) {
            Report(where, "field 'parent': expected an object id, got " + JsonKind(*parentValue));
            continue;
        }
        SceneObject* parent = reader.FindObject(parentValue->get<std::string>());
        if (!parent) {
            Report(where, "field 'parent': no object with id '" + parentValue->get<std::string>() + "'");
            continue;
        }
        object->transform.SetParent(&parent->transform, false);
        if (object->transform.Parent() != &parent->transform) Report(where, "field 'parent': would make a loop");
    }

    for (const PendingComponent& p : pending) {
        for (const auto& [key, value] : p.entry->items()) {
            if (key == "class" || (key == "id" && !IdIsField(p.component->Class(), value))) continue;
            const FieldInfo* field = p.component->Class().FindField(key);
            if (!field) {
                Report(p.where, "field '" + key + "': no such field");
                continue;
            }
            std::string error = field->Read(*p.component, value, reader);
            if (!error.empty()) Report(p.where, "field '" + key + "': " + error);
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
