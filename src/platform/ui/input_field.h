#pragma once

#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/text_editor.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_event.h"

namespace tq {

// A one-line text field. A press gives it the keyboard (and the on-screen keyboard on
// touch devices); typing, the editing keys and an input method's composition edit it;
// Return, Escape or a press elsewhere end the edit. The character limit counts code
// points. onValueChanged passes the text after every change, also one made by code
// (SetText at once; a plain assignment to `text` on the next frame); onEndEdit passes
// it when editing ends.
class InputField final : public Selectable {
    TQ_CLASS(InputField, Selectable)
public:
    std::string text;
    Link<TextLabel> textComponent; // shows the text
    Link<TextLabel> placeholder;   // shown while the text is empty
    int characterLimit = 0;        // 0: no limit
    InputContentType contentType = InputContentType::Standard;
    Color caretColor{0.1f, 0.1f, 0.1f, 1};
    float caretWidth = 3;
    Color selectionColor{0.6f, 0.78f, 1, 0.6f};
    UiEvent onValueChanged{ArgKind::String};
    UiEvent onEndEdit{ArgKind::String};

    void SetText(const std::string& value);
    bool IsFocused() const { return focusedNow; }
    void ActivateInputField();
    void DeactivateInputField();

    // The editing state, for tests and tools.
    const TextEditor& Editor() const { return editor; }

    bool WantsFocus() const override { return true; }
    bool TakesDrag() const override { return true; }
    void OnFocus() override;
    void OnBlur() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void UiUpdate() override;
    void DrawOverlay(UiPainter& painter) override;

private:
    void Sync();
    void Edited();
    void Show();
    bool KeyPressed(const char* key);
    size_t OffsetAt(Vec2 screenPoint) const;
    float CaretX(size_t shownOffset) const;
    std::string ShownWithComposition(size_t* caretAt, size_t* compositionEnd) const;

    TextEditor editor;
    std::string known;
    bool synced = false;
    bool focusedNow = false;
    std::string composition;
    double blinkStart = 0;
    std::string repeatKey;
    double repeatAt = 0;
};

} // namespace tq
