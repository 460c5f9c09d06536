#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_label.h"

namespace tq {

class EventActivator;

// Stage game 5, on the game panel: deals pictures and their shuffled black silhouettes
// page by page, counts the matches and ends after the third page or when the clock runs
// out.
class Game5Event final : public Behaviour {
    TQ_CLASS(Game5Event, Behaviour)
public:
    // One page: its panel and its pictures and silhouettes.
    struct PictureSet {
        Link<SceneObject> root;
        std::vector<Link<SceneObject>> dragItem{5};
        std::vector<Link<SceneObject>> target{5};
    };

    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr int32_t kStartScore = 0;
    static constexpr int32_t kMatchPoints = 4;
    static constexpr int32_t kPassMark = 50;
    static constexpr int32_t kPages = 3;

    static inline int32_t score = kStartScore;
    Link<TextLabel> scoreText;
    std::shared_ptr<ObjectTemplate> rightEffect;
    std::shared_ptr<ObjectTemplate> wrongEffect;
    Link<SceneObject> Canvas;
    std::vector<Link<SceneObject>> dragItem{5};
    std::vector<Link<SceneObject>> target{5};
    std::vector<std::shared_ptr<Sprite>> pictureSet{6};
    std::shared_ptr<SoundClip> rightSound;
    std::shared_ptr<SoundClip> wrongSound;
    std::shared_ptr<SoundClip> winSound;
    Link<EventActivator> goodScoreEvent;
    Link<EventActivator> badScoreEvent;
    int32_t Timer = 120;
    Link<TextLabel> texttimer;
    std::vector<PictureSet> stagePicSet{3};

    void Start() override;
    void AssignPic(bool right);
    void Start_Timer();
    void GeneratePicture();
    void GetPictureFromSet();
    void Update_TextTimer();
    void ResetStage();
    void EndStage();
    Routine DelayResetPage();
    int32_t GetScore() const { return score; }
    void ResetScore() { score = kStartScore; }

    bool Ending() const { return IsEnding; }
    int32_t Page() const { return stage; }

private:
    Routine ClockRoutine();
    // Matches that complete a page: one per dealt pair.
    size_t Pairs() const { return std::min(dragItem.size(), target.size()); }

    std::vector<Link<SceneObject>> tempTarget;
    std::vector<int32_t> dd;
    int32_t alreadyAssign = 0;
    int32_t stage = 0;
    bool IsEnding = false;
};

// Clock text of this game: minutes without a leading zero, "2:00" for 120 seconds.
std::string Game5ClockText(int32_t seconds);

} // namespace tq
