/*
 * Passes immediate-mode labels to the UiSystem of the running GUI pass, and reads and writes their
 * style as JSON. ReadField and WriteField use the same keys, so a setting added to one belongs in
 * the other too.
 */
#include "platform/ui/gui.h"

#include "platform/ui/ui_system.h"

namespace tq {

UiSystem* Gui::current = nullptr;

void Gui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    if (current) current->AddGuiLabel(rect, std::string(text), style);
}

std::string ReadField(const Json& j, GuiStyle& out, FieldReader& reader) {
    if (!j.is_object()) return "expected a style object, got " + JsonKind(j);
    // Works on a copy: settings left out keep their present values, and an error leaves out
    // untouched.
    GuiStyle style = out;
    for (const auto& [key, value] : j.items()) {
        std::string error;
        if (key == "font") error = ReadField(value, style.font, reader);
        else if (key == "fontSize") error = ReadField(value, style.fontSize, reader);
        else if (key == "textColor") error = ReadField(value, style.textColor, reader);
        else if (key == "alignment") error = ReadField(value, style.alignment, reader);
        else if (key == "wordWrap") error = ReadField(value, style.wordWrap, reader);
        else if (key == "bold") error = ReadField(value, style.bold, reader);
        else error = "no such style setting";
        // Puts the key in front of the message, so the faulty setting can be found.
        if (!error.empty()) return "'" + key + "': " + error;
    }
    out = std::move(style);
    return {};
}

// The pointer only selects the overload and is never read.
std::string FieldTypeName(const GuiStyle*) { return "GUI style"; }

Json WriteField(const GuiStyle& style) {
    return Json{{"font", style.font},
                {"fontSize", style.fontSize},
                {"textColor", WriteField(style.textColor)},
                {"alignment", WriteField(style.alignment)},
                {"wordWrap", style.wordWrap},
                {"bold", style.bold}};
}

} // namespace tq
