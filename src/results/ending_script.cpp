/*
 * Copies the player's profile from TitleEvent into labels once, in Start, then lets Update move
 * the displayed total toward the score taken at that moment.
 */
#include "results/ending_script.h"

#include "platform/core/class_builder.h"

#include "flow/title_event.h"
#include "minigames/score_table.h"
#include "platform/core/time_state.h"
#include "results/label_text.h"
#include "results/profile_labels.h"
#include "results/score_count_up.h"

namespace tq {

void EndingScript::Describe(ClassBuilder<EndingScript>& c) {
    TQ_FIELD(c, PlayerName);
    TQ_FIELD(c, PlayerAge);
    TQ_FIELD(c, PlayerGender);
    TQ_FIELD(c, PartnerName);
    TQ_FIELD(c, PartnerType);
    TQ_FIELD(c, TotalScore);
    TQ_FIELD(c, currentScoreText);
}

void EndingScript::Start() {
    // Names as typed, even when empty; only the upload puts a text in their place.
    ShowText(PlayerName, TitleEvent::playername);
    ShowText(PlayerAge, TitleEvent::age);
    ShowText(PartnerName, TitleEvent::partnername);
    ShowText(PlayerGender, GenderLabel(TitleEvent::gender));
    ShowText(PartnerType, CompanionKindLabel(TitleEvent::PartnerType));
    // The leading :: selects the free function, since TotalScore alone names the label member
    // here. A score changed after this point is not picked up.
    currentScore = ::tq::TotalScore();
}

void EndingScript::Update() {
    // currentScoreText and yVelocity carry the motion from frame to frame.
    CountUpScore(currentScoreText, static_cast<float>(currentScore), yVelocity, smoothTime, Time().deltaTime,
                 TotalScore.Get());
}

} // namespace tq
