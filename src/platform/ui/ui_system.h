#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/link.h"
#include "platform/render/draw_list.h"
#include "platform/ui/gui.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/selectable.h"

namespace tq {

class Canvas;
class Component;
class Runtime;
class SceneObject;

// The runtime's UI: it keeps layouts in step with the screen, sends the pointer to the
// topmost element under it, gives keyboard focus to fields, collects the GUI pass's
// labels and builds the draw list.
//
// Pointer rules: a press goes to the first handler up from the topmost raycast target
// under the pointer. Moving a held pointer past `dragThreshold` pixels starts a drag on
// the first drag handler found at the press (no click follows a drag). A release sends
// pointer-up, then a click when the release is over the pressed handler, or, after a
// drag, a drop to the first drop handler under the pointer (not counting the dragged
// object) and end-drag to the dragged one.
class UiSystem {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Each frame, after input and the start of new behaviours.
    void ProcessInput();
    // Before the OnGui calls: forgets the previous pass's labels.
    void BeginGuiPass();
    // Canvases in order, each with its own stencil, then the GUI labels.
    void BuildDrawList(UiDrawList& out);

    // The topmost raycast-target object under a screen point (y up), skipping `ignore`
    // and everything below it.
    SceneObject* Raycast(Vec2 screenPoint, const SceneObject* ignore = nullptr);
    const PointerEventData& Pointer() const { return pointer; }
    SelectionState StateOf(const Selectable& control) const;

    Selectable* Focused() const { return focused.Get(); }
    void SetFocus(Selectable* control);

    void AddGuiLabel(const GuiRect& rect, std::string text, const GuiStyle& style);

    // A pop-up (an open dropdown list) that lives while its owner is shown; showing
    // another pop-up closes it. `close` removes it.
    void OpenPopup(Component& owner, std::function<void()> close);
    // Closes the pop-up (only if it is `owner`'s, when given).
    void ClosePopup(const Component* owner = nullptr);

    std::vector<Canvas*> CanvasesInOrder() const;

    float dragThreshold = 10; // screen pixels

private:
    struct Target {
        Link<Component> component;
        PointerHandler* handler = nullptr;
        explicit operator bool() const { return component && handler; }
    };
    enum class Want { Press, Drag, Drop };
    Target FindHandler(SceneObject* from, Want want) const;
    void Refresh();
    void Press(Vec2 position);
    void Hold(Vec2 position);
    void Release(Vec2 position);

    Runtime& world;
    // The canvases on root objects, found again only when the scene's shape changes.
    mutable std::vector<Canvas*> rootCanvases;
    mutable uint64_t rootCanvasesVersion = UINT64_MAX;
    PointerEventData pointer;
    Vec2 lastPosition{0, 0};
    Target pressTarget;
    Target dragTarget;
    Target hoverTarget;
    bool clickEligible = false;
    bool pointerHeld = false;
    bool pressedInside = false;
    Link<Selectable> focused;
    std::vector<Link<Component>> liveControls;

    struct Popup {
        Link<Component> owner;
        std::function<void()> close;
    };
    Popup popup;

    struct GuiLabelEntry {
        GuiRect rect;
        std::string text;
        GuiStyle style;
    };
    std::vector<GuiLabelEntry> guiLabels;
};

// The renderer calls this once a frame, after Runtime::Step; tests read the list headless.
void BuildUiDrawList(Runtime& runtime, UiDrawList& out);

} // namespace tq
