#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/scene_object.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_label.h"

namespace tq {

class CardFlipper;
class EventActivator;

// Stage game 6, one per board of memory cards: deals the cards in pairs, shows them all
// for a while, then lets the child turn two at a time. Boards chain by sendToNewEv;
// the last one ends the game.
class Game6Event final : public Behaviour {
    TQ_CLASS(Game6Event, Behaviour)
public:
    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr bool kStartReady = false;
    static constexpr int32_t kStartScore = 100; // starts full and loses points

    int32_t maxTimer = 10;
    int32_t timerV = 10;
    int32_t cardVal1 = -1;
    int32_t cardVal2 = -1;
    std::vector<Link<CardFlipper>> allCards{10};
    std::vector<std::shared_ptr<Sprite>> pictureSet{6}; // entry 0 is never dealt
    static inline bool ready = kStartReady;
    static inline int32_t score = kStartScore;
    Link<TextLabel> scoreText;
    Link<TextLabel> timerText;
    std::shared_ptr<SoundClip> rightSound;
    std::shared_ptr<SoundClip> wrongSound;
    Link<SceneObject> sendToNewEv;
    bool autoStart = false;
    Link<EventActivator> goodScoreEvent;
    Link<EventActivator> badScoreEvent;

    static constexpr int32_t kPassMark = 50;
    static constexpr int32_t kWrongPairCost = 10;

    void Start() override;
    void StartEvent();
    void SetCard(int pair);
    void GeneratePicture();
    void CheckSameCard();
    int32_t GetScore() const { return score; }
    void ResetScore() {
        ready = kStartReady;
        score = kStartScore;
    }

    // Pairs the last deal could make: half the cards, fewer only when the board is short
    // of pictures.
    int32_t PairsDealt() const { return pairsDealt; }

private:
    Routine Timer();
    Routine DelayClose();
    Routine DelayNewRound();
    CardFlipper* Card(int32_t index) const;
    // Cards the last deal left without a pair sit out (hidden) until the next deal.
    bool Dealt(size_t index) const { return index < ee.size() && ee[index] == 10; }
    void ForcedTurn(size_t index);

    std::vector<int32_t> dd;
    std::vector<int32_t> ee;
    int32_t stage = 0;
    int32_t pairsDealt = 0;
};

} // namespace tq
