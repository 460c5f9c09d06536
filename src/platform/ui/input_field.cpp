/*
 * Runs a text field around a TextEditor, which holds the working text, caret and selection. Sync
 * carries changes made to text by code into the editor; Edited carries the user's edits back out.
 * Each UiUpdate syncs, applies the keys and typed text while focused, then calls Show to fill the
 * label. CaretX measures that label, so pointer hits and the overlay depend on Show having run
 * after the last change.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text_steps.h"
#include "platform/ui/ui_system.h"

namespace tq {

void InputField::Describe(ClassBuilder<InputField>& c) {
    TQ_FIELD(c, text);
    TQ_FIELD(c, textComponent);
    TQ_FIELD(c, placeholder);
    TQ_FIELD(c, characterLimit);
    TQ_FIELD(c, contentType);
    TQ_FIELD(c, caretColor);
    TQ_FIELD(c, caretWidth);
    TQ_FIELD(c, selectionColor);
    TQ_FIELD(c, onValueChanged);
    TQ_FIELD(c, onEndEdit);
    TQ_OPERATION(c, SetText);
    TQ_OPERATION(c, ActivateInputField);
    TQ_OPERATION(c, DeactivateInputField);
}

namespace {
constexpr double kRepeatDelay = 0.45;
constexpr double kRepeatEvery = 0.05;
constexpr double kBlinkHalfPeriod = 0.5;
} // namespace

// Compares text with known, the last value both sides agreed on, to notice an assignment made by
// code. The first call loads the initial text without an event.
void InputField::Sync() {
    editor.characterLimit = characterLimit;
    editor.contentType = contentType;
    // A changed limit or content type alone does not reload the text already there.
    if (synced && text == known) return;
    size_t caret = editor.Caret();
    editor.SetText(text);
    // Tries to keep the caret where it was, since loading new text may move it.
    if (synced) editor.PlaceCaret(caret, false);
    // Read back because the editor has the last word on the text; if that equals the known text,
    // no event follows.
    text = editor.Text();
    bool notify = synced && text != known;
    // Updated before the event, so a listener that calls SetText does not report this change a
    // second time.
    known = text;
    synced = true;
    if (notify) onValueChanged.Invoke(text);
}

void InputField::SetText(const std::string& value) {
    // Takes in an earlier direct assignment and marks a new field as synced; otherwise the second
    // Sync would load the value without an event.
    Sync();
    text = value;
    Sync();
    Show();
}

void InputField::Edited() {
    text = editor.Text();
    // Without this the next Sync would take the user's edit for an assignment by code and reload
    // the editor.
    known = text;
    blinkStart = World().Time().unscaledTime;
    onValueChanged.Invoke(text);
}

void InputField::ActivateInputField() {
    if (interactable && Object().ActiveInHierarchy()) World().Ui().SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (focusedNow) World().Ui().SetFocus(nullptr);
}

void InputField::OnFocus() {
    Sync();
    focusedNow = true;
    editor.End(false);
    blinkStart = World().Time().unscaledTime;
    Show();
}

void InputField::OnBlur() {
    // Cleared first and the event sent last: Show leaves out the composition, and a listener
    // calling DeactivateInputField finds nothing to end.
    focusedNow = false;
    composition.clear();
    World().input.SetTextInputWanted(false);
    Show();
    onEndEdit.Invoke(text);
}

// Returns a byte offset into the editor's text, not the shown text. Without a laid-out label it
// gives the end of the text.
size_t InputField::OffsetAt(Vec2 screenPoint) const {
    const TextLabel* label = textComponent.Get();
    const RectLayout* rect = label ? label->Object().GetComponent<RectLayout>() : nullptr;
    if (!rect) return editor.Text().size();
    Vec3 local = label->GetTransform().InverseTransformPoint(Vec3(screenPoint, 0));
    // The boundary whose caret position is nearest the point.
    size_t best = 0;
    float bestDistance = 1e30f;
    const std::string& t = editor.Text();
    // No loop condition, because the boundary at the very end must be tried too; empty text is
    // tried once, at 0.
    for (size_t at = 0;; at = NextCluster(t, at)) {
        // A password's shown text is indexed by cluster, so the byte offset is turned into a
        // cluster count before measuring.
        float d =
            std::abs(CaretX(editor.contentType == InputContentType::Password ? CountClusters(t, at) : at) - local.x);
        if (d < bestDistance) {
            bestDistance = d;
            best = at;
        }
        if (at >= t.size()) break;
    }
    return best;
}

void InputField::OnPointerDown(const PointerEventData& e) {
    AnswerPress();
    if (!focusedNow) return;
    const InputState& in = World().input;
    // With shift held the selection extends to the pressed spot.
    editor.PlaceCaret(OffsetAt(e.position), in.GetKey("left shift") || in.GetKey("right shift"));
    blinkStart = World().Time().unscaledTime;
    Show();
}

void InputField::OnDrag(const PointerEventData& e) {
    if (!focusedNow) return;
    // Extends the selection from where the press put the caret.
    editor.PlaceCaret(OffsetAt(e.position), true);
    Show();
}

// True on the press and then on each repeat: a key pressed at 10.00 repeats from 10.45, then about
// every 0.05 seconds. Only the key pressed last repeats.
bool InputField::KeyPressed(const char* key) {
    const InputState& in = World().input;
    double now = World().Time().unscaledTime;
    if (in.GetKeyDown(key)) {
        repeatKey = key;
        repeatAt = now + kRepeatDelay;
        return true;
    }
    if (repeatKey == key && in.GetKey(key) && now >= repeatAt) {
        // Counted from now, so a slow frame gives one repeat and not a burst to catch up.
        repeatAt = now + kRepeatEvery;
        return true;
    }
    return false;
}

void InputField::UiUpdate() {
    // Comes before the keys, so they edit text that code assigned since the last frame.
    Sync();
    if (focusedNow && interactable) {
        InputState& in = World().input;
        bool shift = in.GetKey("left shift") || in.GetKey("right shift");
        bool ctrl = in.GetKey("left ctrl") || in.GetKey("right ctrl");
        if (ctrl && in.GetKeyDown("a")) editor.SelectAll();
        if (KeyPressed("left")) editor.Left(shift);
        if (KeyPressed("right")) editor.Right(shift);
        if (KeyPressed("home")) editor.Home(shift);
        if (KeyPressed("end")) editor.End(shift);
        // The event goes out only when the editor reports a change; backspace with nothing to
        // remove stays quiet.
        if (KeyPressed("backspace") && editor.Backspace()) Edited();
        if (KeyPressed("delete") && editor.Delete()) Edited();
        if (!in.TypedText().empty() && editor.Insert(in.TypedText())) Edited();
        composition = in.Composition();
        if (const RectLayout* rect = Object().GetComponent<RectLayout>()) {
            auto corners = rect->ScreenCorners();
            // Corners measure y upwards but this rectangle measures from the top: on a screen 720
            // high, a top edge at 500 becomes 220.
            float h = static_cast<float>(World().screen.height);
            in.SetTextInputWanted(
                true, {corners[1].x, h - corners[1].y, corners[2].x - corners[1].x, corners[1].y - corners[0].y});
        } else {
            in.SetTextInputWanted(true);
        }
        Show();
        // Checked last, so text typed in the same frame is already in what onEndEdit passes.
        if (in.GetKeyDown("return") || in.GetKeyDown("enter") || in.GetKeyDown("escape")) DeactivateInputField();
    } else {
        Show();
    }
}

// Inserts the unfinished composition at the caret for display; the editor's text stays as it is.
// Both outputs are offsets into the returned string and are equal when nothing is being composed.
std::string InputField::ShownWithComposition(size_t* caretAt, size_t* compositionEnd) const {
    std::string shown = editor.Shown();
    size_t caret = editor.Caret();
    if (editor.contentType == InputContentType::Password) caret = CountClusters(editor.Text(), caret);
    if (focusedNow && !composition.empty()) shown.insert(caret, composition);
    if (caretAt) *caretAt = caret;
    if (compositionEnd) *compositionEnd = caret + (focusedNow ? composition.size() : 0);
    return shown;
}

void InputField::Show() {
    std::string shown = ShownWithComposition(nullptr, nullptr);
    if (TextLabel* label = textComponent.Get()) label->text = shown;
    // A composition counts as shown text, so the hint disappears before anything is committed.
    if (TextLabel* hint = placeholder.Get()) hint->enabled = shown.empty();
}

// Gives the x of an offset in the shown text, in the label's local units.
float InputField::CaretX(size_t shownOffset) const {
    const TextLabel* label = textComponent.Get();
    const RectLayout* rect = label ? label->Object().GetComponent<RectLayout>() : nullptr;
    if (!rect) return 0;
    const Mat4 m = label->GetTransform().WorldMatrix();
    // The length of the matrix's x axis is the label's scale on screen. Text is measured at that
    // size and divided back into local units.
    float scale = glm::length(Vec2(m[0][0], m[0][1]));
    if (scale <= 0) return 0;
    TextStyle style = label->StyleAt(scale);
    std::string_view shown = label->text;
    float whole = MeasureUiText(shown, style) / scale;
    float before = MeasureUiText(shown.substr(0, std::min(shownOffset, shown.size())), style) / scale;
    UiRect r = rect->LocalRect();
    // The free space is shared out by column: a rect 300 wide with text 100 wide starts 0, 100 or
    // 200 in for column 0, 1 or 2.
    float start = r.min.x + (r.Size().x - whole) * 0.5f * static_cast<float>(HorizontalColumn(label->alignment));
    return start + before;
}

void InputField::DrawOverlay(UiPainter& painter) {
    if (!focusedNow) return;
    TextLabel* label = textComponent.Get();
    const RectLayout* rect = label ? label->Object().GetComponent<RectLayout>() : nullptr;
    if (!rect || !label->Object().ActiveInHierarchy()) return;
    // Takes over the current element's settings but uses the label's matrix and rect, because
    // CaretX answers in label units.
    UiPainter::Element e = painter.Current();
    e.localToScreen = e.visual * label->GetTransform().WorldMatrix();
    e.rect = rect->LocalRect();
    painter.Begin(e);

    // The band one line of text takes, placed like the label places its text.
    float lineHeight = static_cast<float>(label->fontSize) * 1.25f;
    UiRect band = label->Place(e.rect, {e.rect.Size().x, lineHeight});
    auto add = [&](float x0, float x1, float y0, float y1, Color color) {
        UiQuad quad = painter.Quad(*label, {{x0, y0}, {x1, y1}});
        quad.color = color;
        quad.source = this;
        painter.Add(quad);
    };
    size_t caretAt = 0;
    size_t compositionEnd = 0;
    // Only the two offsets are wanted here; the label already has the string.
    ShownWithComposition(&caretAt, &compositionEnd);
    if (editor.HasSelection()) {
        bool masked = editor.contentType == InputContentType::Password;
        size_t a = masked ? CountClusters(editor.Text(), editor.SelectionStart()) : editor.SelectionStart();
        size_t b = masked ? CountClusters(editor.Text(), editor.SelectionEnd()) : editor.SelectionEnd();
        add(CaretX(a), CaretX(b), band.min.y, band.max.y, selectionColor);
    }
    // Underlines the composition, at 0.6 of the caret's width.
    if (compositionEnd > caretAt)
        add(CaretX(caretAt), CaretX(compositionEnd), band.min.y, band.min.y + caretWidth * 0.6f, caretColor);
    double since = World().Time().unscaledTime - blinkStart;
    // Half a second on, half a second off: 1.2 seconds in, the remainder is 0.2 and the caret
    // shows. Focus, edits and presses restart the cycle with it visible.
    bool caretOn = std::fmod(since, 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
    if (caretOn && !editor.HasSelection()) {
        // While composing, the caret stands after the composition.
        size_t at = composition.empty() ? caretAt : compositionEnd;
        float x = CaretX(at);
        add(x - caretWidth * 0.5f, x + caretWidth * 0.5f, band.min.y, band.max.y, caretColor);
    }
}

} // namespace tq
