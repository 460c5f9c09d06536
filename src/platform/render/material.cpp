#include "platform/render/material.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tq {

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = numbers.find(property);
    return it == numbers.end() ? fallback : it->second;
}

int Material::GetInt(std::string_view property, int fallback) const {
    auto it = numbers.find(property);
    return it == numbers.end() ? fallback : static_cast<int>(std::lround(it->second));
}

std::string Material::Load(const std::filesystem::path& materialFile) {
    std::ifstream in(materialFile, std::ios::binary);
    if (!in) return "no such file '" + path + "'";
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) return "material '" + path + "' is not a JSON object";
    if (doc.contains("shader")) {
        if (!doc["shader"].is_string()) return "material '" + path + "': 'shader' must be text";
        shader = doc["shader"].get<std::string>();
    }
    if (!doc.contains("properties")) return {};
    if (!doc["properties"].is_object()) return "material '" + path + "': 'properties' must be an object";
    for (const auto& [key, value] : doc["properties"].items()) {
        if (value.is_number() && std::isfinite(value.get<double>())) {
            numbers[key] = value.get<float>();
        } else if (value.is_string()) {
            texts[key] = value.get<std::string>();
        } else if (value.is_array() && (value.size() == 3 || value.size() == 4) &&
                   std::all_of(value.begin(), value.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
            colors[key] = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                           value.size() == 4 ? value[3].get<float>() : 1.0f};
        } else {
            return "material '" + path + "': property '" + key + "' must be a number, a colour or a text";
        }
    }
    return {};
}

} // namespace tq
