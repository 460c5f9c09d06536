/*
 * Finds installed font files by family name and style and builds the ordered list of faces to draw
 * a text with. The folders are read once, on the first lookup, into a map from normalised file
 * name to path. Find picks the closest style of one family, and Chain joins the wanted family, its
 * partner, the general fallbacks and the emoji font. Family keys must be normalised before they
 * reach Find, or they match nothing.
 */
#include "platform/text/font_library.h"

#include <cctype>
#include <iostream>

namespace tq {
namespace {

// Families that lack a script the game writes, and the family that draws it for them.
const std::map<std::string, std::string, std::less<>> kPartners = {
    {"notosansthai", "notosans"},   {"notoloopedthai", "notosans"}, {"notosansthailooped", "notosans"},
    {"notoserifthai", "notoserif"}, {"notosans", "notosansthai"},   {"notoserif", "notoserifthai"},
};

// Tried in this order, and written in normalised form because Chain passes them to Find as they
// are.
constexpr std::string_view kFallbacks[] = {"loma", "notosans", "notosansthai"};
constexpr std::string_view kEmojiFamily = "notocoloremoji";

} // namespace

// Makes file names and family names comparable: "NotoSans-Bold.ttf" becomes "notosansbold".
std::string NormalizeFontName(std::string_view name) {
    for (std::string_view extension : {".ttf", ".otf", ".TTF", ".OTF"})
        if (name.size() > extension.size() && name.ends_with(extension)) name.remove_suffix(extension.size());
    std::string out;
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_') continue;
        // tolower is undefined for negative values, which a plain char can hold, hence the cast.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

FontLibrary::FontLibrary(std::vector<std::filesystem::path> folders, LogSink sink)
    : directories(std::move(folders)), log(std::move(sink)) {}

std::vector<std::filesystem::path> FontLibrary::DefaultDirectories() {
    return {"/usr/share/fonts/truetype/tlwg", "/usr/share/fonts/opentype/tlwg", "/usr/share/fonts/truetype/noto",
            "/usr/share/fonts/opentype/noto"};
}

void FontLibrary::Scan() {
    if (scanned) return;
    // Set before reading, so the folders are read once even when they are missing or empty; fonts
    // installed later are not seen.
    scanned = true;
    for (const auto& folder : directories) {
        std::error_code error;
        // The error code replaces exceptions: a folder that cannot be opened is skipped, and a
        // failed step ends that folder.
        for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::end(it);
             it.increment(error)) {
            std::string extension = it->path().extension().string();
            if (extension != ".ttf" && extension != ".otf") continue;
            // emplace keeps an entry that is already there, so earlier folders win over later
            // ones.
            files.emplace(NormalizeFontName(it->path().stem().string()), it->path().string());
        }
    }
}

// Suffixes are tried in the order given and the first hit wins; the result is empty when none
// match.
std::string FontLibrary::FindFile(const std::string& key, std::initializer_list<std::string_view> suffixes) {
    for (std::string_view suffix : suffixes) {
        auto it = files.find(key + std::string(suffix));
        if (it != files.end()) return it->second;
    }
    return {};
}

// Prefers a file made for the style. The flags in the result are the parts of the style the file
// name does not supply: asking for bold italic when only a bold file exists gives bold false,
// italic true. The emoji font ignores both.
FontFace FontLibrary::Find(const std::string& key, bool bold, bool italic) {
    Scan();
    if (key == kEmojiFamily) {
        std::string file = FindFile(key, {"", "regular"});
        return {file, false, false, !file.empty()};
    }
    if (bold && italic)
        if (auto file = FindFile(key, {"bolditalic", "boldoblique"}); !file.empty()) return {file, false, false};
    if (bold)
        if (auto file = FindFile(key, {"bold"}); !file.empty()) return {file, false, italic};
    if (italic)
        if (auto file = FindFile(key, {"italic", "oblique"}); !file.empty()) return {file, bold, false};
    if (auto file = FindFile(key, {"", "regular"}); !file.empty()) return {file, bold, italic};
    return {};
}

std::vector<FontFace> FontLibrary::Chain(std::string_view family, bool bold, bool italic) {
    std::string key = NormalizeFontName(family);
    if (key.empty()) key = NormalizeFontName(kDefaultFamily); // no font named: the default, quietly
    std::vector<FontFace> chain;
    auto add = [&](const std::string& name) {
        FontFace face = Find(name, bold, italic);
        bool seen = false;
        for (const auto& f : chain) seen = seen || f.file == face.file;
        if (!face.file.empty() && !seen) chain.push_back(face);
        // True even for a file already in the chain, so a repeat does not count as a missing font.
        return !face.file.empty();
    };
    // The insert marks the family as reported, so a missing one is logged once however many texts
    // use it.
    if (!add(key) && reported.insert(key).second && log) {
        log("Font '" + std::string(family) + "' is not installed; drawing the text with " +
            std::string(kDefaultFamily) + " instead");
    }
    if (auto partner = kPartners.find(key); partner != kPartners.end()) add(partner->second);
    for (std::string_view fallback : kFallbacks) add(std::string(fallback));
    // Checked before the emoji font is added, so having only that one still counts as no text
    // font.
    if (chain.empty() && reported.insert("").second && log) {
        std::string folders;
        for (const auto& folder : directories) folders += (folders.empty() ? "" : ", ") + folder.string();
        log("No font files found in " + folders + "; text is not drawn");
    }
    // With everything installed, "Noto Sans Thai" gives notosansthai, notosans, loma and then the
    // emoji font.
    add(std::string(kEmojiFamily));
    return chain;
}

FontFace FontLibrary::Emoji() { return Find(std::string(kEmojiFamily), false, false); }

} // namespace tq
