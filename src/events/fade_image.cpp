/*
 * Blends a UI graphic's colour toward endColor on each Update while fading is set, then clears the
 * flag. SetFirstColor resets the progress that Update advances; without that call, a new fade
 * after a completed one would jump straight to endColor.
 */
#include "events/fade_image.h"

#include "platform/core/class_builder.h"

#include "platform/engine/runtime.h"
#include "platform/ui/ui_graphic.h"

namespace tq {

void FadeImage::Describe(ClassBuilder<FadeImage>& c) {
    TQ_FIELD(c, fading);
    TQ_FIELD(c, startColor);
    TQ_FIELD(c, endColor);
    TQ_FIELD(c, lerpSpeed);
}

void FadeImage::SetFirstColor(Color c) {
    t = 0;
    if (auto* graphic = Object().GetComponent<UiGraphic>()) graphic->color = c;
}

void FadeImage::Update() {
    if (!fading) return;
    auto* graphic = Object().GetComponent<UiGraphic>();
    if (!graphic) return;
    // The colour is taken from t before t advances. With lerpSpeed 2 and frames of 0.5 s, k runs
    // 0, 0.25, 0.5, 0.75, 1.
    float k = Clamp01(t);
    Color& c = graphic->color;
    if (k >= 1) {
        c = endColor;
    } else {
        c = {Lerp(startColor.r, endColor.r, k), Lerp(startColor.g, endColor.g, k), Lerp(startColor.b, endColor.b, k),
             Lerp(startColor.a, endColor.a, k)};
    }
    // A duration of zero or less means at once rather than dividing by it.
    if (t < 1) t = lerpSpeed > 0 ? t + Time().deltaTime / lerpSpeed : 1;
    float dr = c.r - endColor.r, dg = c.g - endColor.g, db = c.b - endColor.b, da = c.a - endColor.a;
    if (dr * dr + dg * dg + db * db + da * da < kZeroSquaredLength) {
        c = endColor;
        fading = false;
    }
}

} // namespace tq
