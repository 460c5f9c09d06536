#include "platform/engine/scene_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/object_template.h"
#include "platform/core/text_map.h"
#include "platform/engine/runtime.h"

namespace tq {

namespace {

// A component's "id" names it in the file; a number there is instead the class's own
// field of that name, for the few game classes that have one.
bool IdIsField(const ClassInfo& info, bool isNumber) { return isNumber && info.FindField("id"); }

// The keys of an object that the loader reads itself, in the order it reads them.
enum OwnKey { kId, kName, kTag, kActive, kParent, kPosition, kRotation, kScale, kOwnKeyCount };
constexpr std::array<std::string_view, kOwnKeyCount> kOwnKeyNames = {"id",     "name",     "tag",      "active",
                                                                     "parent", "position", "rotation", "scale"};

// Read for every key of every object: one compare, picked by length and first letter.
int OwnKeyOf(std::string_view key) {
    if (key.size() < 2) return -1;
    for (int i = 0; i < kOwnKeyCount; ++i)
        if (kOwnKeyNames[i].size() == key.size() && kOwnKeyNames[i][0] == key[0])
            return kOwnKeyNames[i] == key ? i : -1;
    return -1;
}

// One key of a component as the file gives it; its class reads the value once every
// object of the file exists, so links may point forward.
struct FieldEntry {
    std::string key;
    Json value;
    // Text stays plain until its class reads it: most texts are short and need no
    // allocation that way, where a JSON text always has one.
    std::string text;
    bool isText = false;

    bool IsNumber() const { return !isText && value.is_number(); }
    const std::string* Text() const {
        if (isText) return &text;
        return value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
    }
};

struct PendingComponent {
    Component* component;
    size_t firstField, endField; // its keys, sorted, in the file's list of fields
    size_t object;               // index of its object among those built
};

// An id names one object or one component of the file. Views point into the objects'
// and components' own copies, which stay put.
struct IdTarget {
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

// Ids of one file, in file order.
using IdTable = TextMap<IdTarget, std::string_view>;

class FileReader final : public FieldReader {
public:
    explicit FileReader(Runtime& runtime) : world(runtime) {}

    SceneObject* FindObject(std::string_view id) override {
        const IdTarget* found = ids.Find(id);
        return found ? found->object : nullptr;
    }
    Component* FindComponent(std::string_view id) override {
        const IdTarget* found = ids.Find(id);
        return found ? found->component : nullptr;
    }
    std::shared_ptr<ObjectTemplate> FindTemplate(std::string_view name, std::string& error) override {
        return world.FindTemplate(name, error);
    }
    std::shared_ptr<Asset> FindAsset(std::string_view path, const std::function<std::shared_ptr<Asset>()>& make,
                                     std::string& error) override {
        return world.Assets().Find(path, make, error);
    }
    // False when the id is taken already.
    bool Claim(std::string_view id, IdTarget target) { return ids.Add(id, target); }

