#include "results/button_enable_object.h"

#include "platform/core/class_builder.h"

#include <cstdint>

#include "flow/title_event.h"
#include "minigames/score_table.h"
#include "platform/engine/runtime.h"
#include "results/data_score_show.h"
#include "results/profile_labels.h"
#include "results/score_service.h"

namespace tq {

namespace {
constexpr int kBoardRows = 10;
} // namespace

void ButtonEnableObject::Describe(ClassBuilder<ButtonEnableObject>& c) {
    TQ_FIELD(c, GameobjTarget);
    TQ_FIELD(c, TableGo);
    TQ_FIELD(c, PrefabDataScore);
    TQ_FIELD(c, NetworkError);
    TQ_FIELD(c, workingSign);
    TQ_OPERATION(c, EnableGameObj);
    TQ_OPERATION(c, PostDataToAPI);
}

void ButtonEnableObject::EnableGameObj() {
    if (GameobjTarget) GameobjTarget->SetActive(true);
    StartRoutine(PostDataToAPI());
}

Routine ButtonEnableObject::PostDataToAPI() {
    // Once the ranking is on the board, or while a request is out, there is nothing to
    // send: a press must never save the same run twice.
    if (busy || ranked) co_return;
    busy = true;
    if (NetworkError) NetworkError->SetActive(false);
    ShowWorking(true);

    const int32_t total_score = TotalScore();
    const std::string pname = NameOrNoName(TitleEvent::playername);
    const std::string bname = NameOrNoName(TitleEvent::partnername);
    const std::string budtype = CompanionKindLabel(TitleEvent::PartnerType);
    HttpClient& http = World().http;
    const ScoreService::Deadline deadline = ScoreService::UploadDeadline();

    // A run saved before whose ranking did not come asks only for the ranking again.
    if (!saveReply) {
        const MyDataJSON record(pname, TitleEvent::age, bname, budtype, std::to_string(total_score));
        const HttpResponse request =
            co_await http.Send(ScoreService::Request("POST", ScoreService::SaveUrl(), record.ToJson(), deadline));
        // A save that timed out or got no answer has status 0 and fails here too.
        if (request.status != 200) {
            Fail();
            co_return;
        }
        LogLine("Status Code: " + std::to_string(request.status));
        LogLine(request.body);
        saveReply = request.body;
    }

    const HttpResponse newrequest =
        co_await http.Send(ScoreService::Request("GET", ScoreService::RankingUrl(*saveReply), {}, deadline));
    LogLine("NEW Status Code: " + std::to_string(newrequest.status));
    LogLine("NEW :" + newrequest.body);
    // A failed ranking request, or a body that is no ranking record, shows the error
    // panel too: an empty board would look as if nobody had played.
    std::optional<TopTenData> jsonObject;
    if (newrequest.status == 200) jsonObject = TopTenData::FromJson(newrequest.body);
    if (!jsonObject) {
        Fail();
        co_return;
    }
    LogLine("jsonObject ranking : " + jsonObject->ranking);
    LogLine("jsonObject Count : " + std::to_string(jsonObject->topten_data.size()));
    FillTable(*jsonObject, pname, bname, budtype, total_score);
    ranked = true;
    busy = false;
    ShowWorking(false);
}

void ButtonEnableObject::FillTable(const TopTenData& received, const std::string& pname, const std::string& bname,
                                   const std::string& budtype, int32_t total_score) {
    // Filled, never appended to: whatever stood there before goes.
    ClearTable();
    const int rank = ParseRanking(received.ranking);
    for (size_t i = 0; i < received.topten_data.size(); ++i) {
        const MyDataJSON& entry = received.topten_data[i];
        const int row = static_cast<int>(i) + 1;
        AddRow(std::to_string(row), entry.name, entry.score, entry.buddy_name, entry.buddy_type, rank == row);
    }
    if (rank > kBoardRows) AddRow(std::to_string(rank), pname, std::to_string(total_score), bname, budtype, true);
}

void ButtonEnableObject::ClearTable() {
    if (!TableGo) return;
    const std::vector<Transform*> rows = TableGo->transform.Children();
    for (Transform* row : rows) World().DestroyNow(row->Object());
}

void ButtonEnableObject::AddRow(const std::string& rank, const std::string& name, const std::string& score,
                                const std::string& budname, const std::string& budtype, bool highlight) {
    if (!TableGo || !PrefabDataScore || !PrefabDataScore->Root()) return;
    const Transform& shape = PrefabDataScore->Root()->transform;
    SceneObject* row = World().Instantiate(*PrefabDataScore, {}, IdentityQuat(), &TableGo->transform);
    if (!row) return;
    // Rows keep the template's own placement inside the table.
    row->transform.localPosition = shape.localPosition;
    row->transform.localRotation = shape.localRotation;
    row->transform.localScale = shape.localScale;
    DataScoreShow* show = row->GetComponent<DataScoreShow>();
    if (!show) return;
    show->SetDataScore(rank, name, score, budname, budtype);
    if (highlight) show->SetHighlight(true);
}

void ButtonEnableObject::ShowWorking(bool shown) {
    if (workingSign) workingSign->SetActive(shown);
}

void ButtonEnableObject::Fail() {
    busy = false;
    ShowWorking(false);
    if (NetworkError) NetworkError->SetActive(true);
}

void ButtonEnableObject::OnLeaveScene() {
    if (!busy) return;
    busy = false;
    ShowWorking(false);
}

} // namespace tq
