#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text_label.h"

namespace tq {

class EventActivator;

// Stage game 1, on the mouth: counts the foods fed to it, keeps the class-wide score,
// plays feedback and ends the game after the last food.
class Game1Event final : public Behaviour {
    TQ_CLASS(Game1Event, Behaviour)
public:
    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr int32_t kStartScore = 0;
    static inline int32_t score = kStartScore;
    int32_t food = 10;
    std::shared_ptr<ObjectTemplate> effect;
    Link<TextLabel> scoreText;
    Link<TextLabel> foodText;
    Link<EventActivator> goodScoreEvent;
    Link<EventActivator> badScoreEvent;
    Link<SceneObject> Canvas;
    std::shared_ptr<ObjectTemplate> PrefabCorrect;
    std::shared_ptr<ObjectTemplate> PrefabIncorrect;
    std::shared_ptr<SoundClip> rightSound;
    std::shared_ptr<SoundClip> wrongSound;
    std::shared_ptr<SoundClip> winSound;
    std::vector<Link<SceneObject>> character{2};

    static constexpr int32_t kPassMark = 50;

    void Start() override;
    void DropToMouth(int sc);
    int32_t GetScore() const { return score; }
    void ResetScore() { score = kStartScore; }
};

} // namespace tq
