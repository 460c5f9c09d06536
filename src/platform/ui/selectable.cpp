/*
 * Supplies a control's press sound, state color and target graphic. The state is not stored here:
 * State asks the UI system each time, and StateColor picks the matching color from the answer, so
 * a change of state shows at the next query.
 */
#include "platform/ui/selectable.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/ui_system.h"

namespace tq {

void Selectable::Describe(ClassBuilder<Selectable>& c) {
    TQ_FIELD(c, interactable);
    TQ_FIELD(c, targetGraphic);
    TQ_FIELD(c, normalColor);
    TQ_FIELD(c, highlightedColor);
    TQ_FIELD(c, pressedColor);
    TQ_FIELD(c, disabledColor);
    TQ_FIELD(c, pressedScale);
    TQ_FIELD(c, pressSound);
}

void Selectable::AnswerPress() {
    // A control that is not interactable still takes the press but stays silent.
    if (interactable && pressSound)
        World().audio.Send({SoundAction::OneShot, Object().name, pressSound->path, false, 1, 0});
}

SelectionState Selectable::State() const { return World().Ui().StateOf(*this); }

Color Selectable::StateColor() const {
    switch (State()) {
    case SelectionState::Highlighted:
        return highlightedColor;
    case SelectionState::Pressed:
        return pressedColor;
    case SelectionState::Disabled:
        return disabledColor;
    case SelectionState::Normal:
        break;
    }
    return normalColor;
}

UiGraphic* Selectable::TargetGraphic() const {
    if (targetGraphic) return targetGraphic.Get();
    // Null when the object has no graphic either, so callers must check.
    return Object().GetComponent<UiGraphic>();
}

} // namespace tq
