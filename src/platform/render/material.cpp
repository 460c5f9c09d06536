/*
 * Turns a material's JSON text into its settings. Load reads the whole file and hands it to Parse,
 * which walks the top-level keys and passes colour and stencil values to small readers. A reader
 * returns an empty string on success or a message, and the first message ends the parse. Keys are
 * applied as they are met, and a key that is absent keeps the value the material already had.
 */
#include "platform/render/material.h"

#include <fstream>
#include <sstream>

#include "platform/core/field_codec.h"

namespace tq {

namespace {

// ReadStencil casts these numbers straight to StencilOp, so they must match that enum's values.
constexpr EnumName kStencilOps[] = {
    {0, "Keep"}, {1, "Replace"}, {2, "IncrementSaturate"}, {3, "DecrementSaturate"}, {4, "Zero"},
};

std::string ReadColor(const Json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return "expected [r, g, b] or [r, g, b, a]";
    // Alpha starts at 1 for the three-part form: [1, 0.8, 0.8] gives (1, 0.8, 0.8, 1). `out` is
    // written only once every part has proved to be a number.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "colour parts must be numbers";
        parts[i] = j[i].get<float>();
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return {};
}

std::string ReadInt(const Json& j, int lo, int hi, int32_t& out) {
    if (!j.is_number_integer()) return "expected a whole number, got " + JsonKind(j);
    // Read as 64 bits so that 5000000000 fails the range check instead of wrapping into a 32-bit
    // value that might pass.
    auto v = j.get<int64_t>();
    if (v < lo || v > hi) return "must be from " + std::to_string(lo) + " to " + std::to_string(hi);
    out = static_cast<int32_t>(v);
    return {};
}

std::string ReadStencil(const Json& j, StencilState& out) {
    if (!j.is_object()) return "expected an object";
    for (const auto& [key, value] : j.items()) {
        std::string error;
        int32_t n = 0;
        if (key == "reference") {
            error = ReadInt(value, 0, 255, out.reference);
        } else if (key == "comparison") {
            error = ReadInt(value, 0, 8, out.comparison);
        } else if (key == "pass") {
            int op = static_cast<int>(out.pass);
            error = ReadEnum(value, op, kStencilOps);
            // The cast below would take any number, so the range is checked first.
            if (error.empty() && (op < 0 || op > 4)) error = "unknown stencil operation";
            if (error.empty()) out.pass = static_cast<StencilOp>(op);
        } else if (key == "readMask" || key == "writeMask") {
            error = ReadInt(value, 0, 255, n);
            if (error.empty()) (key == "readMask" ? out.readMask : out.writeMask) = static_cast<uint8_t>(n);
        } else if (key == "colorWrite") {
            if (value.is_boolean()) out.colorWrite = value.get<bool>();
            else error = "expected true or false";
        } else {
            error = "unknown setting";
        }
        if (!error.empty()) return "'stencil." + key + "': " + error;
    }
    return {};
}

} // namespace

std::string Material::Load(const std::filesystem::path& materialFile) {
    std::ifstream in(materialFile, std::ios::binary);
    if (!in) return "no such file '" + path + "'";
    std::stringstream text;
    text << in.rdbuf();
    return Parse(path, text.str());
}

std::string Material::Parse(std::string_view label, std::string_view text) {
    const std::string where = "material '" + std::string(label) + "': ";
    // The flags turn exceptions off and allow comments in the text; broken JSON comes back as a
    // discarded value.
    Json doc = Json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) return where + "not a JSON object";
    for (const auto& [key, value] : doc.items()) {
        std::string error;
        if (key == "color") {
            error = ReadColor(value, color);
        } else if (key == "texture") {
            if (value.is_null()) texture.clear();
            else if (!value.is_string()) error = "expected a path";
            else if (!IsSafeContentPath(value.get<std::string>()))
                error = "the path must stay inside the content folder";
            else texture = value.get<std::string>();
        } else if (key == "unlit") {
            if (value.is_boolean()) unlit = value.get<bool>();
            else error = "expected true or false";
        } else if (key == "stencil") {
            error = ReadStencil(value, stencil);
            // ReadStencil has already put 'stencil.' and the key into its message, so this skips
            // the shared ending, which would name the key twice.
            if (!error.empty()) return where + error;
            continue;
        } else {
            error = "unknown setting";
        }
        if (!error.empty()) return where + "'" + key + "': " + error;
    }
    return {};
}

} // namespace tq
