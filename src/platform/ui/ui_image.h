#pragma once

#include <memory>

#include "platform/ui/sprite.h"
#include "platform/ui/ui_graphic.h"

namespace tq {

std::span<const EnumName> EnumNames(FillMethod);

// A sprite tinted by a colour, or a plain coloured rectangle without one. Below a fill
// amount of 1 only that part shows, swept by the fill method from the fill origin
// (numbering in draw_list.h).
class UiImage : public UiGraphic {
    TQ_CLASS(UiImage, UiGraphic)
public:
    std::shared_ptr<Sprite> sprite;
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false; // fit the picture inside the rectangle without stretching

    // Keeps the amount within 0..1.
    void SetFillAmount(float amount);
    // Sizes the object's rectangle to the sprite's own pixels (anchors drawn together so
    // the size is exactly that); without a sprite or a rectangle nothing changes.
    void SetNativeSize();

    void Draw(UiPainter& painter) override;
};

} // namespace tq
