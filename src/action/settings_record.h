#pragma once

// Plain settings records owned by a behaviour (a motor's movement settings, an attack's
// timing) are written in scene files as one object of their editor fields:
//     "movement": { "maxForwardSpeed": 8, "gravity": 25 }
// A record lists its editor fields once, in a static Visit, and is read, copied with its
// links remapped, and listed through that one list.

#include <string>
#include <type_traits>

#include "platform/core/field_codec.h"

namespace tq {

template <class R>
concept SettingsRecord = requires {
    typename R::IsSettingsRecord;
};

template <SettingsRecord R>
std::string ReadField(const Json& j, R& out, FieldReader& reader) {
    if (!j.is_object()) return "expected a settings object, got " + JsonKind(j);
    R copy = out;
    for (const auto& [key, value] : j.items()) {
        std::string error;
        bool known = false;
        R::Visit([&](const char* name, auto member) {
            if (known || key != name) return;
            known = true;
            error = ReadField(value, copy.*member, reader);
        });
        if (!known) error = "no such setting";
        if (!error.empty()) return "'" + key + "': " + error;
    }
    out = std::move(copy);
    return {};
}

template <SettingsRecord R>
void RemapField(R& record, const LinkRemap& remap) {
    R::Visit([&](const char*, auto member) { RemapField(record.*member, remap); });
}

template <SettingsRecord R>
std::string FieldTypeName(const R*) {
    return "settings";
}

template <SettingsRecord R>
Json WriteField(const R& record) {
    Json out = Json::object();
    R::Visit([&](const char* name, auto member) { out[name] = WriteField(record.*member); });
    return out;
}

} // namespace tq
