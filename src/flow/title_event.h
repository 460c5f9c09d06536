#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"

namespace tq {

class EventActivator;

// The title screen. Holds the player profile and the stage counter, which must outlive
// every scene of the run; shows the title page, then the profile page where the child
// picks a figure, types an age and names, chooses a companion kind and starts.
class TitleEvent final : public Behaviour {
    TQ_CLASS(TitleEvent, Behaviour)
public:
    bool mobile = false;
    static inline bool isMobile = false;
    static inline int32_t stage = 0;
    int32_t page = 0;  // 0 title page, 1 profile page
    Link<SceneObject> titleTxt;
    std::vector<Link<SceneObject>> pageObj{2};
    static inline std::string age = "5";
    Link<InputField> ageText;
    std::string mobileText;
    std::shared_ptr<SoundClip> touchSound;
    std::shared_ptr<SoundClip> selectCharSound;
    std::shared_ptr<SoundClip> startGameSound;
    static inline int32_t gender = 0;  // 0 boy, 1 girl
    Link<InputField> playernameInputf;
    Link<InputField> partnernameInputf;
    static inline std::string playername;
    static inline std::string partnername;
    static inline int32_t PartnerType = 0;  // 0 guardian or parent, 1 teacher, else other
    Link<Dropdown> dropdownselection;
    Link<EventActivator> boyToGirl;
    Link<EventActivator> girlToBoy;
    Link<EventActivator> changeSceneEv;
    std::vector<Link<SceneObject>> arrangeButton{3};

    void Start() override;
    void Update() override;

    // Starts a new run: scores, stage and figure; the typed profile is kept.
    void ResetScore();
    void SetToBoy();
    void SetToGirl();
    void SetPlayerAge(const std::string& val);
    void CheckPlayerAge(const std::string& val);
    void SetName();
    void SetPartnerName();
    void SetTypePartner();
    void ChangeScene();
    void QuitGame();

private:
    void SetPage();
    Routine TextPP();
};

} // namespace tq
