/*
 * Places UI pictures on shelves in square pages and queues their pixels for upload. Sweep starts a
 * frame and drops dead entries, Place finds or makes room for each picture, Find reads the settled
 * slots back, and TakeUploads hands over the queued pixels. Space is never freed one picture at a
 * time: `usedArea` only grows and `deadArea` counts what was given up, until Repack resets the
 * pages and packs this frame's pictures again. Sizes passed to the allocator include the border,
 * while the slots it returns do not.
 */
#include "platform/render/ui_atlas.h"

#include <algorithm>

namespace tq {

namespace {

constexpr int kBorder = 1;

std::shared_ptr<const ImageData> SolidImage(int size, uint8_t value) {
    auto image = std::make_shared<ImageData>();
    image->width = image->height = size;
    image->rgba.assign(static_cast<size_t>(size * size * 4), value);
    return image;
}

// Guards the pixel copies, which index `rgba` by width and height. The sides are widened before
// multiplying so the product does not overflow an int.
bool Valid(const ImageData& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

// Shrinks by nearest pixel with one scale for both sides, so the shape is kept. With limit 2046, a
// 4092x1000 picture gets scale 0.5 and becomes 2046x500.
std::shared_ptr<const ImageData> ScaledToFit(const ImageData& image, int limit) {
    float scale = std::min(static_cast<float>(limit) / static_cast<float>(image.width),
                           static_cast<float>(limit) / static_cast<float>(image.height));
    auto out = std::make_shared<ImageData>();
    // A very thin picture would round down to nothing: 10000x1 at limit 2046 gives height 0,
    // raised to 1 here.
    out->width = std::max(1, static_cast<int>(static_cast<float>(image.width) * scale));
    out->height = std::max(1, static_cast<int>(static_cast<float>(image.height) * scale));
    out->rgba.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4);
    for (int y = 0; y < out->height; ++y) {
        // Samples at the centre of the output pixel; the min keeps rounding from stepping past the
        // last source row.
        int sy = std::min(image.height - 1, static_cast<int>((static_cast<float>(y) + 0.5f) / scale));
        for (int x = 0; x < out->width; ++x) {
            int sx = std::min(image.width - 1, static_cast<int>((static_cast<float>(x) + 0.5f) / scale));
            std::copy_n(&image.rgba[(static_cast<size_t>(sy) * image.width + sx) * 4], 4,
                        &out->rgba[(static_cast<size_t>(y) * out->width + x) * 4]);
        }
    }
    out->version = image.version;
    return out;
}

} // namespace

std::shared_ptr<const ImageData> PlaceholderImage() {
    static const std::shared_ptr<const ImageData> checker = [] {
        auto image = std::make_shared<ImageData>();
        image->width = image->height = 16;
        image->placeholder = true;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool pink = ((x / 4) + (y / 4)) % 2 == 0;
                image->rgba.insert(image->rgba.end(), {static_cast<uint8_t>(pink ? 255 : 0), 0,
                                                       static_cast<uint8_t>(pink ? 255 : 0), 255});
            }
        return image;
    }();
    return checker;
}

std::vector<uint8_t> PaddedPremultiplied(const ImageData& image) {
    const int w = image.width + 2 * kBorder, h = image.height + 2 * kBorder;
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        // Clamping makes the border rows and columns repeat the nearest edge pixel.
        int sy = std::clamp(y - kBorder, 0, image.height - 1);
        for (int x = 0; x < w; ++x) {
            int sx = std::clamp(x - kBorder, 0, image.width - 1);
            const uint8_t* s = &image.rgba[(static_cast<size_t>(sy) * image.width + sx) * 4];
            uint8_t* d = &out[(static_cast<size_t>(y) * w + x) * 4];
            // Adding 127 rounds to nearest instead of down: colour 200 at alpha 128 gives 25727 /
            // 255 = 100.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * s[3] + 127) / 255);
            d[3] = s[3];
        }
    }
    return out;
}

UiAtlas::UiAtlas(int atlasPageSize, int atlasMaxPages)
    : pageSize(std::max(64, atlasPageSize)), maxPages(std::max(1, atlasMaxPages)) {
    Reset();
}

