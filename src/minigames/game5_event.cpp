/*
 * Runs a matching game in pages: each deal gives pictures to the drag items and the same pictures,
 * in black, to shuffled silhouettes. GeneratePicture makes the deal and stores in each
 * silhouette's Game5Linker the index of the drag item that fits it; the linker judges a drop and
 * reports it to AssignPic. When the matches reach the number of pairs, DelayResetPage leads to
 * ResetStage, which deals the next page or ends the game. The clock runs beside this once
 * Start_Timer is called, and both ways meet in EndStage, where IsEnding lets the result through
 * once.
 */
#include "minigames/game5_event.h"

#include <string>

#include "events/event_activator.h"
#include "flow/title_event.h"
#include "minigames/game5_linker.h"
#include "minigames/mini_game_rules.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/ui_image.h"

namespace tq {

// A page is written in a scene file as { "root": id, "dragItem": [ids], "target": [ids] }.
std::string ReadField(const Json& j, Game5Event::PictureSet& out, FieldReader& reader) {
    if (!j.is_object()) return "expected a page { root, dragItem, target }, got " + JsonKind(j);
    // Read into a fresh page and moved to out at the end, so a failed read leaves out untouched.
    // An absent key gives the page's default: an empty root, or a list of five empty links.
    Game5Event::PictureSet page;
    for (const auto& [key, value] : j.items()) {
        std::string error;
        if (key == "root") error = ReadField(value, page.root, reader);
        else if (key == "dragItem") error = ReadField(value, page.dragItem, reader);
        else if (key == "target") error = ReadField(value, page.target, reader);
        else error = "no field '" + key + "' in a page";
        if (!error.empty()) return key + ": " + error;
    }
    out = std::move(page);
    return {};
}

void RemapField(Game5Event::PictureSet& page, const LinkRemap& remap) {
    RemapField(page.root, remap);
    RemapField(page.dragItem, remap);
    RemapField(page.target, remap);
}

std::string FieldTypeName(const Game5Event::PictureSet*) { return "page { root, dragItem, target }"; }

Json WriteField(const Game5Event::PictureSet& page) {
    return Json{
        {"root", WriteField(page.root)}, {"dragItem", WriteField(page.dragItem)}, {"target", WriteField(page.target)}};
}

void Game5Event::Describe(ClassBuilder<Game5Event>& c) {
    TQ_FIELD(c, scoreText);
    TQ_FIELD(c, rightEffect);
    TQ_FIELD(c, wrongEffect);
    TQ_FIELD(c, Canvas);
    TQ_FIELD(c, dragItem);
    TQ_FIELD(c, target);
    TQ_FIELD(c, pictureSet);
    TQ_FIELD(c, tempTarget);
    TQ_FIELD(c, dd);
    TQ_FIELD(c, alreadyAssign);
    TQ_FIELD(c, stage);
    TQ_FIELD(c, rightSound);
    TQ_FIELD(c, wrongSound);
    TQ_FIELD(c, winSound);
    TQ_FIELD(c, goodScoreEvent);
    TQ_FIELD(c, badScoreEvent);
    TQ_FIELD(c, Timer);
    TQ_FIELD(c, texttimer);
    TQ_FIELD(c, IsEnding);
    TQ_FIELD(c, stagePicSet);
    TQ_OPERATION(c, Start_Timer);
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

// 125 gives "2:05" and 59 gives "0:59". Negative input is shown as "0:00", since a negative
// remainder would put a minus sign inside the text.
std::string Game5ClockText(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    const int32_t rest = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

namespace {

// Null for an empty link as well as for a piece without a picture, so the deal passes over both
// with one test.
UiImage* PictureOf(SceneObject* piece) { return piece ? piece->GetComponentInChildren<UiImage>() : nullptr; }

} // namespace

void Game5Event::Start() { GeneratePicture(); }

void Game5Event::GetPictureFromSet() {
    for (const PictureSet& page : stagePicSet)
        if (page.root) page.root->SetActive(false);
    // Needs a stage inside stagePicSet; GeneratePicture checks that before it calls.
    const PictureSet& page = stagePicSet[static_cast<size_t>(stage)];
    if (page.root) page.root->SetActive(true);
    dragItem = page.dragItem;
    target = page.target;
}

void Game5Event::GeneratePicture() {
    // stage is a described field and the list may be shorter than kPages, so the index is checked.
    // Outside the list, dragItem and target stay as they are and are dealt again.
    if (!stagePicSet.empty() && stage >= 0 && static_cast<size_t>(stage) < stagePicSet.size()) GetPictureFromSet();
    const size_t silhouettes = target.size();
    tempTarget.assign(silhouettes, Link<SceneObject>());
    dd.assign(dragItem.size(), 0);
    if (dragItem.size() > silhouettes)
        LogLine("Game5Event: " + std::to_string(dragItem.size()) + " pictures but only " + std::to_string(silhouettes) +
                " silhouettes; the extra pictures have no place");

    // Shuffle by place in the list, so an empty or repeated entry cannot stall the draw.
    std::vector<bool> taken(silhouettes, false);
    // Each pass takes one free place, so at least one is left for every draw and the inner loop
    // can end.
    for (size_t i = 0; i < silhouettes; ++i) {
        size_t b = 0;
        do b = static_cast<size_t>(Random().Range(0, static_cast<int>(silhouettes)));
        while (taken[b]);
        taken[b] = true;
        if (target[b] && std::find(tempTarget.begin(), tempTarget.end(), target[b]) != tempTarget.end())
            LogLine("Game5Event: silhouette " + std::to_string(b) +
                    " is listed twice; one of its pictures has no place");
        // Place i holds the partner of dragItem[i]. If b is 3 when i is 0, target[3] gets the
        // picture of dragItem[0] and its linker expects id 0. A silhouette listed twice keeps the
        // val of its later place.
        tempTarget[i] = target[b];
        Game5Linker* linker = target[b] ? target[b]->GetComponent<Game5Linker>() : nullptr;
        if (linker) linker->val = static_cast<int32_t>(i);
        else LogLine("Game5Event: silhouette " + std::to_string(b) + " is empty or has no Game5Linker");
    }

    // Picture 0 is never dealt; each pair gets its own picture while there are enough.
    const size_t pairs = Pairs();
    const int pictures = static_cast<int>(pictureSet.size());
    // The test for more than 0 comes first, because -1 cast to size_t would be a huge number and
    // pass. Six pictures leave numbers 1 to 5, just enough for five pairs.
    const bool enough = pictures > 0 && static_cast<size_t>(pictures - 1) >= pairs;
    if (!enough)
        LogLine("Game5Event: " + std::to_string(pictureSet.size()) + " pictures are too few for " +
                std::to_string(pairs) + " pairs; pictures repeat on this page");
    for (size_t i = 0; i < pairs; ++i) {
        int p = 0;
        if (enough) {
            // Places of dd not yet filled hold 0, so a draw of 0 is always found there and
            // repeated, as is a picture this page already uses.
            do p = Random().Range(0, pictures);
            while (std::find(dd.begin(), dd.end(), p) != dd.end());
        } else if (pictures > 1) {
            // Goes round the pictures after 0: four pictures and five pairs give 1, 2, 3, 1, 2.
            p = 1 + static_cast<int>(i) % (pictures - 1);
        }
        const std::shared_ptr<Sprite> sprite = pictures > 0 ? pictureSet[static_cast<size_t>(p)] : nullptr;
        if (UiImage* picture = PictureOf(dragItem[i].Get())) picture->sprite = sprite;
        if (UiImage* shadow = PictureOf(tempTarget[i].Get())) {
            shadow->sprite = sprite;
            // Black hides the picture but keeps its outline; Game5Linker sets the colour to white
            // on a match, so each deal has to blacken it again.
            shadow->color = {0, 0, 0, 1};
        }
        dd[i] = p;
    }
}

void Game5Event::AssignPic(bool right) {
    if (right) {
        ShowFeedbackEffect(*this, rightEffect, Canvas.Get());
        PlayGameSound(*this, rightSound);
        alreadyAssign += 1;
        // Misses cost nothing. Three pages of five pairs bring 3 * 5 * 4 = 60 points from a start
        // of 0, and passing the 50 of kPassMark takes 13 matches, or 52.
        score += kMatchPoints;
    } else {
        ShowFeedbackEffect(*this, wrongEffect, Canvas.Get());
        PlayGameSound(*this, wrongSound);
    }
    ShowNumber(scoreText.Get(), score);
    // Only the match that completes the page turns it, so a page never turns twice.
    if (right && static_cast<size_t>(alreadyAssign) == Pairs()) StartRoutine(DelayResetPage());
}

Routine Game5Event::DelayResetPage() {
    // The page turns 1.3 seconds after the last match with a win sound, and 1 second after it
    // without one.
    if (winSound) {
        co_await Wait(0.3);
        PlayGameSound(*this, winSound);
    }
    co_await Wait(1.0);
    ResetStage();
}

void Game5Event::ResetStage() {
    // Matched pieces were hidden by their linkers. They are shown again before GeneratePicture can
    // replace dragItem with the next page's list.
    for (const auto& item : dragItem)
        if (item) item->SetActive(true);
    alreadyAssign = 0;
    stage += 1;
    // stage counts from 0, so pages 0, 1 and 2 are played and reaching 3 ends the game.
    if (stage >= kPages) EndStage();
    else GeneratePicture();
}

void Game5Event::EndStage() {
    // The clock and the last page may both end the game; it ends once.
    if (IsEnding) return;
    IsEnding = true;
    LogLine("End Game");
    // Written before FireResult, so whatever the result sets off already finds the new value.
    TitleEvent::stage = 5;
    FireResult(goodScoreEvent.Get(), badScoreEvent.Get(), score, kPassMark);
}

void Game5Event::Start_Timer() { StartRoutine(ClockRoutine()); }

void Game5Event::Update_TextTimer() {
    if (texttimer) texttimer->text = Game5ClockText(Timer);
}

Routine Game5Event::ClockRoutine() {
    for (;;) {
        // The text is drawn once more before leaving, so a clock that runs out shows "0:00". If
        // the last page ended the game first, the routine stops here without a second result.
        if (Timer <= 0 || IsEnding) {
            Update_TextTimer();
            if (Timer <= 0) EndStage();
            co_return;
        }
        Update_TextTimer();
        co_await Wait(1.0);
        Timer -= 1;
    }
}

} // namespace tq
