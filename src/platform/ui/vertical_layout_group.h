#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// Stacks the active children of its rectangle from its top edge down, each below the
// one before with `spacing` between them, so rows added at run time (a score table)
// line up instead of lying on top of each other. Horizontal placement is the
// children's own.
class VerticalLayoutGroup final : public Behaviour {
    TQ_CLASS(VerticalLayoutGroup, Behaviour)
public:
    float paddingTop = 0;
    float spacing = 0;

    // Places the children now; runs after every frame's behaviours, before drawing.
    void Arrange();
    void LateUpdate() override { Arrange(); }
};

} // namespace tq
