#pragma once

// The editing rules of a one-line text field, apart from any widget: a caret and a
// selection anchor (byte offsets on code point boundaries), a character limit counted
// in code points (text cut at the limit keeps whole clusters), and what a content type
// accepts.
//
// Backspace deletes one code point, so a Thai tone mark or vowel can be taken back
// alone, as Thai keyboards do; Delete and the arrow keys work in whole clusters (a
// letter with its marks), so the caret never stands inside one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/class_info.h"

namespace tq {

enum class InputContentType : int32_t { Standard = 0, IntegerNumber = 2, DecimalNumber = 3, Password = 7 };
std::span<const EnumName> EnumNames(InputContentType);

class TextEditor {
public:
    int characterLimit = 0; // 0: no limit
    InputContentType contentType = InputContentType::Standard;

    const std::string& Text() const { return text; }
    size_t Caret() const { return caret; }
    size_t Anchor() const { return anchor; }
    bool HasSelection() const { return caret != anchor; }
    size_t SelectionStart() const { return caret < anchor ? caret : anchor; }
    size_t SelectionEnd() const { return caret < anchor ? anchor : caret; }

    // Replaces the text (cut to the limit) and puts the caret at its end.
    void SetText(std::string_view value);
    // Each returns whether the text changed.
    bool Insert(std::string_view typed);
    bool Backspace();
    bool Delete();
    void Left(bool extend);
    void Right(bool extend);
    void Home(bool extend);
    void End(bool extend);
    void SelectAll();
    // Puts the caret at a byte offset, snapped back to the start of its cluster.
    void PlaceCaret(size_t offset, bool extend);

    // What the field shows: the text, masked for passwords.
    std::string Shown() const;
    // The typed text with what this field refuses taken out and the limit applied.
    std::string Accept(std::string_view typed) const;

private:
    bool EraseSelection();
    void Move(size_t to, bool extend);

    std::string text;
    size_t caret = 0;
    size_t anchor = 0;
};

} // namespace tq
