#pragma once

#include <string>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_event.h"

namespace tq {

// A choice of one option from a list. A click opens the list over its canvas, below the
// control (above it when there is no room), with rows tall enough for a child's finger;
// a click on a row picks it, a click anywhere else closes the list. onValueChanged
// passes the new index when the choice changes.
class Dropdown final : public Selectable {
    TQ_CLASS(Dropdown, Selectable)
public:
    std::vector<std::string> options;
    int value = 0;
    Link<TextLabel> captionText; // shows the chosen option
    float itemHeight = 64;       // reference pixels per row
    int itemFontSize = 0;        // 0: the caption's size
    Color listColor{0.95f, 0.95f, 0.95f, 1};
    Color itemColor{1, 1, 1, 1};
    Color selectedItemColor{0.78f, 0.88f, 1, 1};
    Color itemTextColor{0.1f, 0.1f, 0.1f, 1};
    UiEvent onValueChanged{ArgKind::Int};

    // Chooses an option by index (kept within the list); notifies when it changed.
    void SetValue(int index);
    void Show();
    void Hide();
    bool IsExpanded() const;
    void RefreshShownValue();

    void OnPointerClick(const PointerEventData&) override;
    void UiUpdate() override { RefreshShownValue(); }

private:
    void Pick(int index);
    Link<SceneObject> list;
};

} // namespace tq