    Runtime& world;
    IdTable ids;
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

// Gathers one value (scalar, list or object) from the reader's events, for the few
// places that hand a whole value on. Its own stack, so deep nesting cannot overflow ours.
class ValueBuilder {
public:
    void Add(Json&& value) { Place(std::move(value)); }
    void Open(bool isObject) { open.push_back(Place(isObject ? Json::object() : Json::array())); }
    void Close() { open.pop_back(); }
    void Key(std::string_view name) { key.assign(name); }
    bool Complete() const { return open.empty(); }
    Json Take() { return std::move(root); }

private:
    // Open lists only grow at their end while their last item is open, so the pointers hold.
    Json* Place(Json&& value) {
        if (open.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A repeated key keeps its last value, as a parsed document would.
        Json& slot = parent[key];
        slot = std::move(value);
        return &slot;
    }

    Json root;
    std::vector<Json*> open;
    std::string key;
};

// Sorts a component's keys as a JSON object orders them, keeping the last of repeated
// keys, so classes read fields in the same order whatever the file's order.
void SortKeys(std::vector<FieldEntry>& fields, size_t first) {
    auto begin = fields.begin() + static_cast<std::ptrdiff_t>(first);
    auto byKey = [](const FieldEntry& a, const FieldEntry& b) { return a.key < b.key; };
    if (fields.end() - begin <= 32) {
        for (auto it = begin; it != fields.end(); ++it)
            std::rotate(std::upper_bound(begin, it, *it, byKey), it, it + 1);
    } else {
        std::stable_sort(begin, fields.end(), byKey);
    }
    auto kept = begin;
    for (auto it = begin; it != fields.end(); ++it) {
        if (it + 1 != fields.end() && (it + 1)->key == it->key) continue;
        if (kept != it) *kept = std::move(*it);
        ++kept;
    }
    fields.erase(kept, fields.end());
}

const FieldEntry* FindKey(const std::vector<FieldEntry>& fields, size_t first, size_t end, std::string_view key) {
    auto begin = fields.begin() + static_cast<std::ptrdiff_t>(first);
    auto stop = fields.begin() + static_cast<std::ptrdiff_t>(end);
    auto it = std::lower_bound(begin, stop, key, [](const FieldEntry& f, std::string_view k) { return f.key < k; });
    return it != stop && it->key == key ? &*it : nullptr;
}

} // namespace

// Takes the parser's events and builds each object as soon as its closing brace is read.
// Lines for the objects are held until the whole text proved to be JSON; fields are
// read after that, once every id of the file is known.
class SceneLoader::Stream {
public:
    explicit Stream(SceneLoader& owner) : loader(owner), world(owner.world), reader(owner.world) {}

    // The parser's events. Numbers, booleans and null come as JSON scalars.
    bool Scalar(Json&& value);
    bool Text(std::string_view text);
    bool Key(std::string_view name);
    bool Open(bool isObject);
    bool Close();

    // Room for a text of this size, so the lists do not grow in steps while it is read.
    void ExpectBytes(size_t size) {
        size_t objects = size / 128;
        reader.ids.Reserve(objects);
        built.reserve(objects);
        places.reserve(objects);
        pending.reserve(objects);
        withParent.reserve(objects);
        fields.reserve(size / 32);
    }
    // After the whole text was read as JSON.
    std::optional<SceneObjects> Finish();

private:
    // What the next value is, by where it stands.
    enum class Slot { None, Root, ObjectList, Object, ComponentList, Component, Own, Field, ClassName, Ignored };
    enum class Frame { Top, ObjectList, Object, ComponentList, Component };
    enum class ComponentsKind { Absent, List, Other };

    // A value of the object's own keys. Text and short lists of numbers, which is what
    // files hold there, are kept as they are; anything else as JSON.
    struct OwnValue {
        bool present = false;
        bool isText = false;
        bool isNumbers = false;
        std::string text;
        std::array<Json, 4> numbers;
        size_t numberCount = 0;
        Json other;

        // Cheaper than assigning a fresh value: keeps the text's buffer.
        void Reset() {
            present = isText = isNumbers = false;
            text.clear();
            numberCount = 0;
            if (!other.is_null()) other = Json();
        }
        const Json& AsJson() {
            if (isText) other = Json(text);
            if (isNumbers) {
                other = Json::array();
                for (size_t i = 0; i < numberCount; ++i) other.push_back(numbers[i]);
            }
            isText = isNumbers = false;
            return other;
        }
    };

    struct ComponentEntry {
        bool isObject;
        size_t firstField = 0, endField = 0;
        bool classIsText = false;
        std::string className;
    };

    void Push(Frame frame);
    void ValueDone();
    void Deliver(Json&& value);
    void SpillNumbers();
    void NotAnObject(const Json& value);
    void StartAgain();
    void BeginObject();
    void FinishObject();
    template <class T, class PlaceName>
    void ReadOwn(OwnKey key, T& slotValue, const PlaceName& where);
    std::string Where(size_t place, const SceneObject& object) const;
    void FinishComponent();
    void LinkParents();
    void ReadFields();

