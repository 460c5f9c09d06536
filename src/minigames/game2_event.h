#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace tq {

class EventActivator;

// Stage game 2, on each tooth target: a healthy tooth takes good food, a bad tooth
// sweets. Right drops fill the tooth with small food pictures; wrong ones cost points.
// The score and the drops still needed are class-wide, shared by every tooth.
class Game2Event final : public Behaviour {
    TQ_CLASS(Game2Event, Behaviour)
public:
    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr int32_t kStartScore = 200; // starts full and loses points
    static constexpr int32_t kStartFood = 20;   // pieces still to place
    static constexpr int32_t kPassMark = 100;
    static constexpr int32_t kWrongCost = 10;

    bool badTooth = false;
    static inline int32_t score = kStartScore;
    static inline int32_t food = kStartFood;
    std::shared_ptr<ObjectTemplate> rightEffect;
    std::shared_ptr<ObjectTemplate> wrongEffect;
    Link<SceneObject> Canvas;
    Link<TextLabel> scoreText;
    std::shared_ptr<SoundClip> rightSound;
    std::shared_ptr<SoundClip> wrongSound;
    std::shared_ptr<SoundClip> winSound;
    std::vector<Link<UiImage>> childPic{9};
    Link<EventActivator> goodScoreEvent;
    Link<EventActivator> badScoreEvent;
    float resizeScale = 0.2f;

    void Start() override;
    void DropToTooth(int sc, SceneObject* obj);
    void AssignChild(std::shared_ptr<Sprite> sp, float resize);
    int32_t GetScore() const { return score; }
    void ResetScore() {
        score = kStartScore;
        food = kStartFood;
    }

private:
    int32_t assigned = 0;
};

} // namespace tq
