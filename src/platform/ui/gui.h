#pragma once

// The immediate-mode GUI of the OnGui pass: a behaviour's OnGui calls Gui::Label each
// frame it wants the label shown. Rectangles are screen pixels from the top left;
// labels draw over every canvas.

#include <string>
#include <string_view>

#include "platform/core/field_codec.h"
#include "platform/core/vector_math.h"
#include "platform/ui/ui_text.h"

namespace tq {

struct GuiRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// Set in scene files as { "font": "Loma", "fontSize": 24, "textColor": [1, 1, 1],
// "alignment": "MiddleCenter", "wordWrap": true, "bold": false }.
struct GuiStyle {
    std::string font = "Loma";
    int fontSize = 24;
    Color textColor{1, 1, 1, 1};
    TextAlign alignment = TextAlign::UpperLeft;
    bool wordWrap = false;
    bool bold = false;
};

std::string ReadField(const Json& j, GuiStyle& out, FieldReader& reader);
std::string FieldTypeName(const GuiStyle*);
Json WriteField(const GuiStyle& style);

class UiSystem;

class Gui {
public:
    // Only during the GUI pass; elsewhere it does nothing.
    static void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style = {});

private:
    friend class UiSystem;
    static UiSystem* current;
};

} // namespace tq