// Goes back to one page and drops queued uploads, whose slots no longer mean anything. The white
// block and the placeholder are placed first: they take 6 and 18 rows with borders, so they fit
// even the smallest page of 64 and need no new page.
void UiAtlas::Reset() {
    pages.assign(1, Page{});
    usedArea = deadArea = 0;
    queued.clear();
    auto reserve = [&](const std::shared_ptr<const ImageData>& image, AtlasSlot& slot) {
        Allocate(image->width + 2 * kBorder, image->height + 2 * kBorder, false, slot);
        queued.push_back({slot, image});
    };
    reserve(SolidImage(4, 255), white);
    reserve(PlaceholderImage(), placeholder);
}

// Picks the lowest shelf that is high enough and has width left, or opens a new one at `top`. A
// picture 20 high will not use a shelf 50 high while there is room for a new shelf, since 50 is
// more than twice 20. On failure the page is left unchanged.
bool UiAtlas::AllocateOnPage(Page& page, int pageIndex, int width, int height, AtlasSlot& out) {
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves)
        if (shelf.height >= height && shelf.cursor + width <= pageSize && (!best || shelf.height < best->height))
            best = &shelf;
    // A shelf much taller than the picture wastes its height: open a fitting one instead.
    if (best && best->height > height * 2 && page.top + height <= pageSize) best = nullptr;
    if (!best) {
        if (page.top + height > pageSize || width > pageSize) return false;
        page.shelves.push_back({page.top, height, 0});
        page.top += height;
        best = &page.shelves.back();
    }
    // The slot is the picture without its border: the first one on a fresh page starts at (1, 1).
    out = {pageIndex, best->cursor + kBorder, best->y + kBorder, width - 2 * kBorder, height - 2 * kBorder};
    best->cursor += width;
    usedArea += static_cast<long long>(width) * height;
    return true;
}

// Tries the pages in order, so earlier ones fill up first. With `mayAddPage` false, the caller
// gets the chance to repack before the atlas grows.
bool UiAtlas::Allocate(int width, int height, bool mayAddPage, AtlasSlot& out) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (AllocateOnPage(pages[i], static_cast<int>(i), width, height, out)) return true;
    if (!mayAddPage || static_cast<int>(pages.size()) >= maxPages) return false;
    pages.push_back(Page{});
    return AllocateOnPage(pages.back(), static_cast<int>(pages.size() - 1), width, height, out);
}

void UiAtlas::Sweep() {
    ++frame;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.image.expired()) {
            const AtlasSlot& s = it->second.slot;
            // The entry goes but its rectangle stays occupied until the next repack; the 2 is the
            // border on both sides.
            if (it->second.hasSlot) deadArea += static_cast<long long>(s.width + 2) * (s.height + 2);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void UiAtlas::Report(Entry& entry, const std::string& line) {
    if (entry.reported) return;
    entry.reported = true;
    if (report) report(line);
}

// Returns the pixels to upload: the picture itself, a shrunken copy when it is larger than a page
// less its border, or null when it is broken. The entry is needed only to report the fault once.
std::shared_ptr<const ImageData> UiAtlas::Prepare(const std::shared_ptr<const ImageData>& image, Entry& entry) {
    if (!Valid(*image)) {
        Report(entry, "a UI picture of " + std::to_string(image->width) + "x" + std::to_string(image->height) +
                          " with " + std::to_string(image->rgba.size()) + " bytes is broken; drawing a placeholder");
        return nullptr;
    }
    const int limit = pageSize - 2 * kBorder;
    if (image->width > limit || image->height > limit) return ScaledToFit(*image, limit);
    return image;
}

bool UiAtlas::Store(Entry& entry, const std::shared_ptr<const ImageData>& pixels) {
    AtlasSlot slot;
    if (!Allocate(pixels->width + 2 * kBorder, pixels->height + 2 * kBorder, true, slot)) return false;
    entry.slot = slot;
    entry.hasSlot = true;
    queued.push_back({slot, pixels});
    return true;
}

// Rebuilds the atlas from the entries placed in this frame, so every slot handed out before may be
// wrong afterwards. Place sets the picture, version and frame of its new entry before calling
// this; otherwise that entry would be erased here while Place still refers to it.
void UiAtlas::Repack() {
    ++repacks;
    Reset();
    std::vector<std::pair<std::shared_ptr<const ImageData>, Entry*>> live;
    for (auto it = entries.begin(); it != entries.end();) {
        Entry& entry = it->second;
        entry.hasSlot = false;
        auto image = entry.image.lock();
        // Only this frame's pictures are packed again; the others, drawn later in the frame
        // or in a later one, are placed anew then.
        if (!image || image->version != entry.version || entry.lastFrame != frame) {
            it = entries.erase(it);
            continue;
        }
        live.emplace_back(image, &entry);
        ++it;
    }
    // Tallest first packs shelves tightly.
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
        // Equal heights fall back to the address, so the order does not depend on how the map is
        // walked.
        if (a.first->height != b.first->height) return a.first->height > b.first->height;
        return a.first.get() < b.first.get();
    });
    for (auto& [image, entry] : live) {
        auto pixels = Prepare(image, *entry);
        if (pixels && !Store(*entry, pixels))
            Report(*entry, "the UI pictures on screen do not fit in the atlas; drawing a placeholder");
    }
}

