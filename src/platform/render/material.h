#pragma once

#include <memory>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/vector_math.h"
#include "platform/render/draw_list.h"

namespace tq {

// Surface settings for renderers, the sky and UI images, read from a small JSON file:
//   { "color": [1, 0.8, 0.8], "texture": "art/tooth.png", "unlit": false,
//     "stencil": { "reference": 1, "comparison": 8, "pass": "Replace", "colorWrite": false } }
// `texture` is a path below the content folder; the renderer decodes it when first drawn.
class Material : public Asset {
public:
    std::string Load(const std::filesystem::path& file) override;
    // Reads the settings from JSON text; `label` names the file in error messages.
    std::string Parse(std::string_view label, std::string_view text);

    Color color{1, 1, 1, 1};
    std::string texture;
    bool unlit = false; // drawn at its own colour, without lights or fog
    StencilState stencil;
};

} // namespace tq
