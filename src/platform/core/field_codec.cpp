/*
 * Turns JSON values into typed fields and back, and gives the text that names each field type. A
 * reader returns an empty string on success or a message on failure, and the ReadField overloads
 * here leave the field as it was when they fail. Vectors and colours go through ReadFloats, which
 * uses the float reader for each item; links and templates are looked up through the FieldReader.
 * ReadEnum and ResolveComponentLink hold the untemplated work behind the templates in the header.
 */
#include "platform/core/field_codec.h"

#include <cmath>
#include <limits>

#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"

namespace tq {

// The wording completes "expected ..., got ...". JSON 3 and 3.0 are different kinds, so 3.0 in an
// int field gives "expected a whole number, got a number".
std::string JsonKind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "true/false";
    case Json::value_t::string:
        return "text";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "a whole number";
    default:
        return "something else";
    }
}

std::string ReadField(const Json& j, bool& out, FieldReader&) {
    if (!j.is_boolean()) return "expected true or false, got " + JsonKind(j);
    out = j.get<bool>();
    return {};
}

std::string ReadField(const Json& j, int& out, FieldReader&) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // Large unsigned values must be caught before the signed read below: 18446744073709551615
        // would turn into -1 there and pass the range test.
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            return "whole number out of range";
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return "whole number out of range";
        out = static_cast<int>(v);
        return {};
    }
    return "expected a whole number, got " + JsonKind(j);
}

std::string ReadField(const Json& j, float& out, FieldReader&) {
    if (!j.is_number()) return "expected a number, got " + JsonKind(j);
    double v = j.get<double>();
    // The test is made on the double, before narrowing: 1e39 is a fine double but lies beyond the
    // largest float, about 3.4e38. NaN compares false with everything, so only isfinite stops it.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return "number out of range";
    out = static_cast<float>(v);
    return {};
}

std::string ReadField(const Json& j, std::string& out, FieldReader&) {
    if (!j.is_string()) return "expected text, got " + JsonKind(j);
    out = j.get<std::string>();
    return {};
}

std::string ReadField(const Json& j, OptionalText& out, FieldReader&) {
    if (!j.is_string()) return "expected text, got " + JsonKind(j);
    out = j.get<std::string>();
    return {};
}

namespace {

// Fills out as it goes, so an error can leave it half written; callers pass a scratch array and
// copy it over only on success. Entries past the end of a shorter list keep what the caller put
// there.
std::string ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, FieldReader& reader) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        std::string want = minCount == maxCount ? std::to_string(minCount)
                                                : std::to_string(minCount) + " or " + std::to_string(maxCount);
        return "expected a list of " + want + " numbers, got " + JsonKind(j);
    }
    for (size_t i = 0; i < j.size(); ++i) {
        std::string error = ReadField(j[i], out[i], reader);
        // Positions count from zero: [1, "a", 3] gives "item 1: expected a number, got text".
        if (!error.empty()) return "item " + std::to_string(i) + ": " + error;
    }
    return {};
}

} // namespace

std::string ReadField(const Json& j, Vec2& out, FieldReader& reader) {
    float v[2] = {out.x, out.y};
    std::string error = ReadFloats(j, v, 2, 2, reader);
    if (error.empty()) out = {v[0], v[1]};
    return error;
}

std::string ReadField(const Json& j, Vec3& out, FieldReader& reader) {
    float v[3] = {out.x, out.y, out.z};
    std::string error = ReadFloats(j, v, 3, 3, reader);
    if (error.empty()) out = {v[0], v[1], v[2]};
    return error;
}

std::string ReadField(const Json& j, Color& out, FieldReader& reader) {
    // Alpha starts at 1 rather than at the field's present value, so [0.2, 0.4, 0.6] always gives
    // alpha 1, whatever the default colour had.
    float v[4] = {out.r, out.g, out.b, 1.0f};
    std::string error = ReadFloats(j, v, 3, 4, reader);
    if (error.empty()) out = {v[0], v[1], v[2], v[3]};
    return error;
}

std::string ReadField(const Json& j, Link<SceneObject>& out, FieldReader& reader) {
    if (j.is_null()) {
        out.Reset();
        return {};
    }
    if (!j.is_string()) return "expected an object id, got " + JsonKind(j);
    std::string id = j.get<std::string>();
    SceneObject* object = reader.FindObject(id);
    // An id that names no object may name a component, and the link then goes to the object
    // holding it. Object ids win when both exist.
    if (!object)
        if (Component* component = reader.FindComponent(id)) object = &component->Object();
    if (!object) return "no object with id '" + id + "'";
    out = Link<SceneObject>(object);
    return {};
}

