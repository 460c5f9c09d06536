#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_image.h"

namespace tq {

class EventActivator;

// Stage game 8 on its panel: the child picks a cleaning tool and wipes stains off the
// teeth (each stain yields to one tool), then holds the fluoride over each tooth until
// it shines. Keeps no score; fires its end chain once every fluoride tooth is done.
// Tool numbers: 0 none held, 1 brush (foam), 2 floss (lime), 3 fluoride.
class Game8Event final : public Behaviour {
    TQ_CLASS(Game8Event, Behaviour)
public:
    // Start values: the class starts with them, and ResetScore here and TitleEvent.ResetScore write them.
    static constexpr int32_t kStartPress = 0;
    static inline int32_t press = kStartPress;
    int32_t tool = 1;
    // Indexed by tool number, so entries 0 to 3.
    std::vector<Link<SceneObject>> toolIcon{4};
    std::vector<Link<UiImage>> toolSelectionButton{4};
    int32_t maxEnemy = 0;
    int32_t maxTooth = 0;
    Link<UiImage> hpBar;
    std::shared_ptr<SoundClip> winSound;
    Link<EventActivator> endGameEvent;
    bool begin = false;
    bool onLerping = false;
    std::vector<Link<UiImage>> toothObject{8};
    int32_t toothSelect = 0;
    bool phase2 = false;
    int32_t curFluoride = 0;
    Link<SceneObject> effectHolder;
    std::shared_ptr<ObjectTemplate> EffectWhenDone;
    std::shared_ptr<SoundClip> PlaySoundWink;

    static constexpr int32_t kFluorideTool = 3;
    // A fading tooth counts as faded at this opacity.
    static constexpr float kFadedOpacity = 0.15f;

    void Start() override;
    void Update() override;

    void BeginGame();
    void SetTool(int st);
    void Clean();
    void ResetScore() { press = kStartPress; }

    bool Ended() const { return endGame; }
    int32_t CurHp() const { return curHp; }

private:
    void FillBar();
    void HoldTool();
    void FadeStep();
    void ColourToolButtons();
    void HideToolIcons();
    SceneObject* Icon(int32_t number) const;

    bool endGame = false;
    int32_t curHp = 0;
    bool toldMissingFluoride = false;
};

} // namespace tq
