#pragma once

#include <memory>

#include "platform/audio/sound_clip.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace tq {

// A pressable control. A click is a press and release over the button without a drag
// between. The drag events make it draggable: once the pointer moves past a small
// threshold while held, it gets begin-drag, drag on every move and end-drag on release
// (a drag is then no click); onDrop fires on the button something is dropped on.
class Button final : public Selectable {
    TQ_CLASS(Button, Selectable)
public:
    UiEvent onClick;
    UiEvent onPointerDown;
    UiEvent onPointerUp;
    UiEvent onBeginDrag;
    UiEvent onDrag;
    UiEvent onEndDrag;
    UiEvent onDrop;
    // Heard on the press itself, before anything the press sets off: every press answers.
    std::shared_ptr<SoundClip> pressSound;

    // Presses the button as a click would (when interactable).
    void Press();

    bool TakesDrag() const override;
    bool TakesDrop() const override { return onDrop.HasReceivers(); }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override { Press(); }
    void OnBeginDrag(const PointerEventData&) override;
    void OnDrag(const PointerEventData&) override;
    void OnEndDrag(const PointerEventData&) override;
    void OnDrop(const PointerEventData&) override;
};

} // namespace tq
