#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"

namespace tq {

// The board button of the ending: sends the run's result to the score service, then
// fills the board with the ranking it answers, the child's own row highlighted.
class ButtonEnableObject final : public Behaviour {
    TQ_CLASS(ButtonEnableObject, Behaviour)
public:
    Link<SceneObject> GameobjTarget;                 // the board panel
    Link<SceneObject> TableGo;                       // rows are added as its children
    std::shared_ptr<ObjectTemplate> PrefabDataScore; // one row, carrying a DataScoreShow
    Link<SceneObject> NetworkError;                  // hidden at first

    // Bound to the board button. Every press starts a new upload.
    void EnableGameObj();
    Routine PostDataToAPI();

private:
    void AddRow(const std::string& rank, const std::string& name, const std::string& score, const std::string& budname,
                const std::string& budtype, bool highlight);
    void ShowNetworkError();
};

} // namespace tq
