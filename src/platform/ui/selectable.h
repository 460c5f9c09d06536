#pragma once

#include <memory>

#include "platform/audio/sound_clip.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/link.h"
#include "platform/core/vector_math.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_graphic.h"

namespace tq {

enum class SelectionState : int32_t { Normal, Highlighted, Pressed, Disabled };

// The base of controls the child presses: buttons, fields, dropdown lists. It tints its
// target graphic by state and shrinks a little while pressed, at once, so a press is
// felt under the finger.
class Selectable : public Component, public PointerHandler {
    TQ_CLASS(Selectable, Component)
public:
    bool interactable = true;
    Link<UiGraphic> targetGraphic; // unset: the first graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.95f;
    // Heard on the press itself, before anything the press sets off: every press answers.
    std::shared_ptr<SoundClip> pressSound;

    bool TakesPress() const override { return true; }
    void OnPointerDown(const PointerEventData&) override { AnswerPress(); }

    SelectionState State() const;
    Color StateColor() const;
    UiGraphic* TargetGraphic() const;
    // The press sound, when the control takes presses.
    void AnswerPress();

    // Once a frame from the event system, for every live control.
    virtual void UiUpdate() {}
    // Keyboard focus, for fields: the event system gives and takes it.
    virtual bool WantsFocus() const { return false; }
    virtual void OnFocus() {}
    virtual void OnBlur() {}
    // Extra quads drawn over the control's children (a field's caret).
    virtual void DrawOverlay(UiPainter&) {}
};

} // namespace tq
