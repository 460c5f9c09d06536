// The dialogue step kind: it opens the box and hands the text to the label's
// AnimateText, which calls FinishDialogue when the reader is done.

#include "events/animate_text.h"
#include "events/event_activator.h"
#include "events/event_setting.h"
#include "events/get_or_add.h"
#include "platform/engine/runtime.h"

namespace tq {

namespace {
template <class T>
void Show(const Link<T>& part, bool shown) {
    if (part) part->Object().SetActive(shown);
}
} // namespace

void EventSetting::StartDialogue() {
    if (!showText) {
        // Nobody could ever close a box without a label: say so and let the chain go on.
        LogLine("You didn't Text source yet");
        NextEvent();
        return;
    }
    Show(showText, true);
    if (imageVar) {
        imageVar->color = colorVar;
        Show(imageVar, true);
    }
    if (imageVar2) {
        imageVar2->color = colorVar3;
        Show(imageVar2, true);
    }
    Show(textBoxVar, true);
    if (nameText) {
        nameText->text = stringVar;
        Show(nameText, true);
    }
    auto& typer = GetOrAdd<AnimateText>(showText->Object());
    showText->text.clear();
    typer.SetEnabled(true);
    typer.source = Link<EventSetting>(CurrentStep());
    typer.StartAnimate(message);
}

void EventSetting::FinishDialogue() {
    Show(imageVar, false);
    Show(imageVar2, false);
    Show(textBoxVar, false);
    Show(showText, false);
    Show(nameText, false);
    NextEvent();
}

} // namespace tq
