#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/scene_object.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace tq {

// The result panel of a stage: counts the stage's score up, lights one to five stars by
// its share of Max_Score, and after a delay that grows with the stars shows a report
// picture. It reads the score once, on start, so it must first become active after the
// game's score is final.
class Show_ScoreEnding final : public Behaviour {
    TQ_CLASS(Show_ScoreEnding, Behaviour)
public:
    float Max_Score = 100;
    float Current_Score = 50;
    Link<SceneObject> Star_1;
    Link<SceneObject> Star_2;
    Link<SceneObject> Star_3;
    Link<SceneObject> Star_4;
    Link<SceneObject> Star_5;
    Link<TextLabel> textshowscore;
    std::vector<std::shared_ptr<Sprite>> textreport; // entry n - 1 belongs to n stars
    Link<UiImage> textshowreport;
    std::shared_ptr<Sprite> TextSprite;
    float currentScoreText = 0;
    float smoothTime = 1;
    float yVelocity = 0;
    float waittime = 1;

    void Start() override;
    void Update() override;

    // Current_Score from the stage game present in the scene; the last one found wins.
    void FindCurrentScore();
    Routine ShowScoreText(float waitduration);
};

} // namespace tq
