#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tq {

class AssetStore;

// Something a scene names by path under the content folder: a sound clip, a sprite, a
// material, an animation clip. Backends read the file when they first need it.
class Asset {
public:
    virtual ~Asset() = default;
    // Returns an empty string when the file is usable, else what is wrong with it.
    virtual std::string Load(const std::filesystem::path& file);

    std::string path; // as the scene names it, relative to the content folder
    std::string name; // the file name without folder and extension
    std::filesystem::path file;
    // The store that loads this asset, for assets that name other assets (a clip's sprites).
    AssetStore* store = nullptr;
    // Set by Load when it reports a problem yet the asset still works, such as a picture
    // drawn as a placeholder: the store keeps it and the problem is still reported.
    bool usableDespiteError = false;
};

// Finds assets by content path. A path names a file under the content folder or, for
// pictures and sounds made at build time, under the generated folder; the content
// folder wins when both have it.
class AssetStore {
public:
    explicit AssetStore(std::filesystem::path contentRoot, std::filesystem::path generatedRoot = {})
        : root(std::move(contentRoot)), generated(std::move(generatedRoot)) {}

    std::shared_ptr<Asset> Find(std::string_view path, const std::function<std::shared_ptr<Asset>()>& make,
                                std::string& error);
    // The file a content path names; empty when the path leaves the content folder.
    std::filesystem::path Locate(std::string_view path) const;
    const std::filesystem::path& Root() const { return root; }
    const std::filesystem::path& GeneratedRoot() const { return generated; }

private:
    std::filesystem::path root;
    std::filesystem::path generated;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
};

// The whole of a content file as text, or nothing when it cannot be read.
std::optional<std::string> ReadAssetText(const std::filesystem::path& file);

// A path from content must stay inside the content folder.
bool IsSafeContentPath(std::string_view path);

// The file a content path names: under `contentRoot`, else under `generatedRoot` when it
// is there (and that folder is given); empty when the path leaves the content folder.
std::filesystem::path LocateContentFile(const std::filesystem::path& contentRoot,
                                        const std::filesystem::path& generatedRoot, std::string_view path);

} // namespace tq
