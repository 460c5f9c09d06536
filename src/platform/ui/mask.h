#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"

namespace tq {

// Clips the object's children to the shape of its graphic (or to its rectangle when it
// has none) through the stencil buffer. Children whose material compares "not equal"
// draw everywhere except inside the shape instead: a hole cut into an overlay.
class Mask final : public Component {
    TQ_CLASS(Mask, Component)
public:
    bool showMaskGraphic = true;
};

} // namespace tq