void RemapField(Link<SceneObject>& link, const LinkRemap& remap) {
    // Get() is null for an unset link or a dead target, so MapObject is called with null in those
    // cases.
    link = Link<SceneObject>(remap.MapObject(link.Get()));
}

std::string ReadField(const Json& j, std::shared_ptr<ObjectTemplate>& out, FieldReader& reader) {
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_string()) return "expected a template name, got " + JsonKind(j);
    std::string error;
    auto found = reader.FindTemplate(j.get<std::string>(), error);
    // The lookup's own message is preferred; the general one is used only when it left none.
    if (!found) return error.empty() ? "no template named '" + j.get<std::string>() + "'" : error;
    out = std::move(found);
    return {};
}

std::string ReadEnum(const Json& j, int& out, std::span<const EnumName> names) {
    if (j.is_number_integer()) {
        // Any number is kept: behaviours decide what an unlisted value means.
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return "whole number out of range";
        out = static_cast<int>(v);
        return {};
    }
    if (j.is_string()) {
        // Names must match exactly, including case; if a name is listed twice, the first entry
        // wins.
        for (const EnumName& n : names)
            if (j.get<std::string>() == n.name) {
                out = n.value;
                return {};
            }
        std::string known;
        for (const EnumName& n : names) known += (known.empty() ? "" : ", ") + std::string(n.name);
        return "unknown value '" + j.get<std::string>() + "' (known: " + known + ")";
    }
    return "expected a name or a whole number, got " + JsonKind(j);
}

std::string ResolveComponentLink(const Json& j, FieldReader& reader,
                                 const std::function<Component*(SceneObject&)>& pickOnObject,
                                 const std::function<bool(Component*)>& accepts, const char* kindName,
                                 Component*& out) {
    // Cleared before anything else, so a JSON null succeeds with no component and every failure
    // leaves null too.
    out = nullptr;
    if (j.is_null()) return {};
    if (!j.is_string()) return "expected an object or component id, got " + JsonKind(j);
    std::string id = j.get<std::string>();
    // Component ids are tried before object ids, the reverse of the object link reader. A
    // component of the wrong kind ends the search with an error, even if an object has the same
    // id.
    if (Component* named = reader.FindComponent(id)) {
        if (!accepts(named)) return "component '" + id + "' is not a " + kindName;
        out = named;
        return {};
    }
    SceneObject* object = reader.FindObject(id);
    if (!object) return "no object with id '" + id + "'";
    out = pickOnObject(*object);
    if (!out) return "object '" + id + "' has no " + kindName;
    return {};
}

// The pointer only selects the overload by type and is never read, which is why callers can pass
// null.
std::string FieldTypeName(const bool*) { return "bool"; }
std::string FieldTypeName(const int*) { return "int"; }
std::string FieldTypeName(const float*) { return "float"; }
std::string FieldTypeName(const std::string*) { return "text"; }
std::string FieldTypeName(const OptionalText*) { return "text"; }
std::string FieldTypeName(const Vec2*) { return "vector2"; }
std::string FieldTypeName(const Vec3*) { return "vector3"; }
std::string FieldTypeName(const Color*) { return "colour"; }
std::string FieldTypeName(const Link<SceneObject>*) { return "link to object"; }
std::string FieldTypeName(const std::shared_ptr<ObjectTemplate>*) { return "template name"; }

// Two entries Off=0 and On=1 come out as "one of Off=0 On=1".
std::string EnumTypeName(std::span<const EnumName> names) {
    std::string text = "one of";
    for (const EnumName& n : names) text += " " + std::string(n.name) + "=" + std::to_string(n.value);
    return text;
}

Json WriteField(bool v) { return v; }
Json WriteField(int v) { return v; }
Json WriteField(float v) { return v; }
Json WriteField(const std::string& v) { return v; }
Json WriteField(const OptionalText& v) { return v.str(); }
Json WriteField(const Vec2& v) { return Json::array({v.x, v.y}); }
Json WriteField(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
// Alpha is written even when the colour was read from three numbers, so such a list comes back
// with four.
Json WriteField(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
// Gives the target's name, not an id; an unset link, or one whose target has been destroyed, gives
// null.
Json WriteField(const Link<SceneObject>& v) { return v ? Json(v->name) : Json(); }
Json WriteField(const std::shared_ptr<ObjectTemplate>& v) { return v ? Json(v->name) : Json(); }

Json WriteEnum(int value, std::span<const EnumName> names) {
    // Where two names share a value the first is written. An unlisted value falls through to the
    // plain number, which ReadEnum accepts back.
    for (const EnumName& n : names)
        if (n.value == value) return n.name;
    return value;
}

} // namespace tq
