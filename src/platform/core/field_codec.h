/*
 * Chooses at compile time, by overload, how a field's type is read, remapped, named and written.
 * Constrained templates cover enums, component links and assets, while those for vectors and
 * OptionalShared hand on to the overload of the type inside. Reading reaches scene objects,
 * templates and assets only through FieldReader, and remapping finds clones only through
 * LinkRemap, so neither depends on who implements them. An empty string from a reader means no
 * problem; a message usually means the field was left alone, but an asset field may be set and
 * still return one.
 */
#pragma once

// How each kind of field is read from scene-file JSON and remapped when a template is
// cloned. Add an overload of ReadField (and RemapField for link-like kinds) to teach
// the loader a new field type.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/link.h"
#include "platform/core/optional_shared.h"
#include "platform/core/optional_text.h"
#include "platform/core/vector_math.h"

namespace tq {

class Asset;
class ObjectTemplate;

// Declared here so the component link reader can call it; a definition must be available for each
// C that is used that way.
template <class C>
C* GetComponentOf(SceneObject& object);

// What a field reader needs from the loader: ids of this file, templates and assets.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // Null means the id is unknown; the readers turn that into their own message or try the other
    // kind of id.
    virtual SceneObject* FindObject(std::string_view id) = 0;
    virtual Component* FindComponent(std::string_view id) = 0;
    // May return null and leave error empty: the template reader then words the message itself.
    virtual std::shared_ptr<ObjectTemplate> FindTemplate(std::string_view name, std::string& error) = 0;
    // The make function builds a blank asset of the field's type. Null means failure and needs a
    // text in error, since the asset reader passes error on as it is and an empty one would read
    // as success. An asset together with a text means usable, but with something to report.
    virtual std::shared_ptr<Asset> FindAsset(std::string_view path, const std::function<std::shared_ptr<Asset>()>& make,
                                             std::string& error) = 0;
};

// Maps prototype objects and components to their clones; others map to themselves.
class LinkRemap {
public:
    virtual ~LinkRemap() = default;
    // Must accept null, which RemapField passes for a link that is unset or whose target is dead.
    virtual SceneObject* MapObject(SceneObject* object) const = 0;
    virtual Component* MapComponent(Component* component) const = 0;
};

std::string JsonKind(const Json& j);

std::string ReadField(const Json& j, bool& out, FieldReader&);
std::string ReadField(const Json& j, int& out, FieldReader&);
std::string ReadField(const Json& j, float& out, FieldReader&);
std::string ReadField(const Json& j, std::string& out, FieldReader&);
std::string ReadField(const Json& j, OptionalText& out, FieldReader&);
std::string ReadField(const Json& j, Vec2& out, FieldReader&);
std::string ReadField(const Json& j, Vec3& out, FieldReader&);
std::string ReadField(const Json& j, Color& out, FieldReader&);
std::string ReadField(const Json& j, Link<SceneObject>& out, FieldReader& reader);
std::string ReadField(const Json& j, std::shared_ptr<ObjectTemplate>& out, FieldReader& reader);

std::string ReadEnum(const Json& j, int& out, std::span<const EnumName> names);

// Works through a plain int so that ReadEnum need not be a template. An enum becomes readable once
// EnumNames accepts a value of it.
template <class E>
requires std::is_enum_v<E> std::string ReadField(const Json& j, E& out, FieldReader&) {
    int value = static_cast<int>(out);
    std::string error = ReadEnum(j, value, EnumNames(out));
    if (error.empty()) out = static_cast<E>(value);
    return error;
}

// Finds the component a link names: a component id, or an object id whose first
// component of the wanted kind is taken.
std::string ResolveComponentLink(const Json& j, FieldReader& reader,
                                 const std::function<Component*(SceneObject&)>& pickOnObject,
                                 const std::function<bool(Component*)>& accepts, const char* kindName, Component*& out);

// The dynamic_cast test also lets classes derived from C through. ClassName.data() is passed as a
// C string, so ClassName must view text that ends in a null character.
template <class C>
requires std::is_base_of_v<Component, C> std::string ReadField(const Json& j, Link<C>& out, FieldReader& reader) {
    Component* found = nullptr;
    std::string error = ResolveComponentLink(
        j, reader, [](SceneObject& o) -> Component* { return GetComponentOf<C>(o); },
        [](Component* c) { return dynamic_cast<C*>(c) != nullptr; }, C::ClassName.data(), found);
    // A JSON null succeeds with found still null, and the cast of null makes an unset link.
    if (error.empty()) out = Link<C>(dynamic_cast<C*>(found));
    return error;
}

template <class A>
requires std::is_base_of_v<Asset, A> std::string ReadField(const Json& j, std::shared_ptr<A>& out,
                                                           FieldReader& reader) {
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_string()) return "expected a path, got " + JsonKind(j);
    const std::string path = j.get<std::string>();
    std::string error;
    auto asset = reader.FindAsset(
        path, [] { return std::make_shared<A>(); }, error);
    if (!asset) return error;
    // The asset found for a path may have been made for a field of another type; the cast then
    // gives null and the field keeps its old value.
    auto typed = std::dynamic_pointer_cast<A>(asset);
    if (!typed) return "'" + path + "' is already loaded as another kind of asset";
    // A usable asset may still come with a problem to report (a placeholder picture).
    out = std::move(typed);
    return error;
}

