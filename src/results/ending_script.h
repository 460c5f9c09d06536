#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/ui/text_label.h"

namespace tq {

// The summary of the run in the ending scene: the profile with Thai labels, and the
// total score counting up.
class EndingScript final : public Behaviour {
    TQ_CLASS(EndingScript, Behaviour)
public:
    Link<TextLabel> PlayerName;
    Link<TextLabel> PlayerAge;
    Link<TextLabel> PlayerGender;
    Link<TextLabel> PartnerName;
    Link<TextLabel> PartnerType;
    Link<TextLabel> TotalScore;
    int32_t currentScore = 0;
    float currentScoreText = 0;
    float smoothTime = 1;
    float yVelocity = 0;

    void Start() override;
    void Update() override;
};

} // namespace tq
