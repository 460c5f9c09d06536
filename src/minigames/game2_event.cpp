/*
 * Judges a food dropped on a tooth, with score and remaining food shared by all teeth. A right
 * drop lowers the food count and passes the picture to AssignChild, which fills the tooth's small
 * pictures in turn; a wrong drop only costs points. The drop that uses up the count sets the stage
 * and reports the score.
 */
#include "minigames/game2_event.h"

#include <algorithm>
#include <sstream>

#include "events/event_activator.h"
#include "flow/scale_resize.h"
#include "flow/title_event.h"
#include "minigames/mini_game_rules.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/rect_layout.h"

namespace tq {

void Game2Event::Describe(ClassBuilder<Game2Event>& c) {
    TQ_FIELD(c, badTooth);
    TQ_FIELD(c, rightEffect);
    TQ_FIELD(c, wrongEffect);
    TQ_FIELD(c, Canvas);
    TQ_FIELD(c, scoreText);
    TQ_FIELD(c, rightSound);
    TQ_FIELD(c, wrongSound);
    TQ_FIELD(c, winSound);
    TQ_FIELD(c, assigned);
    TQ_FIELD(c, childPic);
    TQ_FIELD(c, goodScoreEvent);
    TQ_FIELD(c, badScoreEvent);
    TQ_FIELD(c, resizeScale);
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

void Game2Event::Start() {
    for (const auto& pic : childPic)
        if (pic) pic->Object().SetActive(false);
}

void Game2Event::DropToTooth(int sc, SceneObject* obj) {
    // A bad tooth accepts scores of 0 and below, a healthy one those above 0, so each food fits
    // exactly one kind.
    const bool right = badTooth ? sc <= 0 : sc > 0;
    // Only the right drop that takes the shared count to 0 ends the stage; later drops
    // still count and sound but never end it again.
    bool ends = false;
    if (right) {
        ends = food == 1;
        food -= 1;
        ShowFeedbackEffect(*this, rightEffect, Canvas.Get());
        PlayGameSound(*this, rightSound);
        // The tooth's resizeScale is the fallback; a food with its own ScaleResize overrides it.
        float resize = resizeScale;
        if (obj)
            if (auto* own = obj->GetComponent<ScaleResize>()) resize = own->ResizeScale;
        UiImage* shown = obj ? obj->GetComponent<UiImage>() : nullptr;
        if (shown && shown->sprite) AssignChild(shown->sprite, resize);
        else LogLine("Game2Event: the dropped food shows no picture");
        if (obj) obj->SetActive(false);
        LogLine("Right");
    } else {
        // Ten mistakes take 200 down to 100, the pass mark; from the twentieth on the score stays
        // at 0.
        score = std::max(score - kWrongCost, 0);
        ShowFeedbackEffect(*this, wrongEffect, Canvas.Get());
        PlayGameSound(*this, wrongSound);
        LogLine("Wrong");
    }
    ShowNumber(scoreText.Get(), score);
    if (!ends) return;
    PlayGameSound(*this, winSound);
    TitleEvent::stage = 2;
    LogLine("End Game");
    FireResult(goodScoreEvent.Get(), badScoreEvent.Get(), score, kPassMark);
}

void Game2Event::AssignChild(std::shared_ptr<Sprite> sp, float resize) {
    if (childPic.empty()) {
        LogLine("Game2Event: '" + Object().name + "' has no child pictures to fill");
        return;
    }
    // The index is also a scene field, so a value outside the list starts again at the first
    // picture.
    if (assigned < 0 || static_cast<size_t>(assigned) >= childPic.size()) assigned = 0;
    UiImage* pic = childPic[static_cast<size_t>(assigned)].Get();
    // Moving on before the empty-link check keeps one empty slot from blocking later drops. With
    // nine pictures, slot 8 is followed by 0, so a tenth food replaces the first.
    assigned = (assigned + 1) % static_cast<int32_t>(childPic.size());
    std::ostringstream text;
    text << resize;
    LogLine(text.str());
    if (!pic) {
        LogLine("Game2Event: an empty child picture on '" + Object().name + "'");
        return;
    }
    pic->Object().SetActive(true);
    pic->sprite = sp;
    if (auto* rect = pic->Object().GetComponent<RectLayout>()) {
        const int width = sp ? sp->Width() : Sprite::Placeholder()->width;
        const int height = sp ? sp->Height() : Sprite::Placeholder()->height;
        // The size follows the sprite: 100 by 50 at 0.2 gives 20 by 10.
        rect->sizeDelta = {static_cast<float>(width) * resize, static_cast<float>(height) * resize};
    }
}

} // namespace tq
