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

// Stage game 7, on the game panel: worms appear at random moments on fixed places, the
// held brush strokes them away, and the clock ends the game. A slot is free when its
// worm is gone and it has no strokes left.
class Game7Event final : public Behaviour {
    TQ_CLASS(Game7Event, Behaviour)
public:
    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr bool kStartPress = false;
    static constexpr int32_t kStartScore = 0;
    static constexpr int32_t kWormPoints = 2;
    static constexpr int32_t kPassMark = 80;

    static inline bool press = kStartPress;
    bool begin = false;
    Link<SceneObject> toothbrush;
    std::vector<Link<SceneObject>> wormSpawnPoint{3};
    std::shared_ptr<SoundClip> brushSound;
    static inline int32_t score = kStartScore;
    Link<TextLabel> scoreText;
    int32_t maxTime = 30;
    float TimeScaleCounter = 1;
    Link<TextLabel> timerText;
    std::shared_ptr<SoundClip> winSound;
    Link<EventActivator> goodScoreEvent;
    Link<EventActivator> badScoreEvent;
    std::vector<std::shared_ptr<ObjectTemplate>> EnemyObjectsPrefab;
    std::vector<Link<SceneObject>> gameObjWorm{3};
    std::vector<int32_t> WormHP{0, 0, 0};
    std::vector<int32_t> indexIsEmpty;
    std::shared_ptr<ObjectTemplate> FoamEffect;
    Link<SceneObject> CanvasMain;

    void Start() override;
    void Update() override;
    void BeginGame();
    void DamageWorm(int id);
    Routine ClearWormID(int id);
    Routine SpawnWorm_timer();
    Routine CountDown();
    Routine EndingClearTeeth();
    void ClearAllWorm();
    int32_t GetScore() const { return score; }
    void ResetScore() {
        press = kStartPress;
        score = kStartScore;
    }

    bool Ended() const { return endGame; }

private:
    // Slots that all three lists describe.
    size_t Slots() const;
    void EndGame();

    bool endGame = false;
    bool endingclear = false;
};

} // namespace tq
