#pragma once

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_image.h"

namespace tq {

// The sound on/off button: mutes or restores the listener volume for the whole run.
class SoundOptions final : public Behaviour {
    TQ_CLASS(SoundOptions, Behaviour)
public:
    std::shared_ptr<Sprite> muteOff;
    std::shared_ptr<Sprite> muteOn;
    Link<UiImage> icon;

    void Start() override;
    void ToggleVoice();
};

} // namespace tq
