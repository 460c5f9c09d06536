/*
 * Turns content paths into files and loaded assets. AssetStore::Find checks its cache, vets the
 * path, lets the caller's factory make the object, fills in its identity and then calls Load.
 * Paths are resolved by LocateContentFile, which the store and outside callers share.
 */
#include "platform/core/asset.h"

#include <fstream>
#include <sstream>

namespace tq {

std::string Asset::Load(const std::filesystem::path& assetFile) {
    // The error_code overload reports failure by returning false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(assetFile, ec)) return "no such file '" + path + "'";
    return {};
}

std::optional<std::string> ReadAssetText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file gives an empty string, not nullopt, which is kept for files that cannot be
    // opened.
    text << in.rdbuf();
    return text.str();
}

bool IsSafeContentPath(std::string_view path) {
    if (path.empty()) return false;
    std::filesystem::path p{std::string(path)};
    if (p.is_absolute() || p.has_root_name()) return false;
    // Compares whole path parts: "a/../b" is refused although it would end up inside, while "a..b"
    // is accepted.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::filesystem::path LocateContentFile(const std::filesystem::path& contentRoot,
                                        const std::filesystem::path& generatedRoot, std::string_view path) {
    if (!IsSafeContentPath(path)) return {};
    std::filesystem::path relative{std::string(path)};
    std::filesystem::path file = contentRoot / relative;
    std::error_code ec;
    if (!generatedRoot.empty() && !std::filesystem::exists(file, ec)) {
        std::filesystem::path made = generatedRoot / relative;
        if (std::filesystem::exists(made, ec)) return made;
    }
    // Also returned when neither folder has the file, so the caller's error comes from loading it.
    return file;
}

std::filesystem::path AssetStore::Locate(std::string_view path) const {
    return LocateContentFile(root, generated, path);
}

std::shared_ptr<Asset> AssetStore::Find(std::string_view path, const std::function<std::shared_ptr<Asset>()>& make,
                                        std::string& error) {
    // The key is the path text as given. A hit neither calls make nor touches error.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (!IsSafeContentPath(path)) {
        error = "asset path '" + std::string(path) + "' must stay inside the content folder";
        return nullptr;
    }
    std::shared_ptr<Asset> asset = make();
    // These are set before Load because it may read them; the base Load quotes path in its
    // message.
    asset->path = std::string(path);
    asset->file = Locate(path);
    asset->name = asset->file.stem().string();
    asset->store = this;
    error = asset->Load(asset->file);
    // A failed asset is not cached, so the next Find for it tries again.
    if (!error.empty() && !asset->usableDespiteError) return nullptr;
    cache.emplace(asset->path, asset);
    return asset;
}

} // namespace tq
