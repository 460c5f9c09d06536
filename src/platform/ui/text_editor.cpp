/*
 * Edits a UTF-8 string through two byte offsets, caret and anchor, which are equal when nothing is
 * selected. Insert filters its input through Accept and then replaces the selection; Backspace and
 * Delete remove the selection if there is one and otherwise a neighbour of the caret. Each
 * successful edit leaves both offsets together, while a move with extend set leaves the anchor
 * behind.
 */
#include "platform/ui/text_editor.h"

#include "platform/text/utf8.h"
#include "platform/ui/text_steps.h"

namespace tq {

namespace {
constexpr EnumName kContentTypes[] = {{0, "Standard"}, {2, "IntegerNumber"}, {3, "DecimalNumber"}, {7, "Password"}};
} // namespace

std::span<const EnumName> EnumNames(InputContentType) { return kContentTypes; }

// Judges the typed text against what remains once the selection is replaced, so a decimal point
// inside the selection does not block a new one.
std::string TextEditor::Accept(std::string_view typed) const {
    std::string kept;
    bool number = contentType == InputContentType::IntegerNumber || contentType == InputContentType::DecimalNumber;
    // What the result would hold before the insertion point, for a sign or a decimal point.
    std::string_view before = std::string_view(text).substr(0, SelectionStart());
    std::string_view after = std::string_view(text).substr(SelectionEnd());
    // Typing "1.5.2" into an empty decimal field keeps "1.52": the first point sets hasPoint, and
    // the second is refused.
    bool hasPoint = before.find('.') != std::string_view::npos || after.find('.') != std::string_view::npos;
    for (size_t at = 0; at < typed.size();) {
        char32_t cp = DecodeUtf8(typed, at);
        if (cp < 0x20 || cp == 0x7F) continue; // control characters never enter a field
        if (number) {
            // Thai digits count as digits and are kept as ASCII ones.
            if (cp >= 0x0E50 && cp <= 0x0E59) cp = U'0' + (cp - 0x0E50);
            // A minus sign must come first in the result, and is refused if the text after the
            // selection already holds one.
            bool atStart = before.empty() && kept.empty();
            bool ok = (cp >= U'0' && cp <= U'9') ||
                      (cp == U'-' && atStart && after.find('-') == std::string_view::npos) ||
                      (cp == U'.' && contentType == InputContentType::DecimalNumber && !hasPoint);
            if (!ok) continue;
            if (cp == U'.') hasPoint = true;
        }
        AppendUtf8(kept, cp);
    }
    if (characterLimit > 0) {
        size_t remaining = CodePointCount(before) + CodePointCount(after);
        // Compared before subtracting, because the sizes are unsigned. With a limit of 5 and one
        // of three letters selected, 2 remain and there is room for 3.
        size_t room =
            remaining >= static_cast<size_t>(characterLimit) ? 0 : static_cast<size_t>(characterLimit) - remaining;
        kept = std::string(TruncateCodePoints(kept, room));
    }
    return kept;
}

// Applies the limit but not the content type: the value does not pass through Accept.
void TextEditor::SetText(std::string_view value) {
    text = characterLimit > 0 ? std::string(TruncateCodePoints(value, static_cast<size_t>(characterLimit)))
                              : std::string(value);
    caret = anchor = text.size();
}

bool TextEditor::EraseSelection() {
    if (!HasSelection()) return false;
    size_t start = SelectionStart();
    text.erase(start, SelectionEnd() - start);
    caret = anchor = start;
    return true;
}

bool TextEditor::Insert(std::string_view typed) {
    std::string kept = Accept(typed);
    // Checked before erasing, so input refused as a whole leaves the selection alone.
    if (kept.empty()) return false;
    EraseSelection();
    text.insert(caret, kept);
    caret = anchor = caret + kept.size();
    return true;
}

bool TextEditor::Backspace() {
    if (EraseSelection()) return true;
    if (caret == 0) return false;
    size_t from = PreviousCodePoint(text, caret);
    text.erase(from, caret - from);
    caret = anchor = from;
    return true;
}

bool TextEditor::Delete() {
    if (EraseSelection()) return true;
    if (caret >= text.size()) return false;
    text.erase(caret, NextCluster(text, caret) - caret);
    anchor = caret;
    return true;
}

void TextEditor::Move(size_t to, bool extend) {
    caret = to;
    if (!extend) anchor = caret;
}

void TextEditor::Left(bool extend) {
    // Without extend, an arrow key first collapses the selection to its edge instead of stepping
    // from the caret.
    if (HasSelection() && !extend) return Move(SelectionStart(), false);
    Move(PreviousCluster(text, caret), extend);
}

void TextEditor::Right(bool extend) {
    if (HasSelection() && !extend) return Move(SelectionEnd(), false);
    Move(NextCluster(text, caret), extend);
}

void TextEditor::Home(bool extend) { Move(0, extend); }
void TextEditor::End(bool extend) { Move(text.size(), extend); }

void TextEditor::SelectAll() {
    anchor = 0;
    caret = text.size();
}

// Walks from the start and stops at the last cluster boundary not past the offset. With clusters
// starting at 0 and 3 in a 9-byte text, offset 5 lands on 3; offsets of 9 or more land on the end.
void TextEditor::PlaceCaret(size_t offset, bool extend) {
    size_t at = 0;
    for (size_t next = NextCluster(text, 0); at < text.size() && next <= offset; next = NextCluster(text, next))
        at = next;
    Move(offset >= text.size() ? text.size() : at, extend);
}

std::string TextEditor::Shown() const {
    if (contentType != InputContentType::Password) return text;
    std::string stars;
    // One star per cluster, so a byte offset into the text does not index this string when
    // clusters take several bytes.
    for (size_t at = 0; at < text.size(); at = NextCluster(text, at)) stars += '*';
    return stars;
}

} // namespace tq
