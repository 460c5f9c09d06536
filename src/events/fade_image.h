#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/vector_math.h"

namespace tq {

// Fades the UI graphic on its object from one colour to another over `lerpSpeed`
// seconds of scaled time.
class FadeImage final : public Behaviour {
    TQ_CLASS(FadeImage, Behaviour)
public:
    bool fading = false;
    Color startColor{1, 1, 1, 1};
    Color endColor{0, 0, 0, 1};
    float lerpSpeed = 1;

    // Restarts the progress and shows `c` at once.
    void SetFirstColor(Color c);
    void Update() override;

    float Progress() const { return t; }

private:
    float t = 0;
};

} // namespace tq
