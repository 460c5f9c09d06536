/*
 * Turns pointer callbacks into the button's events, each held back while the button is not
 * interactable. A click goes through Press, so code that calls Press and a real click follow the
 * same path.
 */
#include "platform/ui/button.h"

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void Button::Describe(ClassBuilder<Button>& c) {
    TQ_FIELD(c, onClick);
    TQ_FIELD(c, onPointerDown);
    TQ_FIELD(c, onPointerUp);
    TQ_FIELD(c, onBeginDrag);
    TQ_FIELD(c, onDrag);
    TQ_FIELD(c, onEndDrag);
    TQ_FIELD(c, onDrop);
    TQ_FIELD(c, pressSound);
    TQ_OPERATION(c, Press);
}

void Button::Press() {
    if (interactable) onClick.Invoke();
}

bool Button::TakesDrag() const {
    // One receiver on any of the three drag events is enough; without one the button does not ask
    // for drags.
    return onBeginDrag.HasReceivers() || onDrag.HasReceivers() || onEndDrag.HasReceivers();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!interactable) return;
    // Sent before onPointerDown is invoked, so listeners cannot delay the request. Without a clip
    // the press is silent.
    if (pressSound) World().audio.Send({SoundAction::OneShot, Object().name, pressSound->path, false, 1, 0});
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData&) {
    if (interactable) onPointerUp.Invoke();
}

void Button::OnBeginDrag(const PointerEventData&) {
    if (interactable) onBeginDrag.Invoke();
}

void Button::OnDrag(const PointerEventData&) {
    if (interactable) onDrag.Invoke();
}

void Button::OnEndDrag(const PointerEventData&) {
    // interactable is read anew at each event, so switching it off during a drag also holds back
    // the end event.
    if (interactable) onEndDrag.Invoke();
}

void Button::OnDrop(const PointerEventData&) {
    if (interactable) onDrop.Invoke();
}

} // namespace tq