// Items are read into a fresh list that replaces the old one only when all succeed, so nothing
// merges with earlier contents. Any message from an item stops the read there; in nested lists the
// positions add up, as in "item 2: item 0: ...".
template <class T>
std::string ReadField(const Json& j, std::vector<T>& out, FieldReader& reader) {
    if (!j.is_array()) return "expected a list, got " + JsonKind(j);
    std::vector<T> items(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        std::string error = ReadField(j[i], items[i], reader);
        if (!error.empty()) return "item " + std::to_string(i) + ": " + error;
    }
    out = std::move(items);
    return {};
}

// Read as the shared pointer it holds, which keeps what that reader leaves on a problem.
template <class T>
std::string ReadField(const Json& j, OptionalShared<T>& out, FieldReader& reader) {
    std::shared_ptr<T> shared = out.shared();
    std::string error = ReadField(j, shared, reader);
    out = std::move(shared);
    return error;
}

// The fallback for kinds that refer to nothing in the scene. Overload resolution prefers the more
// specific versions below, so a new link-like kind without its own overload would land here and
// keep pointing at the prototype.
template <class T>
void RemapField(T&, const LinkRemap&) {}

void RemapField(Link<SceneObject>& link, const LinkRemap& remap);

// If the mapped component is null or not a C, the cast gives null and the link ends up unset.
template <class C>
requires std::is_base_of_v<Component, C>
void RemapField(Link<C>& link, const LinkRemap& remap) {
    link = Link<C>(dynamic_cast<C*>(remap.MapComponent(link.Get())));
}

// Remaps in place, and recurses for lists of lists; for plain items each call is the empty
// fallback.
template <class T>
void RemapField(std::vector<T>& items, const LinkRemap& remap) {
    for (auto& item : items) RemapField(item, remap);
}

// The kind of a field and its value, as `toothquest --classes` lists them.
std::string FieldTypeName(const bool*);
std::string FieldTypeName(const int*);
std::string FieldTypeName(const float*);
std::string FieldTypeName(const std::string*);
std::string FieldTypeName(const OptionalText*);
std::string FieldTypeName(const Vec2*);
std::string FieldTypeName(const Vec3*);
std::string FieldTypeName(const Color*);
std::string FieldTypeName(const Link<SceneObject>*);
std::string FieldTypeName(const std::shared_ptr<ObjectTemplate>*);
std::string EnumTypeName(std::span<const EnumName> names);

// E{} is only there to pick the right EnumNames by type.
template <class E>
requires std::is_enum_v<E> std::string FieldTypeName(const E*) { return EnumTypeName(EnumNames(E{})); }
template <class C>
requires std::is_base_of_v<Component, C> std::string FieldTypeName(const Link<C>*) {
    return "link to " + std::string(C::ClassName);
}
template <class A>
requires std::is_base_of_v<Asset, A> std::string FieldTypeName(const std::shared_ptr<A>*) { return "asset path"; }
template <class T>
std::string FieldTypeName(const OptionalShared<T>*) {
    return FieldTypeName(static_cast<const std::shared_ptr<T>*>(nullptr));
}
// The overloads for built-in types must stay declared above this template: a const float* belongs
// to no namespace, so a later declaration would not be found when the template is used.
template <class T>
std::string FieldTypeName(const std::vector<T>*) {
    return "list of " + FieldTypeName(static_cast<const T*>(nullptr));
}

Json WriteField(bool v);
Json WriteField(int v);
Json WriteField(float v);
Json WriteField(const std::string& v);
Json WriteField(const OptionalText& v);
Json WriteField(const Vec2& v);
Json WriteField(const Vec3& v);
Json WriteField(const Color& v);
Json WriteField(const Link<SceneObject>& v);
Json WriteField(const std::shared_ptr<ObjectTemplate>& v);
Json WriteEnum(int value, std::span<const EnumName> names);

template <class E>
requires std::is_enum_v<E> Json WriteField(E v) { return WriteEnum(static_cast<int>(v), EnumNames(v)); }
// Writes the component's own id, not that of its object; an unset or dead link becomes null.
template <class C>
requires std::is_base_of_v<Component, C> Json WriteField(const Link<C>& v) {
    return v ? Json(v->ComponentId()) : Json();
}
template <class A>
requires std::is_base_of_v<Asset, A> Json WriteField(const std::shared_ptr<A>& v) { return v ? Json(v->path) : Json(); }
template <class T>
Json WriteField(const OptionalShared<T>& v) {
    return WriteField(v.shared());
}
// Starting from Json::array() makes an empty vector come out as [] rather than null. As with
// FieldTypeName, the overloads for built-in types have to come first.
template <class T>
Json WriteField(const std::vector<T>& items) {
    Json list = Json::array();
    for (const auto& item : items) list.push_back(WriteField(item));
    return list;
}

} // namespace tq
