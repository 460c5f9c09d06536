#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/draw_list.h"

namespace tq {

// Where one picture sits in the atlas: a page (a layer of the atlas texture) and its
// pixel rectangle there. A one-pixel border copied from the picture's edges surrounds it,
// so filtering never reaches a neighbour.
struct AtlasSlot {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// Packs UI pictures into square pages so a whole canvas draws from one texture. Pictures
// are known by identity and version: an unchanged label is uploaded once and stays while
// something holds it. When the pages fill up, the pictures drawn so far in this frame are
// packed again; the others (a scene's art kept by the asset store, texts kept by the
// layout cache) leave the atlas and come back when they are drawn again.
class UiAtlas {
public:
    explicit UiAtlas(int pageSize = 2048, int maxPages = 8);

    struct Upload {
        AtlasSlot slot;
        std::shared_ptr<const ImageData> pixels;  // the picture, or a scaled copy of it
    };

    // Forgets pictures nobody holds any more and starts a frame. Call once a frame, before Place.
    void Sweep();
    // The slot of `image`, placing (and queueing an upload of) a new or changed picture.
    // A broken picture gets the placeholder and one line through `report`. Slots found
    // earlier in a frame may move when a later Place repacks: read them all afterwards.
    AtlasSlot Place(const std::shared_ptr<const ImageData>& image);
    AtlasSlot Find(const ImageData* image) const;
    // A small white block for plain rectangles.
    AtlasSlot WhiteSlot() const { return white; }

    std::vector<Upload> TakeUploads();
    int PageSize() const { return pageSize; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    size_t ImageCount() const { return entries.size(); }
    int RepackCount() const { return repacks; }

    std::function<void(const std::string&)> report;

private:
    struct Shelf {
        int y, height, cursor;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int top = 0;
    };
    struct Entry {
        std::weak_ptr<const ImageData> image;
        uint64_t version = 0;
        AtlasSlot slot;
        bool hasSlot = false;      // false: drawn with the placeholder
        bool reported = false;     // its fault was already written once
        uint64_t lastFrame = 0;    // the frame that last placed it
    };

    bool AllocateOnPage(Page& page, int pageIndex, int width, int height, AtlasSlot& out);
    bool Allocate(int width, int height, bool mayAddPage, AtlasSlot& out);
    void Reset();
    void Repack();
    bool Store(Entry& entry, const std::shared_ptr<const ImageData>& pixels);
    std::shared_ptr<const ImageData> Prepare(const std::shared_ptr<const ImageData>& image, Entry& entry);
    void Report(Entry& entry, const std::string& line);

    int pageSize;
    int maxPages;
    std::vector<Page> pages;
    std::unordered_map<const ImageData*, Entry> entries;
    std::vector<Upload> queued;
    AtlasSlot white;
    AtlasSlot placeholder;
    long long usedArea = 0;
    long long deadArea = 0;
    int repacks = 0;
    uint64_t frame = 0;
};

// The checkerboard drawn in place of a missing or broken picture.
std::shared_ptr<const ImageData> PlaceholderImage();

// The picture with its one-pixel border, premultiplied by alpha, ready for the GPU.
std::vector<uint8_t> PaddedPremultiplied(const ImageData& image);

} // namespace tq