    SceneLoader& loader;
    Runtime& world;

    // Where the reader stands.
    std::vector<Frame> frames;
    Slot slot = Slot::Root;
    OwnKey ownKey = kId;
    std::string fieldKey;
    int skipDepth = 0;
    bool capturing = false;
    bool collectingNumbers = false;
    ValueBuilder builder;
    bool rootIsObject = false;
    bool objectsIsList = false;
    std::vector<std::string> unknownTopKeys;

    // The object being read.
    std::array<OwnValue, kOwnKeyCount> own;
    std::vector<std::string> unknownKeys;
    ComponentsKind componentsKind = ComponentsKind::Absent;
    std::string componentsGot;
    std::vector<ComponentEntry> components;

    // What the file built so far.
    SceneObjects built;
    FileReader reader;
    size_t objectIndex = 0;
    std::vector<FieldEntry> fields;
    std::vector<PendingComponent> pending;
    struct ParentLink {
        SceneObject* object;
        std::string id;
        std::string notAnId; // the kind of value given instead of an id
    };
    std::vector<ParentLink> withParent;
    // Each built object's place in the file, for the lines that report a problem with it.
    struct Place {
        size_t index;
        bool named;
    };
    std::vector<Place> places;
};

bool SceneLoader::Stream::Scalar(Json&& value) {
    if (skipDepth) return true;
    if (collectingNumbers) {
        OwnValue& list = own[ownKey];
        if (value.is_number() && list.numberCount < list.numbers.size()) {
            list.numbers[list.numberCount++] = std::move(value);
            return true;
        }
        SpillNumbers();
    }
    if (capturing) {
        builder.Add(std::move(value));
        return true;
    }
    Deliver(std::move(value));
    ValueDone();
    return true;
}

bool SceneLoader::Stream::Text(std::string_view text) {
    if (skipDepth) return true;
    if (!capturing && !collectingNumbers) {
        if (slot == Slot::Own) {
            OwnValue& value = own[ownKey];
            value.Reset();
            value.present = value.isText = true;
            value.text = text;
            ValueDone();
            return true;
        }
        if (slot == Slot::Field) {
            FieldEntry& entry = fields.emplace_back();
            entry.key = std::move(fieldKey);
            entry.text = text;
            entry.isText = true;
            ValueDone();
            return true;
        }
        if (slot == Slot::ClassName) {
            components.back().classIsText = true;
            components.back().className = text;
            ValueDone();
            return true;
        }
    }
    return Scalar(Json(std::string(text)));
}

bool SceneLoader::Stream::Open(bool isObject) {
    if (skipDepth) {
        ++skipDepth;
        return true;
    }
    if (collectingNumbers) SpillNumbers();
    if (capturing) {
        builder.Open(isObject);
        return true;
    }
    // A list or object where none fits is passed over; its kind is all a line needs.
    auto skip = [&] { skipDepth = 1; };
    switch (slot) {
    case Slot::Root:
        rootIsObject = isObject;
        if (isObject) Push(Frame::Top);
        else skip();
        break;
    case Slot::ObjectList:
        objectsIsList = !isObject;
        if (objectsIsList) Push(Frame::ObjectList);
        else skip();
        break;
    case Slot::Object:
        if (isObject) {
            BeginObject();
            Push(Frame::Object);
        } else {
            NotAnObject(Json::array());
            skip();
        }
        break;
    case Slot::ComponentList:
        components.clear();
        if (isObject) {
            componentsKind = ComponentsKind::Other;
            componentsGot = JsonKind(Json::object());
            skip();
        } else {
            componentsKind = ComponentsKind::List;
            Push(Frame::ComponentList);
        }
        break;
    case Slot::Component:
        components.push_back({isObject, fields.size(), 0, false, {}});
        if (isObject) Push(Frame::Component);
        else skip();
        break;
    case Slot::Own:
        own[ownKey].Reset();
        if (isObject) {
            capturing = true;
            builder.Open(true);
        } else {
            collectingNumbers = true;
        }
        break;
    case Slot::Field:
        capturing = true;
        builder.Open(isObject);
        break;
    case Slot::ClassName:
        components.back().classIsText = false;
        skip();
        break;
    case Slot::None:
    case Slot::Ignored:
        skip();
        break;
    }
    return true;
}

bool SceneLoader::Stream::Close() {
    if (skipDepth) {
        if (--skipDepth == 0) ValueDone();
        return true;
    }
    if (collectingNumbers) {
        collectingNumbers = false;
        OwnValue& value = own[ownKey];
        value.present = value.isNumbers = true;
        ValueDone();
        return true;
    }
    if (capturing) {
        builder.Close();
        if (builder.Complete()) {
            capturing = false;
            Deliver(builder.Take());
            ValueDone();
        }
        return true;
    }
    Frame closed = frames.back();
    frames.pop_back();
    if (closed == Frame::Object) FinishObject();
    else if (closed == Frame::Component) FinishComponent();
    ValueDone();
    return true;
}

bool SceneLoader::Stream::Key(std::string_view name) {
    if (skipDepth) return true;
    if (capturing) {
        builder.Key(name);
        return true;
    }
    switch (frames.back()) {
    case Frame::Top:
        if (name == "objects") {
            // A repeated key keeps its last value, as a parsed document would.
            StartAgain();
            slot = Slot::ObjectList;
        } else {
            unknownTopKeys.emplace_back(name);
            slot = Slot::Ignored;
        }
        break;
    case Frame::Object: {
        if (int known = OwnKeyOf(name); known >= 0) {
            ownKey = static_cast<OwnKey>(known);
            slot = Slot::Own;
        } else if (name == "components") {
            slot = Slot::ComponentList;
        } else {
            unknownKeys.emplace_back(name);
            slot = Slot::Ignored;
        }
        break;
    }
    case Frame::Component:
        if (name == "class") {
            slot = Slot::ClassName;
        } else {
            fieldKey = name;
            slot = Slot::Field;
        }
        break;
    case Frame::ObjectList:
    case Frame::ComponentList:
        break; // lists have no keys
    }
    return true;
}

void SceneLoader::Stream::Push(Frame frame) {
    frames.push_back(frame);
    ValueDone();
}

void SceneLoader::Stream::ValueDone() {
    if (frames.empty()) slot = Slot::None;
    else if (frames.back() == Frame::ObjectList) slot = Slot::Object;
    else if (frames.back() == Frame::ComponentList) slot = Slot::Component;
    else slot = Slot::None;
}

// A list of numbers turned out to hold something else: it becomes plain JSON.
void SceneLoader::Stream::SpillNumbers() {
    collectingNumbers = false;
    capturing = true;
    OwnValue& value = own[ownKey];
    builder.Open(false);
    for (size_t i = 0; i < value.numberCount; ++i) builder.Add(std::move(value.numbers[i]));
    value.numberCount = 0;
}

void SceneLoader::Stream::Deliver(Json&& value) {
    switch (slot) {
    case Slot::Root:
        rootIsObject = false;
        break;
    case Slot::ObjectList:
        objectsIsList = false;
        break;
    case Slot::Object:
        NotAnObject(value);
        break;
    case Slot::ComponentList:
        components.clear();
        componentsKind = ComponentsKind::Other;
        componentsGot = JsonKind(value);
        break;
    case Slot::Component:
        components.push_back({false, 0, 0, false, {}});
        break;
    case Slot::Own: {
        OwnValue& ownValue = own[ownKey];
        ownValue.Reset();
        ownValue.present = true;
        ownValue.other = std::move(value);
        break;
    }
    case Slot::Field:
        fields.emplace_back().key = std::move(fieldKey);
        fields.back().value = std::move(value);
        break;
    case Slot::ClassName:
        components.back().classIsText = false;
        break;
    case Slot::None:
    case Slot::Ignored:
        break;
    }
}

void SceneLoader::Stream::NotAnObject(const Json& value) {
    loader.Report("object #" + std::to_string(objectIndex), "expected an object, got " + JsonKind(value));
    ++objectIndex;
}

void SceneLoader::Stream::StartAgain() {
    // Ids point into the objects; forget them first.
    reader.ids.Clear();
    pending.clear();
    withParent.clear();
    built.clear();
    places.clear();
    fields.clear();
    loader.held.clear();
    objectIndex = 0;
}

void SceneLoader::Stream::BeginObject() {
    for (OwnValue& value : own) value.present = false;
    unknownKeys.clear();
    componentsKind = ComponentsKind::Absent;
    components.clear();
}

template <class T, class PlaceName>
void SceneLoader::Stream::ReadOwn(OwnKey key, T& slotValue, const PlaceName& where) {
    OwnValue& value = own[key];
    if (!value.present) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (value.isText) {
            slotValue = std::move(value.text);
            return;
        }
    }
    if constexpr (std::is_same_v<T, Vec3>) {
        // The common case without a detour through JSON; anything unusual is read, and
        // reported, the usual way.
        if (value.isNumbers && value.numberCount == 3) {
            float v[3];
            bool fits = true;
            for (size_t i = 0; i < 3; ++i) {
                double d = value.numbers[i].get<double>();
                fits = fits && std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
                v[i] = static_cast<float>(d);
            }
            if (fits) {
                slotValue = {v[0], v[1], v[2]};
                return;
            }
        }
    }
    std::string error = ReadField(value.AsJson(), slotValue, reader);
    if (!error.empty()) loader.Report(where(), "field '" + std::string(kOwnKeyNames[key]) + "': " + error);
}

void SceneLoader::Stream::FinishObject() {
    size_t index = objectIndex++;
    auto numbered = [&] { return "object #" + std::to_string(index); };
    std::string id;
    if (OwnValue& idValue = own[kId]; idValue.present) {
        if (idValue.isText && !idValue.text.empty()) id = std::move(idValue.text);
        else loader.Report(numbered(), "field 'id': expected a non-empty string");
    }
    std::string name = id.empty() ? "Object" : id;
    bool named = false;
    if (OwnValue& nameValue = own[kName]; nameValue.present) {
        if (nameValue.isText) {
            name = std::move(nameValue.text);
            named = true;
        } else {
            loader.Report(id.empty() ? numbered() : "object '" + id + "'",
                          "field 'name': expected a string, got " + JsonKind(nameValue.AsJson()));
        }
    }

    auto object = std::make_unique<SceneObject>(world, std::move(name));
    object->fileId = std::move(id);
    places.push_back({index, named});
    // Only lines need the place's name, and most objects have none.
    auto where = [&] { return Where(places.size() - 1, *object); };
    if (!object->fileId.empty() && !reader.Claim(object->fileId, {object.get(), nullptr}))
        loader.Report(where(), "id '" + object->fileId + "' is used twice");
    std::sort(unknownKeys.begin(), unknownKeys.end());
    unknownKeys.erase(std::unique(unknownKeys.begin(), unknownKeys.end()), unknownKeys.end());
    for (const std::string& key : unknownKeys) loader.Report(where(), "unknown key '" + key + "'");

    if (own[kTag].present) {
        std::string tag = object->tag;
        ReadOwn(kTag, tag, where);
        object->tag = std::move(tag);
    }
    bool active = true;
    ReadOwn(kActive, active, where);
    object->activeSelf = active;
    ReadOwn(kPosition, object->transform.localPosition, where);
    if (own[kRotation].present) {
        Vec3 euler{0};
        ReadOwn(kRotation, euler, where);
        object->transform.localRotation = EulerToQuat(euler);
    }
    ReadOwn(kScale, object->transform.localScale, where);
    if (OwnValue& parent = own[kParent]; parent.present) {
        if (parent.isText) withParent.push_back({object.get(), std::move(parent.text), {}});
        else withParent.push_back({object.get(), {}, JsonKind(parent.AsJson())});
    }

    if (componentsKind == ComponentsKind::Other)
        loader.Report(where(), "field 'components': expected a list, got " + componentsGot);
    for (size_t ci = 0; ci < components.size(); ++ci) {
        const ComponentEntry& entry = components[ci];
        if (!entry.isObject || !entry.classIsText) {
            loader.Report(where() + ": component #" + std::to_string(ci), "expected an object with a \"class\" name");
            continue;
        }
        const std::string& className = entry.className;
        const ClassInfo* info = world.Classes().Find(className);
        if (!info || !info->create) {
            loader.Report(where() + ": component " + className, "unknown class '" + className + "'");
            continue;
        }
        Component* component = object->AddComponent(*info);
        const FieldEntry* idOf = FindKey(fields, entry.firstField, entry.endField, "id");
        if (idOf && !IdIsField(*info, idOf->IsNumber())) {
            if (!idOf->Text() || idOf->Text()->empty()) {
                loader.Report(where() + ": component " + className, "field 'id': expected a non-empty string");
            } else {
                component->componentId = *idOf->Text();
                if (!reader.Claim(component->componentId, {nullptr, component}))
                    loader.Report(where() + ": component " + className,
                                  "id '" + component->componentId + "' is used twice");
            }
        }
        pending.push_back({component, entry.firstField, entry.endField, places.size() - 1});
    }
    built.push_back(std::move(object));
}

std::string SceneLoader::Stream::Where(size_t place, const SceneObject& object) const {
    if (!object.fileId.empty()) return "object '" + object.fileId + "'";
    if (places[place].named) return "object '" + object.name + "'";
    return "object #" + std::to_string(places[place].index);
}

void SceneLoader::Stream::FinishComponent() {
    ComponentEntry& entry = components.back();
    SortKeys(fields, entry.firstField);
    entry.endField = fields.size();
}

std::optional<SceneObjects> SceneLoader::Stream::Finish() {
    if (!rootIsObject || !objectsIsList) {
        loader.held.clear();
        loader.Report("", "expected an object with an \"objects\" list");
        return std::nullopt;
    }
    std::sort(unknownTopKeys.begin(), unknownTopKeys.end());
    unknownTopKeys.erase(std::unique(unknownTopKeys.begin(), unknownTopKeys.end()), unknownTopKeys.end());
    for (const std::string& key : unknownTopKeys) loader.Report("", "unknown key '" + key + "'");
    for (const std::string& line : loader.held) world.log.Write(line);
    loader.held.clear();
    LinkParents();
    ReadFields();
    return std::move(built);
}

void SceneLoader::Stream::LinkParents() {
    for (size_t i = 0; i < withParent.size(); ++i) {
        const ParentLink& link = withParent[i];
        auto where = [&] {
            return "object '" + (link.object->fileId.empty() ? link.object->name.str() : link.object->fileId.str()) +
                   "'";
        };
        if (!link.notAnId.empty()) {
            loader.Report(where(), "field 'parent': expected an object id, got " + link.notAnId);
            continue;
        }
        SceneObject* parent = reader.FindObject(link.id);
        if (!parent) {
            loader.Report(where(), "field 'parent': no object with id '" + link.id + "'");
            continue;
        }
        link.object->transform.SetParent(&parent->transform, false);
        if (link.object->transform.Parent() != &parent->transform)
            loader.Report(where(), "field 'parent': would make a loop");
    }
}

void SceneLoader::Stream::ReadFields() {
    Json text; // a text field's value, as its class reads it
    for (const PendingComponent& p : pending) {
        const ClassInfo& info = p.component->Class();
        auto where = [&] { return Where(p.object, *built[p.object]) + ": component " + info.name; };
        for (size_t i = p.firstField; i < p.endField; ++i) {
            FieldEntry& entry = fields[i];
            const std::string& key = entry.key;
            if (key == "id" && !IdIsField(info, entry.IsNumber())) continue;
            const FieldInfo* field = info.FindField(key);
            if (!field) {
                loader.Report(where(), "field '" + key + "': no such field");
                continue;
            }
            if (entry.isText) text = std::move(entry.text);
            std::string error = field->Read(*p.component, entry.isText ? text : entry.value, reader);
            if (!error.empty()) loader.Report(where(), "field '" + key + "': " + error);
        }
    }
}

namespace {

// The fast parser's events, passed on. It reads most files; the few texts where it and
// the project's JSON library could disagree go to the library (see Load).
class FastEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FastEvents> {
public:
    FastEvents(SceneLoader::Stream& target, bool hasEscapes) : stream(target), checkSurrogates(hasEscapes) {}
    bool Null() { return stream.Scalar(Json()); }
    bool Bool(bool value) { return stream.Scalar(Json(value)); }
    bool Int(int value) { return stream.Scalar(Json(static_cast<Json::number_integer_t>(value))); }
    bool Uint(unsigned value) { return stream.Scalar(Json(static_cast<Json::number_unsigned_t>(value))); }
    bool Int64(int64_t value) { return stream.Scalar(Json(static_cast<Json::number_integer_t>(value))); }
    bool Uint64(uint64_t value) { return stream.Scalar(Json(static_cast<Json::number_unsigned_t>(value))); }
    bool Double(double value) { return stream.Scalar(Json(value)); }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        std::string_view view(text, length);
        return !(checkSurrogates && HasLoneSurrogate(view)) && stream.Text(view);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        std::string_view view(text, length);
        return !(checkSurrogates && HasLoneSurrogate(view)) && stream.Key(view);
    }
    bool StartObject() { return stream.Open(true); }
    bool EndObject(rapidjson::SizeType) { return stream.Close(); }
    bool StartArray() { return stream.Open(false); }
    bool EndArray(rapidjson::SizeType) { return stream.Close(); }

private:
    // The fast parser lets "\uDC00" through as the bytes of a surrogate, which checked UTF-8
    // input can never hold otherwise; the library refuses it.
    static bool HasLoneSurrogate(std::string_view text) {
        for (size_t at = text.find('\xED'); at != std::string_view::npos; at = text.find('\xED', at + 1))
            if (at + 1 < text.size() && (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0xA0) return true;
        return false;
    }

    SceneLoader::Stream& stream;
    bool checkSurrogates;
};

// The project's JSON library's events, passed on.
class LibraryEvents {
public:
    explicit LibraryEvents(SceneLoader::Stream& target) : stream(target) {}
    bool null() { return stream.Scalar(Json()); }
    bool boolean(bool value) { return stream.Scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return stream.Scalar(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return stream.Scalar(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return stream.Scalar(Json(value)); }
    bool string(Json::string_t& value) { return stream.Text(value); }
    bool binary(Json::binary_t&) { return true; } // JSON text has none
    bool key(Json::string_t& name) { return stream.Key(name); }
    bool start_object(std::size_t) { return stream.Open(true); }
    bool end_object() { return stream.Close(); }
    bool start_array(std::size_t) { return stream.Open(false); }
    bool end_array() { return stream.Close(); }
    bool parse_error(std::size_t position, const std::string&, const Json::exception&) {
        errorAt = position;
        return false;
    }
    size_t errorAt = 0;

private:
    SceneLoader::Stream& stream;
};

// Texts the fast parser could read differently from the library: a NUL byte always ends
// its input (the library reads on after one that ends a line comment), and its line
// comments run on past a lone carriage return.
bool FastParserAgrees(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return false;
    for (size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1))
        if (at + 1 == text.size() || text[at + 1] != '\n') return false;
    return true;
}

// Well-formed UTF-8 throughout (overlong forms, surrogates and code points past U+10FFFF
// refused), checked a word at a time where the text is ASCII, as scene files mostly are.
// A text that passes needs no check of each string while it is parsed.
bool IsWellFormedUtf8(std::string_view text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = at + text.size();
    auto continues = [&](const unsigned char* p, unsigned char low, unsigned char high) {
        return p < end && *p >= low && *p <= high;
    };
    while (at < end) {
        if (end - at >= 8) {
            uint64_t word;
            std::memcpy(&word, at, sizeof word);
            if (!(word & 0x8080808080808080ull)) {
                at += 8;
                continue;
            }
        }
        unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            if (!continues(at + 1, 0x80, 0xBF)) return false;
            at += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
            if (!continues(at + 1, low, high) || !continues(at + 2, 0x80, 0xBF)) return false;
            at += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
            if (!continues(at + 1, low, high) || !continues(at + 2, 0x80, 0xBF) || !continues(at + 3, 0x80, 0xBF))
                return false;
            at += 4;
        } else {
            return false;
        }
    }
    return true;
}

template <unsigned kFlags>
bool ParseFast(std::string_view body, FastEvents& events) {
    rapidjson::MemoryStream input(body.data(), body.size());
    rapidjson::Reader parser;
    return static_cast<bool>(parser.Parse<kFlags>(input, events));
}

} // namespace

void SceneLoader::Report(const std::string& where, const std::string& problem) {
    std::string line = label + ": " + (where.empty() ? "" : where + ": ") + problem;
    if (holding) held.push_back(std::move(line));
    else world.log.Write(line);
}

std::optional<SceneObjects> SceneLoader::ReadSceneFile(const std::string& sceneName) {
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
    return Load(label, *text);
}

std::optional<SceneObjects> SceneLoader::Load(std::string_view fileLabel, std::string_view text) {
    label = std::string(fileLabel);
    held.clear();
    holding = true;
    // The library decides what is JSON. The fast parser (RapidJSON) reads what it can;
    // when it stops, the library reads the text again, for its verdict and its byte.
    if (FastParserAgrees(text)) {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        std::string_view body = text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
        Stream stream(*this);
        stream.ExpectBytes(body.size());
        FastEvents events(stream, body.find("\\u") != std::string_view::npos);
        constexpr unsigned kFlags =
            rapidjson::kParseIterativeFlag | rapidjson::kParseCommentsFlag | rapidjson::kParseFullPrecisionFlag;
        // Bad bytes in a comment are allowed; then each string is checked while it is read.
        bool parsed = IsWellFormedUtf8(body) ? ParseFast<kFlags>(body, events)
                                             : ParseFast<kFlags | rapidjson::kParseValidateEncodingFlag>(body, events);
        if (parsed) {
            holding = false;
            return stream.Finish();
        }
        held.clear();
    }
    Stream stream(*this);
    LibraryEvents events(stream);
    bool isJson = Json::sax_parse(text, &events, Json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true);
    holding = false;
    if (!isJson) {
        held.clear();
        Report("", "not valid JSON (byte " + std::to_string(events.errorAt) + ")");
        return std::nullopt;
    }
    return stream.Finish();
}

std::shared_ptr<ObjectTemplate> SceneLoader::LoadTemplateFile(const std::string& name, std::string& error) {
    label = "templates/" + name + ".json";
    std::optional<std::string> text = ReadAssetText(world.ContentRoot() / "templates" / (name + ".json"));
    if (!text) {
        error = "no template named '" + name + "'";
        return nullptr;
    }
    std::optional<SceneObjects> built = Load(label, *text);
    if (!built) {
        error = "template '" + name + "' could not be read";
        return nullptr;
    }
    auto made = BuildTemplate(name, std::move(*built));
    if (!made) error = "template '" + name + "' has no objects";
    return made;
}

std::shared_ptr<ObjectTemplate> SceneLoader::BuildTemplate(const std::string& name, SceneObjects built) {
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

SceneObjects SceneLoader::Clone(Runtime& runtime, const SceneObjects& sources) {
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
