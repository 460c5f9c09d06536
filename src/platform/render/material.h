#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/vector_math.h"

namespace tq {

// Surface settings read from a content file: a shader name and named properties, as
//   { "shader": "UI/Default", "properties": { "_StencilComp": 6, "_Color": [1, 1, 1, 1] } }
// Numbers, colours (lists of 3 or 4 numbers) and texts (texture paths) are kept apart.
// UI images read the stencil properties "_Stencil" (reference), "_StencilComp"
// (comparison, 0 disabled ... 8 always), "_StencilOp", "_StencilReadMask",
// "_StencilWriteMask" and "_ColorMask" (0 draws no colour).
class Material : public Asset {
public:
    std::string Load(const std::filesystem::path& file) override;

    std::string shader;
    std::map<std::string, float, std::less<>> numbers;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, std::string, std::less<>> texts;

    bool HasNumber(std::string_view property) const { return numbers.find(property) != numbers.end(); }
    float GetFloat(std::string_view property, float fallback = 0) const;
    int GetInt(std::string_view property, int fallback = 0) const;
    void SetFloat(std::string_view property, float value) { numbers[std::string(property)] = value; }
    void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
};

} // namespace tq
