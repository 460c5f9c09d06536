#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"
#include "results/score_records.h"

namespace tq {

// The board button of the ending: sends the run's result to the score service, then
// fills the board with the ranking it answers, the child's own row highlighted. A run is
// saved once: opening the board again shows the ranking already received, or waits for
// the request still out; only a failed upload is tried again.
class ButtonEnableObject final : public Behaviour {
    TQ_CLASS(ButtonEnableObject, Behaviour)
public:
    Link<SceneObject> GameobjTarget;                 // the board panel
    Link<SceneObject> TableGo;                       // rows are added as its children
    std::shared_ptr<ObjectTemplate> PrefabDataScore; // one row, carrying a DataScoreShow
    Link<SceneObject> NetworkError;                  // hidden at first
    Link<SceneObject> workingSign;                   // shown while a request is out

    // Bound to the board button (and to the error panel's retry).
    void EnableGameObj();
    Routine PostDataToAPI();

    bool Busy() const { return busy; }
    bool RankingShown() const { return ranked; }

protected:
    // A stopped upload is no longer out: the next press starts it again.
    void OnLeaveScene() override;

private:
    void FillTable(const TopTenData& received, const std::string& pname, const std::string& bname,
                   const std::string& budtype, int32_t total_score);
    void ClearTable();
    void AddRow(const std::string& rank, const std::string& name, const std::string& score, const std::string& budname,
                const std::string& budtype, bool highlight);
    void ShowWorking(bool shown);
    void Fail();

    bool busy = false;
    std::optional<std::string> saveReply; // names the run's stored record once it is saved
    bool ranked = false;                  // its ranking fills the table
};

} // namespace tq
