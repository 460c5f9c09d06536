/*
 * Builds the option list when it is opened and tears it down when it closes. Show creates a
 * full-canvas blocker with the panel and its rows beneath it, keeps a link to the blocker in list,
 * and gives the UiSystem a closure that destroys the tree. Rows end in Pick, which closes the list
 * and then goes through SetValue, the same path code uses to choose an option.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace tq {

void Dropdown::Describe(ClassBuilder<Dropdown>& c) {
    TQ_FIELD(c, options);
    TQ_FIELD(c, value);
    TQ_FIELD(c, captionText);
    TQ_FIELD(c, itemHeight);
    TQ_FIELD(c, itemFontSize);
    TQ_FIELD(c, listColor);
    TQ_FIELD(c, itemColor);
    TQ_FIELD(c, selectedItemColor);
    TQ_FIELD(c, itemTextColor);
    TQ_FIELD(c, onValueChanged);
    TQ_OPERATION(c, SetValue);
    TQ_OPERATION(c, Show);
    TQ_OPERATION(c, Hide);
}

namespace {

constexpr float kListPadding = 6;
constexpr float kTextInset = 16;

RectLayout& Place(SceneObject& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* rect = object.AddComponent<RectLayout>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(position);
    return *rect;
}

// The search starts at the object itself and takes the nearest canvas; null when there is none.
Canvas* CanvasAbove(SceneObject& object) {
    for (Transform* t = &object.transform; t; t = t->Parent())
        if (auto* canvas = t->Object().GetComponent<Canvas>()) return canvas;
    return nullptr;
}

} // namespace

// An inactive list counts as closed, even if the link still finds the object.
bool Dropdown::IsExpanded() const { return list && list->ActiveSelf(); }

void Dropdown::SetValue(int index) {
    int count = static_cast<int>(options.size());
    // With three options, index 7 becomes 2 and -1 becomes 0. The empty case is apart because
    // clamp needs its upper bound not to be below its lower one.
    int chosen = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    bool changed = chosen != value;
    // Stored, and the caption refreshed, before the event, so listeners see the new state.
    value = chosen;
    RefreshShownValue();
    if (changed) onValueChanged.Invoke(value);
}

void Dropdown::RefreshShownValue() {
    // value can also be set directly as a field; out of range it shows an empty caption instead of
    // indexing past the options.
    if (TextLabel* caption = captionText.Get())
        caption->text =
            value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<size_t>(value)] : "";
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!interactable) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::Pick(int index) {
    // Closed first, so onValueChanged listeners find the list no longer expanded and may open it
    // again.
    Hide();
    SetValue(index);
}

void Dropdown::Show() {
    if (IsExpanded() || options.empty()) return;
    Canvas* canvas = CanvasAbove(Object());
    const RectLayout* own = Object().GetComponent<RectLayout>();
    // The list hangs from a canvas and is placed by this control's layout; without either one
    // nothing opens.
    if (!canvas || !own) return;
    Runtime& world = World();
    Transform& root = canvas->GetTransform();
    UiRect area = canvas->LocalRect();

    // The control's corners in the canvas's reference pixels, from its bottom-left.
    auto corners = own->ScreenCorners();
    auto toCanvas = [&](Vec2 p) {
        Vec3 local = root.InverseTransformPoint(Vec3(p, 0));
        // Local coordinates are centred on the canvas; subtracting area.min makes (0, 0) the
        // bottom-left corner, which the panel's anchors use.
        return Vec2(local.x, local.y) - area.min;
    };
    Vec2 low = toCanvas(corners[0]);
    Vec2 high = toCanvas(corners[2]);
    float width = std::max(high.x - low.x, itemHeight * 2);
    float height = static_cast<float>(options.size()) * itemHeight + 2 * kListPadding;
    Vec2 canvasSize = area.Size();
    float top = low.y; // the list hangs below the control...
    // Five rows of 64 plus padding make 332. On a canvas 720 high, a control from 200 to 260 has
    // no room below, and 260 + 332 = 592 fits, so the top goes to 592.
    if (top - height < 0 && high.y + height <= canvasSize.y) top = high.y + height; // ...or stands above it
    // Keeps the bottom edge on the canvas too. A list taller than the canvas is pinned to the top
    // edge and runs off the bottom.
    top = std::clamp(top, std::min(height, canvasSize.y), canvasSize.y);
    // The inner max keeps the clamp's bounds in order when the list is wider than the canvas.
    float left = std::clamp(low.x, 0.0f, std::max(0.0f, canvasSize.x - width));

    // A clear sheet over the whole canvas catches a press outside the list.
    SceneObject& blocker = world.CreateObject("Dropdown Blocker", &root);
    Place(blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    blocker.AddComponent<UiImage>()->color = {0, 0, 0, 0};
    auto* outside = blocker.AddComponent<Button>();
    outside->onClick.AddListener([this](const OperationArg&) { Hide(); });
    outside->pressSound = pressSound;

    SceneObject& panel = world.CreateObject("Dropdown List", &blocker.transform);
    Place(panel, {0, 0}, {0, 0}, {0, 1}, {left, top}, {width, height});
    panel.AddComponent<UiImage>()->color = listColor;

    // An explicit size wins, then the caption's, then 32.
    int fontSize = itemFontSize > 0 ? itemFontSize : captionText ? captionText->fontSize : 32;
    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject& row = world.CreateObject("Item " + std::to_string(i), &panel.transform);
        // Rows hang from the panel's top edge: with rows 64 high, row 2 starts at -6 - 128 = -134.
        Place(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, -kListPadding - static_cast<float>(i) * itemHeight},
              {-2 * kListPadding, itemHeight});
        row.AddComponent<UiImage>()->color = static_cast<int>(i) == value ? selectedItemColor : itemColor;
        // Captured by value, so each row keeps its own index after the loop moves on.
        int index = static_cast<int>(i);
        auto* item = row.AddComponent<Button>();
        item->onClick.AddListener([this, index](const OperationArg&) { Pick(index); });
        item->pressSound = pressSound; // the list answers like the control that opened it

        SceneObject& label = world.CreateObject("Item Label", &row.transform);
        Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * kTextInset, 0});
        auto* text = label.AddComponent<TextLabel>();
        text->text = options[i];
        text->fontSize = fontSize;
        text->color = itemTextColor;
        text->alignment = TextAlign::MiddleLeft;
        text->wrap = false;
        // Keeps the label from taking the pointer in place of the row's button.
        text->raycastTarget = false;
        if (captionText) text->font = captionText->font;
    }

    list = Link<SceneObject>(&blocker);
    // The closure needs its own copy of the link, because Hide resets list before it calls
    // ClosePopup.
    Link<SceneObject> made = list;
    world.Ui().OpenPopup(*this, [made, &world] {
        if (SceneObject* o = made.Get()) {
            // Switched off first, so IsExpanded turns false at once even when the list is closed
            // without Hide.
            o->SetActive(false);
            world.Destroy(*o);
        }
    });
}

void Dropdown::Hide() {
    if (!IsExpanded()) return;
    list.Reset();
    World().Ui().ClosePopup(this);
}

} // namespace tq
