#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// One font file and what has to be faked because the family has no such face.
struct FontFace {
    std::string file;
    bool synthesizeBold = false;
    bool synthesizeItalic = false;
    bool emoji = false; // colour pictures: drawn at the font's own size and scaled
    bool operator==(const FontFace&) const = default;
};

// Finds font files by family name ("Loma", "NotoSansThai", "Noto Sans", "Purisa") in a
// few font folders. Names match file names without case, spaces, '-' or '_', so
// "NotoSansThai" finds NotoSansThai-Regular.ttf and NotoSansThai-Bold.ttf. A family that
// is not installed is reported once and drawn with Loma.
class FontLibrary {
public:
    using LogSink = std::function<void(const std::string&)>;
    static constexpr std::string_view kDefaultFamily = "Loma";

    explicit FontLibrary(std::vector<std::filesystem::path> directories = DefaultDirectories(), LogSink log = {});
    static std::vector<std::filesystem::path> DefaultDirectories();

    // The families to try for `family`, in order: the family itself (or Loma when it is
    // missing), its partner for the script it lacks (Noto Sans Thai has no Latin letters,
    // Noto Sans no Thai), Loma and Noto Sans, then the colour emoji. Missing files are left
    // out; empty only when no font at all is installed.
    std::vector<FontFace> Chain(std::string_view family, bool bold, bool italic);
    // The colour emoji face; empty file when it is not installed.
    FontFace Emoji();

private:
    // The face of an installed family, or an empty file.
    FontFace Find(const std::string& key, bool bold, bool italic);
    std::string FindFile(const std::string& key, std::initializer_list<std::string_view> suffixes);
    void Scan();

    std::vector<std::filesystem::path> directories;
    LogSink log;
    bool scanned = false;
    std::map<std::string, std::string> files; // normalised file stem -> path, first folder wins
    std::set<std::string> reported;
};

// "Noto Sans-Thai" -> "notosansthai": the form family and file names are compared in.
std::string NormalizeFontName(std::string_view name);

} // namespace tq
