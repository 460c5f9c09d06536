#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text_label.h"

namespace tq {

class EventActivator;

enum class VersionOption : int32_t { Version1 = 0, Version2 = 1 };
std::span<const EnumName> EnumNames(VersionOption);

// Stage game 4, on the game panel: the child taps the number of teeth shown. Version 1
// shows teeth on the left and right and asks their sum; version 2 shows prepared
// pictures with their answers. Ends after maxStage right answers or at the time-out.
class Game4Event final : public Behaviour {
    TQ_CLASS(Game4Event, Behaviour)
public:
    struct QuestionData {
        Link<SceneObject> toothObj;
        int32_t answer = 2;
        bool done = false;
    };

    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr int32_t kStartScore = 0;

    VersionOption version = VersionOption::Version1;
    int32_t value1 = 1;
    int32_t value2 = 1;
    int32_t maxStage = 10;
    std::vector<Link<SceneObject>> leftTooth{5};
    std::vector<Link<SceneObject>> rightTooth{5};
    int32_t stage = 0;
    static inline int32_t score = kStartScore;
    Link<TextLabel> scoreText;
    std::shared_ptr<SoundClip> rightSound;
    std::shared_ptr<SoundClip> wrongSound;
    std::shared_ptr<SoundClip> winSound;
    Link<EventActivator> endGameEvent;
    Link<StyledTextLabel> TMP;
    std::shared_ptr<ObjectTemplate> CorrectPrefab;
    std::shared_ptr<ObjectTemplate> IncorrectPrefab;
    Link<SceneObject> Canvas;
    int32_t timer = 120;
    Link<TextLabel> textholder;
    std::shared_ptr<ObjectTemplate> ansprefab;
    Link<SceneObject> TargetAns;
    std::vector<QuestionData> questionsV2{9};

    static constexpr int32_t kPoints = 10;
    static constexpr double kAnswerSeconds = 3;

    void Start() override;
    void SelectChoice(int btn);
    void StartTimeCounter();
    int32_t GetScore() const { return score; }
    void ResetScore() { score = kStartScore; }

    int32_t TotalValue() const { return totalValue; }
    bool Ended() const { return ended; }

private:
    // False when no question is left to show.
    bool RandomQuestion();
    bool RandomQuestion2();
    void RightAnswer();
    void WrongAnswer();
    Routine Wait_Next();
    Routine TimeCounter();
    // The end sequence; a second ending (time-out, then the last answer) is skipped, so
    // the result chain fires once.
    void EndGame(std::string_view line);

    int32_t totalValue = 2;
    int32_t preValue = 1;
    std::string correctAns;
    bool IsEnding = false;
    bool Onchecking = false;
    int32_t questionId = 0;
    bool ended = false;
};

} // namespace tq
