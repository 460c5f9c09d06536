/*
 * Registers the fields that OnGui hands to Gui::Label on each GUI pass.
 */
#include "platform/ui/gui_label.h"

#include "platform/core/class_builder.h"
#include "platform/ui/gui.h"

namespace tq {

void GuiLabel::Describe(ClassBuilder<GuiLabel>& c) {
    TQ_FIELD(c, text);
    TQ_FIELD(c, position);
    TQ_FIELD(c, size);
    TQ_FIELD(c, style);
}

} // namespace tq
