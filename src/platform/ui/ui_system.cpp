/*
 * Runs the UI's frame in two halves: ProcessInput turns the pointer state into press, drag, drop,
 * click and focus calls, and BuildDrawList walks the same canvases into a list of quads. Both
 * start with Refresh, which places rectangles parents first, so hit tests and drawing work from
 * current layout. Press picks the targets that Hold and Release go on using, and StateOf reads the
 * same fields to tell a control how to look. Targets are kept as links across frames, so one that
 * was destroyed or hidden since the press can be noticed before it is called.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_text.h"

namespace tq {

namespace {

// Null counts as not live, so the result of a link's Get() can be passed straight in. The
// component's own enabled flag is not looked at.
bool Live(const Component* c) { return c && c->Object().ActiveInHierarchy(); }

// `c` as a T, the class's answer found once: a dynamic_cast on every component of every
// element, twice a frame, cost more than all the rest of the UI's frame. Every component
// of one class is the same C++ type, so the answer holds for the class.
template <class T>
T* As(Component* c) {
    if (!c) return nullptr;
    // One table for each T and thread, grown to the highest serial asked so far: a first question
    // about serial 7 makes eight entries, seven of them still 0.
    thread_local std::vector<int8_t> known; // by class serial: 0 not asked yet, 1 a T, -1 not
    const uint32_t serial = c->Class().serial;
    if (serial >= known.size()) known.resize(serial + 1, 0);
    if (known[serial] == 0) known[serial] = dynamic_cast<T*>(c) ? 1 : -1;
    if (known[serial] < 0) return nullptr;
    // A T that does not derive from Component cannot be reached by static_cast, so it still pays
    // for the dynamic_cast, but only for classes already known to match.
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
}

} // namespace

UiSystem::UiSystem(Runtime& runtime) : world(runtime) {}

UiSystem::~UiSystem() {
    // Another UiSystem may have made itself current since, and its pointer must stay.
    if (Gui::current == this) Gui::current = nullptr;
}

// Only the list of root canvases is cached. Activity, the enabled flag and the sorting order are
// read on every call, so changing one of them needs no new scan.
std::vector<Canvas*> UiSystem::CanvasesInOrder() const {
    // Scanning every object each frame would cost the frame as much as the scene is large.
    if (rootCanvasesVersion != world.SceneShapeVersion()) {
        rootCanvases.clear();
        for (const auto& object : world.Objects())
            if (!object->IsDestroyed() && !object->transform.Parent())
                if (Canvas* canvas = object->GetComponent<Canvas>()) rootCanvases.push_back(canvas);
        rootCanvasesVersion = world.SceneShapeVersion();
    }
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : rootCanvases)
        if (canvas->Object().ActiveInHierarchy() && canvas->Enabled()) canvases.push_back(canvas);
    // Stable, so canvases with equal sortingOrder keep the order of the scene's objects. Later
    // ones are drawn over earlier ones and win the raycast.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

// ------------------------------------------------------------------------- layout

namespace {

// Parents first, each element placed in its parent's rectangle, which the walk carries
// down instead of asking every element to climb its parents again. Nothing it calls
// changes the tree.
void RefreshTree(SceneObject& object, const UiRect& parentRect, std::vector<Link<Component>>& controls) {
    if (!object.ActiveInHierarchy()) return;
    if (RectLayout* rect = object.GetComponent<RectLayout>()) rect->RefreshIn(parentRect);
    // Collected as links, not pointers, because handlers run between this walk and the UiUpdate
    // calls and a control may be gone by then.
    for (const auto& c : object.Components())
        if (auto* control = As<Selectable>(c.get())) controls.emplace_back(control);
    const UiRect own = ElementRectIn(object, parentRect);
    for (Transform* child : object.transform.Children()) RefreshTree(child->Object(), own, controls);
}

// The topmost raycast target under `point` below `object`, with its world matrix made
// from its parent's and its rectangle from its parent's, the way Transform and
// RectLayout make them. Masks clip: outside one, nothing below it is hit.
struct RaycastPass {
    Vec2 point;
    const SceneObject* ignore;
    SceneObject* top = nullptr;

    void Visit(SceneObject& object, const Mat4* parentWorld, const UiRect& parentRect) {
        if (!object.ActiveInHierarchy() || &object == ignore) return;
        const Mat4 world = parentWorld ? *parentWorld * object.transform.LocalMatrix() : object.transform.LocalMatrix();
        const UiRect own = ElementRectIn(object, parentRect);
        // An object without a RectLayout can be neither hit nor clip, but its children are still
        // visited.
        if (const RectLayout* rect = object.GetComponent<RectLayout>()) {
            bool target = false;
            for (const auto& c : object.Components())
                if (auto* g = As<const UiGraphic>(c.get()); g && g->enabled && g->raycastTarget) target = true;
            const bool mask = object.GetComponent<Mask>() != nullptr;
            if (target || mask) {
                const UiRect local = rect->LocalRectIn(parentRect);
                // The point is taken into the object's own space, so a turned or scaled element is
                // tested as a plain rectangle. With the object merely moved to (100, 50), a point
                // at (120, 60) becomes (20, 10).
                const Vec3 at = Vec3(glm::inverse(world) * Vec4(point, 0, 1));
                const bool inside = local.Contains({at.x, at.y});
                // Overwritten by each later hit, so the last one in drawing order wins: a child
                // over its parent, a later sibling over an earlier one.
                if (inside && target) top = &object;
                if (mask && !inside) return;
            }
        }
        for (Transform* child : object.transform.Children()) Visit(child->Object(), &world, own);
    }
};

} // namespace

// Each canvas refreshes itself before its tree is walked, since the elements below are placed from
// its rectangle. The list of controls is rebuilt from nothing each time.
void UiSystem::Refresh() {
    liveControls.clear();
    for (Canvas* canvas : CanvasesInOrder()) {
        canvas->Refresh();
        RefreshTree(canvas->Object(), UiRect{}, liveControls);
    }
}

// ------------------------------------------------------------------------ raycast

SceneObject* UiSystem::Raycast(Vec2 point, const SceneObject* ignore) {
    // One pass serves all canvases, so a hit in a later canvas replaces one from a canvas beneath
    // it.
    RaycastPass pass{point, ignore};
    for (Canvas* canvas : CanvasesInOrder()) pass.Visit(canvas->Object(), nullptr, UiRect{});
    return pass.top;
}

// Climbs from the object that was hit, so a press on a label inside a button reaches the button.
// Within one object the first component that takes the event wins. A null `from` gives an empty
// target.
UiSystem::Target UiSystem::FindHandler(SceneObject* from, Want want) const {
    for (SceneObject* object = from; object;
         object = object->transform.Parent() ? &object->transform.Parent()->Object() : nullptr) {
        for (const auto& c : object->Components()) {
            auto* handler = As<PointerHandler>(c.get());
            if (!handler) continue;
            bool takes = want == Want::Press  ? handler->TakesPress()
                         : want == Want::Drag ? handler->TakesDrag()
                                              : handler->TakesDrop();
            if (takes) return Target{Link<Component>(c.get()), handler};
        }
        // Checked after the canvas object's own components, so a handler on the canvas itself
        // still gets its turn, but nothing above it does.
        if (object->GetComponent<Canvas>()) break;
    }
    return {};
}

// ------------------------------------------------------------------------ pointer

void UiSystem::ProcessInput() {
    Refresh();
    // An owner that is gone while `close` is still set leaves a pop-up with nobody to remove it;
    // an owner that is only hidden closes it as well.
    if (popup.owner.Get() == nullptr && popup.close) ClosePopup();
    else if (popup.owner && !popup.owner->Object().ActiveInHierarchy()) ClosePopup();
    // A field that is hidden or made non-interactable while it has the keyboard loses it here,
    // before this frame's press is handled.
    if (Selectable* f = focused.Get(); focused.AnchorPtr() && (!f || !Live(f) || !f->interactable)) SetFocus(nullptr);
    // A field destroyed while it had the keyboard cannot say it no longer wants it.
    if (!focused) world.input.SetTextInputWanted(false);

    const InputState& input = world.input;
    Vec2 position = input.PointerPosition();
    pointer.delta = position - lastPosition;
    pointer.position = position;
    lastPosition = position;

    // Press comes first and Release last, so a press and release arriving in the same frame still
    // make a click. Hold is skipped in the release frame, so that frame cannot start a drag.
    if (input.GetPrimaryButtonDown()) Press(position);
    if (pointerHeld && !input.GetPrimaryButtonUp()) Hold(position);
    if (input.GetPrimaryButtonUp() && pointerHeld) Release(position);

    // Looked up again after the button handling, because the handlers may have changed what lies
    // under the pointer.
    Target over = FindHandler(Raycast(position), Want::Press);
    hoverTarget = over;
    pressedInside = pointerHeld && pressTarget && over && over.component == pressTarget.component;

    std::vector<Link<Component>> controls;
    // The loop owns the list while it runs: a UiUpdate that led to a Refresh would otherwise clear
    // the vector being walked.
    controls.swap(liveControls);
    for (auto& link : controls)
        if (auto* control = As<Selectable>(link.Get()); Live(control)) control->UiUpdate();
    // Keep the list's room for the next frame.
    controls.clear();
    // Given back only if nothing refilled the member in the meantime.
    if (liveControls.empty()) liveControls.swap(controls);
}

void UiSystem::Press(Vec2 position) {
    pointer = PointerEventData{};
    pointer.position = pointer.pressPosition = position;
    pointerHeld = true;
    SceneObject* hit = Raycast(position);
    // Press and drag are looked up separately from the same hit, so a button inside a scrolling
    // area can take the press while the area takes the drag.
    pressTarget = FindHandler(hit, Want::Press);
    dragTarget = FindHandler(hit, Want::Drag);
    clickEligible = static_cast<bool>(pressTarget);

    auto* control = pressTarget ? As<Selectable>(pressTarget.component.Get()) : nullptr;
    // Focus moves before OnPointerDown, so the old field has had its OnBlur by then. A press on
    // empty space, or on a control that does not want focus, clears it.
    SetFocus(control && control->interactable && control->WantsFocus() ? control : nullptr);

    if (pressTarget) {
        pointer.pressed = Link<SceneObject>(&pressTarget.component->Object());
        pressTarget.handler->OnPointerDown(pointer);
    }
}

void UiSystem::Hold(Vec2 position) {
    if (!dragTarget || !Live(dragTarget.component.Get())) return;
    if (!pointer.dragging) {
        Vec2 moved = position - pointer.pressPosition;
        // Measured from the press position, not the last frame, so slow movement adds up. At the
        // default threshold of 10 a move of (6, 8) is exactly 10 long and starts the drag; (6, 7),
        // about 9.2, does not.
        if (std::sqrt(moved.x * moved.x + moved.y * moved.y) < dragThreshold) return;
        pointer.dragging = true;
        pointer.dragged = Link<SceneObject>(&dragTarget.component->Object());
        // A drag is no click; a press handler other than the dragged one lets go.
        clickEligible = false;
        if (pressTarget && pressTarget.component != dragTarget.component) {
            if (Live(pressTarget.component.Get())) pressTarget.handler->OnPointerUp(pointer);
            // Emptied so that Release does not send a second pointer-up. When one component takes
            // both press and drag it stays the press target and gets its pointer-up at the
            // release.
            pressTarget = {};
        }
        dragTarget.handler->OnBeginDrag(pointer);
    }
    // Also reached in the frame the drag begins, so OnDrag can follow OnBeginDrag at once. The
    // target is checked again because OnBeginDrag may have hidden it.
    if (pointer.delta != Vec2{0, 0} && dragTarget && Live(dragTarget.component.Get()))
        dragTarget.handler->OnDrag(pointer);
}

void UiSystem::Release(Vec2 position) {
    pointerHeld = false;
    pointer.position = position;
    // Copied and cleared before any handler runs, so a StateOf asked from inside one no longer
    // finds a pressed control.
    Target press = pressTarget;
    Target drag = dragTarget;
    pressTarget = {};
    dragTarget = {};
    if (press && Live(press.component.Get())) {
        press.handler->OnPointerUp(pointer);
        // The raycast is made after OnPointerUp, which may have changed the scene; the click needs
        // the same component under the pointer and still live.
        if (clickEligible && FindHandler(Raycast(position), Want::Press).component == press.component &&
            Live(press.component.Get()))
            press.handler->OnPointerClick(pointer);
    }
    if (pointer.dragging) {
        SceneObject* dragged = pointer.dragged.Get();
        // The dragged object is left out with everything below it, as it would otherwise cover the
        // place it is dropped on.
        Target drop = FindHandler(Raycast(position, dragged), Want::Drop);
        // Set before OnDrop and OnEndDrag, so both can read where the drag ended.
        if (drop) pointer.dropTarget = Link<SceneObject>(&drop.component->Object());
        if (drop && Live(drop.component.Get())) drop.handler->OnDrop(pointer);
        if (drag && Live(drag.component.Get())) drag.handler->OnEndDrag(pointer);
    }
    pointer.dragging = false;
    clickEligible = false;
}

SelectionState UiSystem::StateOf(const Selectable& control) const {
    if (!control.interactable) return SelectionState::Disabled;
    // A control held with the pointer slid off it looks Normal, and while the button is down no
    // other control is highlighted.
    if (pressTarget.component == &control) return pressedInside ? SelectionState::Pressed : SelectionState::Normal;
    if (!pointerHeld && hoverTarget.component == &control) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void UiSystem::SetFocus(Selectable* control) {
    Selectable* old = focused.Get();
    // Focusing the same control again sends no events. Null always goes on, so a link to a
    // destroyed control gets reset too.
    if (old == control && control) return;
    // Changed before the callbacks, so Focused() already gives the new control inside OnBlur.
    focused = Link<Selectable>(control);
    if (old) old->OnBlur();
    if (control) control->OnFocus();
    if (!control) focused.Reset();
}

// ------------------------------------------------------------------------- pop-ups

void UiSystem::OpenPopup(Component& owner, std::function<void()> close) {
    ClosePopup();
    popup.owner = Link<Component>(&owner);
    popup.close = std::move(close);
}

void UiSystem::ClosePopup(const Component* owner) {
    // Lets an owner close its own pop-up without touching one that has replaced it; null closes
    // whichever is open.
    if (owner && popup.owner.Get() != owner) return;
    // Moved out and the record emptied before the call, so a `close` that itself leads back to
    // ClosePopup finds nothing left to run.
    std::function<void()> close = std::move(popup.close);
    popup = {};
    if (close) close();
}

// ----------------------------------------------------------------------------- GUI

void UiSystem::BeginGuiPass() {
    guiLabels.clear();
    Gui::current = this;
}

void UiSystem::AddGuiLabel(const GuiRect& rect, std::string text, const GuiStyle& style) {
    guiLabels.push_back({rect, std::move(text), style});
}

// ---------------------------------------------------------------------------- draw

namespace {

struct DrawPass {
    UiSystem& ui;
    UiPainter painter;
    // Filled when the walk meets a control and read when a graphic is drawn, so a control can tint
    // a graphic on one of its descendants.
    std::unordered_map<const UiGraphic*, Color> tints;

    // `parentWorld` and `parentRect` are the parent's, carried down (null at a root).
    void DrawObject(SceneObject& object, int depth, const Mat4& visual, const Mat4* parentWorld,
                    const UiRect& parentRect);
};

void DrawPass::DrawObject(SceneObject& object, int depth, const Mat4& visual, const Mat4* parentWorld,
                          const UiRect& parentRect) {
    if (!object.ActiveInHierarchy()) return;
    const RectLayout* rect = object.GetComponent<RectLayout>();
    UiRect area = ElementRectIn(object, parentRect);
    const Mat4 world = parentWorld ? *parentWorld * object.transform.LocalMatrix() : object.transform.LocalMatrix();
    Mat4 vis = visual;
    std::vector<Selectable*> controls = object.GetComponents<Selectable>();
    for (Selectable* control : controls) {
        if (UiGraphic* g = control->TargetGraphic()) tints[g] = control->StateColor();
        if (rect && control->State() == SelectionState::Pressed && control->pressedScale != 1) {
            Mat4 m = vis * world;
            Vec4 c = m * Vec4(area.Center(), 0, 1);
            // Shrinks about the centre as seen on screen: a 100 pixel wide button at 0.9 loses 5
            // pixels on each side. It goes into `vis`, which the children inherit, and not into
            // `world`, so the area that Raycast tests keeps its size.
            vis = ScaleAbout({c.x, c.y}, control->pressedScale) * vis;
        }
    }
    const Mask* mask = object.GetComponent<Mask>();
    UiPainter::Element e;
    e.localToScreen = vis * world;
    e.visual = vis;
    e.rect = area;
    e.maskDepth = depth;
    e.showMaskGraphic = mask ? mask->showMaskGraphic : true;

    std::vector<UiQuad>& quads = painter.List().quads;
    std::vector<UiQuad> maskQuads;
    bool maskDrawn = false;
    if (rect || object.GetComponent<Canvas>()) {
        for (UiGraphic* g : object.GetComponents<UiGraphic>()) {
            if (!g->enabled) continue;
            auto tint = tints.find(g);
            e.tint = tint == tints.end() ? Color{1, 1, 1, 1} : tint->second;
            // Only the first enabled graphic marks the mask; a second one would raise the stencil
            // twice where they overlap.
            e.writesMask = mask && !maskDrawn;
            painter.Begin(e);
            size_t before = quads.size();
            g->Draw(painter);
            if (e.writesMask) {
                maskDrawn = true;
                // Copies, because the list grows while the children draw and may move its quads.
                maskQuads.assign(quads.begin() + static_cast<ptrdiff_t>(before), quads.end());
            }
        }
        if (mask && !maskDrawn) {
            // A mask without a graphic clips to its rectangle.
            ScreenQuad placed = MapToScreen(e.localToScreen, area, painter.ScreenHeight());
            UiQuad solid;
            solid.position = placed.position;
            solid.size = placed.size;
            solid.angle = placed.angle;
            // Raises the stencil inside the rectangle from `depth` to depth + 1, the level the
            // children are drawn at: 0 to 1 for an outermost mask.
            solid.stencil = {depth, 3, StencilOp::IncrementSaturate, 255, 255, false};
            solid.source = mask;
            painter.Add(solid);
            maskQuads.push_back(solid);
        }
    }
    int childDepth = mask ? depth + 1 : depth;
    std::vector<Transform*> children = object.transform.Children();
    for (Transform* child : children) DrawObject(child->Object(), childDepth, vis, &world, area);

    // Overlays come after the children, so they lie on top of them, yet at the children's depth,
    // so this object's mask clips them too. The tint is reset because `e` still holds the last
    // graphic's.
    e.maskDepth = childDepth;
    e.writesMask = false;
    e.tint = {1, 1, 1, 1};
    for (Selectable* control : controls) {
        painter.Begin(e);
        control->DrawOverlay(painter);
    }
    // Undo the mask's mark so the elements after it are not clipped.
    for (UiQuad quad : maskQuads) {
        quad.clearStencil = false;
        // Starts from depth + 1 and steps down, leaving the value that siblings expect: a mask
        // nested at depth 1 raised it to 2 and now returns it to 1.
        quad.stencil = {depth + 1, 3, StencilOp::DecrementSaturate, 255, 255, false};
        painter.Add(quad);
    }
}

} // namespace

void UiSystem::BuildDrawList(UiDrawList& out) {
    Refresh();
    // Drawing does not use the controls Refresh collected, and ProcessInput collects them afresh.
    liveControls.clear();
    out.Clear();
    DrawPass pass{*this, UiPainter(out, static_cast<float>(world.screen.height)), {}};
    for (Canvas* canvas : CanvasesInOrder()) {
        pass.painter.BeginCanvas();
        pass.DrawObject(canvas->Object(), 0, Mat4(1.0f), nullptr, UiRect{});
    }

    // Added after all canvases, so labels lie on top. They stay until the next BeginGuiPass, so
    // building the list twice shows them twice.
    for (const GuiLabelEntry& label : guiLabels) {
        TextStyle style;
        style.font = label.style.font;
        style.size = static_cast<float>(label.style.fontSize);
        style.color = label.style.textColor;
        style.bold = label.style.bold;
        style.align = label.style.alignment;
        style.wrap = label.style.wordWrap;
        std::shared_ptr<const TextBlock> block = LayoutUiText(label.text, style, label.rect.width);
        if (!block) continue;
        // Free space around the text, shared out by alignment: with 200 of width and 80 of text,
        // columns 0, 1 and 2 shift it by 0, 60 and 120. Text larger than its rectangle makes this
        // negative and, when centred, sticks out equally on both sides.
        Vec2 room = Vec2(label.rect.width, label.rect.height) - block->size;
        UiQuad quad;
        quad.position = {std::round(label.rect.x + room.x * 0.5f * static_cast<float>(HorizontalColumn(style.align))),
                         std::round(label.rect.y + room.y * 0.5f * static_cast<float>(VerticalRow(style.align)))};
        quad.size = block->size;
        quad.image = block->image;
        out.quads.push_back(quad);
    }
}

void BuildUiDrawList(Runtime& runtime, UiDrawList& out) { runtime.Ui().BuildDrawList(out); }

} // namespace tq
