#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"

namespace tq {

class EventActivator;
class HourGlassTimer;

// Stage game 3, the tooth quiz on its panel: shows one mouth picture at a time and four
// numbers; the picture of entry k is answered by k + 1. Ends after maxStage right
// answers or when the clock runs out, whichever comes first, and only once.
class Game3Event final : public Behaviour {
    TQ_CLASS(Game3Event, Behaviour)
public:
    struct QuestionData {
        Link<SceneObject> mouthObj;
        bool done = false;
    };

    std::vector<Link<Button>> choice{4};
    int32_t stage = 0;
    int32_t maxStage = 10;

    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr int32_t kStartScore = 0;
    static inline int32_t score = kStartScore;
    Link<TextLabel> scoreText;
    std::shared_ptr<ObjectTemplate> rightEffect;
    std::shared_ptr<ObjectTemplate> wrongEffect;
    Link<SceneObject> Canvas;
    std::shared_ptr<SoundClip> rightSound;
    std::shared_ptr<SoundClip> wrongSound;
    std::shared_ptr<SoundClip> winSound;
    int32_t timer = 120;
    Link<TextLabel> texthold;
    std::vector<QuestionData> questions{9};
    Link<EventActivator> goodScoreEvent;
    Link<EventActivator> badScoreEvent;
    Link<HourGlassTimer> hourglassobj;

    static constexpr int32_t kPassMark = 30;
    static constexpr int32_t kPointsPerAnswer = 10;

    void Start() override;

    void SelectChoice(int btn);
    void StartTimeCounter();
    void RandomQuestion();
    void GenerateChoice();
    void RightAnswer();
    void WrongAnswer();
    int32_t GetScore() const { return score; }
    void ResetScore() { score = kStartScore; }

    int32_t RightChoice() const { return rightChoice; }
    int32_t QuestionId() const { return questionId; }
    const std::array<int32_t, 4>& OtherChoice() const { return otherChoice; }
    bool Ended() const { return ended; }

private:
    Routine TimeCounter();
    void EndGame(std::string_view line);
    void ShowOnButton(size_t button, int32_t number);
    int32_t DrawWrongNumber(size_t button);
    size_t ButtonCount() const;

    int32_t rightChoice = 0;
    int32_t questionId = 0;
    std::array<int32_t, 4> otherChoice{};
    int32_t maxtimer = 0;
    // The result is decided once: a later time-out, last answer or tap changes nothing.
    bool ended = false;
    bool toldFewNumbers = false;
};

std::string ReadField(const Json& j, Game3Event::QuestionData& out, FieldReader& reader);
void RemapField(Game3Event::QuestionData& question, const LinkRemap& remap);
std::string FieldTypeName(const Game3Event::QuestionData*);
Json WriteField(const Game3Event::QuestionData& question);

} // namespace tq
