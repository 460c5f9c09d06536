/*
 * Runs the title screen: it resets the state of the last run, waits for a press on page 0, then
 * records the player's choices and starts the chain that changes the scene. The page number ties
 * the parts together: Update moves it from 0 to 1, SetPage shows the matching root, and TextPP
 * blinks the prompt until the page is no longer 0. The setters are operations that copy input from
 * the controls into the fields kept for the game.
 */
#include "flow/title_event.h"

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"
#include "minigames/game8_event.h"
#include "minigames/mini_game_rules.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"

namespace tq {

void TitleEvent::Describe(ClassBuilder<TitleEvent>& c) {
    TQ_FIELD(c, mobile);
    TQ_FIELD(c, page);
    TQ_FIELD(c, titleTxt);
    TQ_FIELD(c, pageObj);
    TQ_FIELD(c, ageText);
    TQ_FIELD(c, mobileText);
    TQ_FIELD(c, touchSound);
    TQ_FIELD(c, selectCharSound);
    TQ_FIELD(c, startGameSound);
    TQ_FIELD(c, playernameInputf);
    TQ_FIELD(c, partnernameInputf);
    TQ_FIELD(c, dropdownselection);
    TQ_FIELD(c, boyToGirl);
    TQ_FIELD(c, girlToBoy);
    TQ_FIELD(c, changeSceneEv);
    TQ_FIELD(c, arrangeButton);
    TQ_OPERATION(c, ResetScore);
    TQ_OPERATION(c, SetPage);
    TQ_OPERATION(c, TextPP);
    TQ_OPERATION(c, SetToBoy);
    TQ_OPERATION(c, SetToGirl);
    TQ_OPERATION(c, SetPlayerAge);
    TQ_OPERATION(c, CheckPlayerAge);
    TQ_OPERATION(c, SetName);
    TQ_OPERATION(c, SetPartnerName);
    TQ_OPERATION(c, SetTypePartner);
    TQ_OPERATION(c, ChangeScene);
    TQ_OPERATION(c, QuitGame);
}

void TitleEvent::Start() {
    ResetScore();
    // A new run: the chains' flags and variables of the last one (stages played, the
    // counting game's version) start again too.
    EventSetting::globalBoolean.fill(false);
    EventSetting::globalInt.fill(0);
    isMobile = mobile;
    if (mobile) {
        if (titleTxt)
            if (auto* label = titleTxt->GetComponent<TextLabel>()) label->text = mobileText;
    } else {
        // Index 2 is the highest used, so a shorter list is left alone. Otherwise the second
        // button is hidden and the first moves to the third one's position.
        if (arrangeButton.size() > 2) {
            if (arrangeButton[1]) arrangeButton[1]->SetActive(false);
            if (arrangeButton[0] && arrangeButton[2])
                arrangeButton[0]->transform.SetPosition(arrangeButton[2]->transform.Position());
        }
    }
    SetPage();
    // If the scene is set to begin on a page other than 0, the routine hides the prompt and ends
    // without blinking.
    StartRoutine(TextPP());
}

namespace {

// A press on a control of the page (the sound button) is that control's, not the page's.
bool OverControl(Runtime& world) {
    SceneObject* hit = world.Ui().Raycast(world.input.PointerPosition());
    // The ray may touch a label or picture inside a button, so the parents are searched as well.
    // With no hit the loop does not run and the press belongs to the page.
    for (Transform* t = hit ? &hit->transform : nullptr; t; t = t->Parent())
        if (t->Object().GetComponent<Selectable>()) return true;
    return false;
}

} // namespace

void TitleEvent::Update() {
    // The tests run from cheap to costly: the UI ray is cast only for a press made on page 0.
    if (page != 0 || !World().input.GetPrimaryButtonDown() || OverControl(World())) return;
    PlayGameSound(*this, touchSound);
    page = 1;
    SetPage();
}

void TitleEvent::SetPage() {
    // Everything is hidden first, so a page number outside the list, or an empty entry, leaves no
    // page showing.
    for (const auto& root : pageObj)
        if (root) root->SetActive(false);
    // The sign is tested before the cast, because -1 as size_t would be a huge index.
    if (page >= 0 && static_cast<size_t>(page) < pageObj.size() && pageObj[static_cast<size_t>(page)])
        pageObj[static_cast<size_t>(page)]->SetActive(true);
}

Routine TitleEvent::TextPP() {
    for (;;) {
        // Tested again straight after each toggle, with no wait between, so a prompt switched on
        // after the page changed is hidden at once. The prompt can outlast the press by up to one
        // wait; a full blink takes two, 0.7 seconds.
        if (page != 0) {
            if (titleTxt) titleTxt->SetActive(false);
            co_return;
        }
        co_await Wait(0.35f);
        if (titleTxt) titleTxt->SetActive(!titleTxt->ActiveSelf());
    }
}

void TitleEvent::ResetScore() {
    // The games' own start values, written here directly and in this order.
    Game1Event::score = Game1Event::kStartScore;
    Game2Event::score = Game2Event::kStartScore;
    Game3Event::score = Game3Event::kStartScore;
    Game4Event::score = Game4Event::kStartScore;
    Game5Event::score = Game5Event::kStartScore;
    Game6Event::score = Game6Event::kStartScore;
    Game7Event::score = Game7Event::kStartScore;
    stage = 0;
    Game2Event::food = Game2Event::kStartFood;
    Game6Event::ready = Game6Event::kStartReady;
    Game7Event::press = Game7Event::kStartPress;
    Game8Event::press = Game8Event::kStartPress;
    // 0 stands for the boy, so SetToBoy straight after a reset returns early, without sound or
    // chain.
    gender = 0;
}

void TitleEvent::SetToBoy() {
    // Choosing the current figure again must not replay the sound or restart the change.
    if (gender == 0) return;
    PlayGameSound(*this, selectCharSound);
    gender = 0;
    // The opposite change is ended before this one starts, so that the two do not work against
    // each other.
    if (boyToGirl) boyToGirl->EndEvent();
    if (girlToBoy) girlToBoy->ActivateEvent();
}

void TitleEvent::SetToGirl() {
    if (gender == 1) return;
    PlayGameSound(*this, selectCharSound);
    gender = 1;
    if (girlToBoy) girlToBoy->EndEvent();
    if (boyToGirl) boyToGirl->ActivateEvent();
}

void TitleEvent::SetPlayerAge(const std::string& val) {
    // Kept as the typed text; nothing here turns it into a number.
    age = val;
    LogLine(age);
}

void TitleEvent::CheckPlayerAge(const std::string& val) {
    // The comparison is on text: an empty field or exactly "0" is replaced by "1", and other input
    // stays as typed.
    if ((val.empty() || val == "0") && ageText) ageText->SetText("1");
}

void TitleEvent::SetName() {
    // Without an input field the earlier name is kept; the partner's name and type below follow
    // the same rule.
    if (playernameInputf) playername = playernameInputf->text;
}

void TitleEvent::SetPartnerName() {
    if (partnernameInputf) partnername = partnernameInputf->text;
}

void TitleEvent::SetTypePartner() {
    if (dropdownselection) PartnerType = dropdownselection->value;
}

void TitleEvent::ChangeScene() {
    PlayGameSound(*this, startGameSound);
    if (changeSceneEv) changeSceneEv->ActivateEvent();
}

void TitleEvent::QuitGame() { World().Quit(); }

} // namespace tq
