#pragma once

#include <memory>

#include "platform/ui/ui_image.h"

namespace tq {

// A UI image drawn everywhere except inside the mask around it: a hole of the mask's
// shape cut into the image (a darkened overlay with a clear spot).
class CutOutUIMask final : public UiImage {
    TQ_CLASS(CutOutUIMask, UiImage)
public:
    std::shared_ptr<const Material> GetMaterialForRendering(
        const std::shared_ptr<const Material>& plain) const override;

    // The stencil comparison "not equal".
    static constexpr int32_t kNotEqual = 6;

private:
    // One copy per plain material: the renderer asks every frame.
    mutable std::shared_ptr<const Material> cutFrom;
    mutable std::shared_ptr<const Material> cut;
};

} // namespace tq
