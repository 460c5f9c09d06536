/*
 * Counts cleaned stains and finished teeth towards a progress bar and the end of the game. The
 * stain objects add themselves to maxEnemy and call Clean when worn out; FadeStep finishes a tooth
 * and calls Clean as well. Update fills the bar even before BeginGame and after the end, but
 * tracks the tool and fades the selected tooth just while the game runs. The static press holds
 * the number of the tool being held down, and the stains compare it with their own.
 */
#include "minigames/game8_event.h"

#include <algorithm>
#include <charconv>

#include "events/event_activator.h"
#include "flow/title_event.h"
#include "minigames/fluoride.h"
#include "minigames/mini_game_rules.h"
#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void Game8Event::Describe(ClassBuilder<Game8Event>& c) {
    TQ_FIELD(c, tool);
    TQ_FIELD(c, toolIcon);
    TQ_FIELD(c, toolSelectionButton);
    TQ_FIELD(c, maxEnemy);
    TQ_FIELD(c, maxTooth);
    TQ_FIELD(c, hpBar);
    TQ_FIELD(c, winSound);
    TQ_FIELD(c, endGameEvent);
    TQ_FIELD(c, begin);
    TQ_FIELD(c, onLerping);
    TQ_FIELD(c, toothObject);
    TQ_FIELD(c, toothSelect);
    TQ_FIELD(c, phase2);
    TQ_FIELD(c, curFluoride);
    TQ_FIELD(c, effectHolder);
    TQ_FIELD(c, EffectWhenDone);
    TQ_FIELD(c, PlaySoundWink);
    TQ_OPERATION(c, BeginGame);
    TQ_OPERATION(c, SetTool);
    TQ_OPERATION(c, Clean);
    TQ_OPERATION(c, ResetScore);
}

namespace {

// Callers pass tool, press and toothSelect unchecked; a number outside the list gives null, and
// they then leave that step out.
template <class T>
T* ListEntry(const std::vector<Link<T>>& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].Get();
}

std::string DecimalText(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

} // namespace

SceneObject* Game8Event::Icon(int32_t number) const { return ListEntry(toolIcon, number); }

void Game8Event::HideToolIcons() {
    for (int32_t number = 1; number <= 3; ++number)
        if (SceneObject* icon = Icon(number)) icon->SetActive(false);
}

void Game8Event::ColourToolButtons() {
    for (const auto& button : toolSelectionButton)
        if (button) button->color = kBlack;
    if (UiImage* chosen = ListEntry(toolSelectionButton, tool)) chosen->color = kWhite;
}

void Game8Event::Start() {
    HideToolIcons();
    if (hpBar) hpBar->SetFillAmount(0);
    ColourToolButtons();
    // Each tooth learns its index in toothObject, the numbering FadeStep uses for toothSelect, so
    // reordering the list renumbers the teeth.
    for (size_t i = 0; i < toothObject.size(); ++i)
        if (toothObject[i])
            if (auto* fluoride = toothObject[i]->Object().GetComponent<Fluoride>())
                fluoride->toothId = static_cast<int32_t>(i);
}

void Game8Event::BeginGame() {
    begin = true;
    if (!TitleEvent::isMobile)
        if (SceneObject* icon = Icon(tool)) icon->SetActive(true);
}

void Game8Event::SetTool(int st) {
    // press stays as it was: a tool chosen while the button is down does not count as held until
    // the next press.
    tool = st;
    ColourToolButtons();
    if (TitleEvent::isMobile) return;
    HideToolIcons();
    if (SceneObject* icon = Icon(tool)) icon->SetActive(true);
}

void Game8Event::Update() {
    FillBar();
    if (endGame || !begin) return;
    HoldTool();
    if (onLerping) FadeStep();
}

void Game8Event::FillBar() {
    if (!hpBar) return;
    // With no stains there is nothing left to clean: the bar counts as full.
    const float target = maxEnemy > 0 ? std::min(1.0f, static_cast<float>(curHp) / static_cast<float>(maxEnemy)) : 1.0f;
    float fill = hpBar->fillAmount;
    if (fill >= target) return;
    // Unscaled time keeps the pace independent of the game's time scale. The bar gains 1 per
    // second, so 3 of 12 stains, a target of 0.25, take a quarter of a second from empty.
    fill = std::min(fill + Time().unscaledDeltaTime, target);
    hpBar->SetFillAmount(fill);
}

void Game8Event::HoldTool() {
    const InputState& input = World().input;
    const Vec2 pointer = input.PointerPosition();
    if (TitleEvent::isMobile) {
        // On a touch screen the tool shows only under the finger.
        if (input.GetPrimaryButtonDown()) {
            press = tool;
            if (SceneObject* icon = Icon(tool)) icon->SetActive(true);
        }
        if (input.GetPrimaryButtonUp()) {
            press = 0;
            HideToolIcons();
        }
        SceneObject* held = Icon(press);
        if (held && held->ActiveInHierarchy()) held->transform.SetPosition({pointer.x, pointer.y, 0});
        return;
    }
    if (input.GetPrimaryButtonDown()) press = tool;
    if (input.GetPrimaryButtonUp()) press = 0;
    if (SceneObject* icon = Icon(tool)) icon->transform.SetPosition({pointer.x, pointer.y, 0});
}

void Game8Event::FadeStep() {
    UiImage* tooth = ListEntry(toothObject, toothSelect);
    if (!tooth) return;
    auto* fluoride = tooth->Object().GetComponent<Fluoride>();
    if (!fluoride) {
        // One flag serves the whole list, so just the first tooth found without the component is
        // logged.
        if (!toldMissingFluoride) LogLine("Tooth " + std::to_string(toothSelect) + " has no Fluoride");
        toldMissingFluoride = true;
        onLerping = false;
        return;
    }
    // A finished tooth has been counted; fading it on would count it again every frame.
    if (fluoride->Done()) {
        onLerping = false;
        return;
    }
    float opacity = tooth->color.a;
    // Each frame takes off a share of what is left: at 0.02 seconds a frame the factor is 0.96,
    // and an opaque tooth passes 0.15 on the 47th frame. The clamp stops a long frame from
    // carrying the opacity below 0.
    opacity += (0 - opacity) * std::clamp(2 * Time().deltaTime, 0.0f, 1.0f);
    tooth->color.a = opacity;
    LogLine(DecimalText(opacity));
    if (opacity > kFadedOpacity) return;
    // One frame of half a second or more brings the opacity to exactly 0; the tooth is then
    // finished without effect or sound.
    if (opacity > 0) {
        if (EffectWhenDone)
            World().Instantiate(*EffectWhenDone, tooth->GetTransform().Position(), IdentityQuat(),
                                effectHolder ? &effectHolder->transform : nullptr);
        PlayGameSound(*this, PlaySoundWink);
    }
    tooth->color.a = 0;
    LogLine("gaga");
    fluoride->DoneFluoride();
    Clean();
}

void Game8Event::Clean() {
    // Finished teeth come through here too, so curHp is not a count of stains alone, and FillBar
    // caps the ratio at 1.
    curHp += 1;
    if (curHp >= maxEnemy) {
        phase2 = true;
        LogLine("Phase2");
    }
    LogLine(std::to_string(curFluoride));
    // The end chain fires once, whatever falls or finishes after it.
    if (endGame || curFluoride < maxTooth) return;
    PlayGameSound(*this, winSound);
    LogLine("End Game");
    endGame = true;
    if (endGameEvent) {
        HideToolIcons();
        endGameEvent->ActivateEvent();
    }
}

} // namespace tq
