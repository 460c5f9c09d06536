#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_layout.h"

namespace tq {

class EventActivator;

// The world map: places the child's figure at the point reached, walks it to the next
// stage with that stage's chain, then on a press fades out and loads the stage.
class WorldMap final : public Behaviour {
    TQ_CLASS(WorldMap, Behaviour)
public:
    float DelayWait = 1.8f;
    std::vector<Link<EventActivator>> pathEvent{8};
    Link<EventActivator> fadeScreenEvent;
    std::vector<std::string> stageName{9};
    Link<RectLayout> walker;
    std::vector<Link<SceneObject>> character{2};
    std::vector<Link<RectLayout>> starterPoint{8};
    Link<SceneObject> goPlayTxt;
    std::string mobileText;
    bool ready = false;
    std::shared_ptr<SoundClip> startGameSound;
    // Loaded instead when the stage's scene does not exist (a stage still to come);
    // empty, or missing too, leaves the map ready for another press.
    std::string missingStageScene;

    void Start() override;
    void Update() override;

    Routine StartPath();
    void EndPath();
    Routine DelayStartGame();

private:
    Routine TextPP();
    void ChangeScene();
    SceneObject* Figure() const;

    // The walk's arrival counts once per visit, however often the path chain reports it.
    bool arrived = false;
};

} // namespace tq
