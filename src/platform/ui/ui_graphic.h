#pragma once

#include <memory>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/vector_math.h"
#include "platform/render/draw_list.h"
#include "platform/render/material.h"
#include "platform/ui/ui_geometry.h"

namespace tq {

class SceneObject;
class UiGraphic;

// What a graphic needs to draw itself: where its rectangle is on screen, its tint, and
// the stencil state of the masks around it. The UI draw pass sets one up per element.
class UiPainter {
public:
    UiPainter(UiDrawList& out, float screenHeightPixels) : list(out), screenHeight(screenHeightPixels) {}

    struct Element {
        Mat4 localToScreen{1.0f};
        Mat4 visual{1.0f}; // screen-space change over world placement (a pressed control's shrink)
        UiRect rect;
        Color tint{1, 1, 1, 1};
        int maskDepth = 0;       // masks around the element
        bool writesMask = false; // the element is a mask's own graphic
        bool showMaskGraphic = true;
    };
    void Begin(const Element& e) { element = e; }
    const Element& Current() const { return element; }

    // Screen pixels per local unit, along the element's own axes.
    Vec2 PixelScale() const;
    // A quad covering `local` (in the element's local space) with the graphic's stencil state.
    UiQuad Quad(const UiGraphic& source, const UiRect& local) const;
    void Add(const UiQuad& quad);
    // Starts a canvas: its first quad clears the stencil.
    void BeginCanvas() { clearNext = true; }
    float ScreenHeight() const { return screenHeight; }
    UiDrawList& List() { return list; }

private:
    UiDrawList& list;
    float screenHeight;
    Element element;
    bool clearNext = false;
};

// Anything drawn on a canvas: images and text. Its rectangle is the RectLayout on the
// same object.
class UiGraphic : public Component {
    TQ_CLASS(UiGraphic, Component)
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true; // takes the pointer (and hides what is behind it)
    bool enabled = true;       // drawn at all
    std::shared_ptr<Material> material;

    virtual void Draw(UiPainter& painter) = 0;

    // The material this graphic draws with. `plain` is the graphic's material with the
    // stencil settings of the masks around it filled in where the material leaves them
    // at their defaults (reference 0, comparison 0, pass Keep); a subclass may return a
    // changed copy, such as an image whose comparison is 6 (not equal), which draws
    // everywhere except inside its mask.
    virtual std::shared_ptr<const Material>
    GetMaterialForRendering(const std::shared_ptr<const Material>& plain) const {
        return plain;
    }

    // The stencil state this graphic draws with in the painter's current element.
    StencilState StencilFor(const UiPainter::Element& element) const;

private:
    struct PlainKey {
        const Material* base = nullptr;
        int depth = -1;
        bool writesMask = false;
        bool showMaskGraphic = true;
        bool operator==(const PlainKey&) const = default;
    };
    mutable PlainKey plainKey;
    mutable std::shared_ptr<const Material> plainMaterial;
};

} // namespace tq