AtlasSlot UiAtlas::Place(const std::shared_ptr<const ImageData>& image) {
    if (!image) return white;
    // The key is a bare address, which a new picture can reuse after the old one dies. The weak
    // pointer and the version in the entry tell the two apart.
    auto [it, fresh] = entries.try_emplace(image.get());
    Entry& entry = it->second;
    entry.lastFrame = frame;
    if (!fresh) {
        if (entry.image.lock() == image && entry.version == image->version) {
            if (entry.hasSlot) return entry.slot;
            // It did not fit before: try again, room may have come free since.
            if (!Valid(*image)) return placeholder;
        }
        // A new version, or a new picture at the address of a dead one: its old place is waste.
        if (entry.hasSlot) deadArea += static_cast<long long>(entry.slot.width + 2) * (entry.slot.height + 2);
        // A picture that did not fit says so once, however often it is tried again.
        const bool reported = entry.reported && entry.image.lock() == image && entry.version == image->version;
        // Starting from a blank entry clears `hasSlot`, so a failed placement cannot leave the old
        // slot in use.
        entry = Entry{};
        entry.lastFrame = frame;
        entry.reported = reported;
    }
    entry.image = image;
    entry.version = image->version;
    auto pixels = Prepare(image, entry);
    if (!pixels) return placeholder;
    const int w = pixels->width + 2 * kBorder, h = pixels->height + 2 * kBorder;
    AtlasSlot slot;
    if (Allocate(w, h, false, slot)) {
        entry.slot = slot;
        entry.hasSlot = true;
        queued.push_back({slot, pixels});
        return slot;
    }
    // Full. Packing the live pictures again beats growing when they would fill little of it.
    const long long live = usedArea - deadArea + static_cast<long long>(w) * h;
    const long long capacity = static_cast<long long>(pages.size()) * pageSize * pageSize;
    if (live * 10 > capacity * 6 && static_cast<int>(pages.size()) < maxPages && Store(entry, pixels))
        return entry.slot;
    Repack();
    // Erasing other entries from an unordered_map leaves this reference valid, so the result of
    // the repack can be read from it.
    if (entry.hasSlot) return entry.slot;
    Report(entry, "the UI pictures on screen do not fit in the atlas; drawing a placeholder");
    return placeholder;
}

// Looks up by address without placing anything; a picture that was not placed, or has no slot,
// yields the placeholder.
AtlasSlot UiAtlas::Find(const ImageData* image) const {
    if (!image) return white;
    auto it = entries.find(image);
    if (it == entries.end() || !it->second.hasSlot) return placeholder;
    return it->second.slot;
}

// The swap empties the queue, so each upload is handed out once. After a repack it holds the white
// block, the placeholder and every picture packed again.
std::vector<UiAtlas::Upload> UiAtlas::TakeUploads() {
    std::vector<Upload> out;
    out.swap(queued);
    return out;
}

} // namespace tq
