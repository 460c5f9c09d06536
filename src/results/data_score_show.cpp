#include "results/data_score_show.h"

#include "results/label_text.h"

namespace tq {

void DataScoreShow::Describe(ClassBuilder<DataScoreShow>& c) {
    c.Extends<Behaviour>()
        .Field("Ranking", &DataScoreShow::Ranking)
        .Field("Name", &DataScoreShow::Name)
        .Field("BudName", &DataScoreShow::BudName)
        .Field("BudType", &DataScoreShow::BudType)
        .Field("Score", &DataScoreShow::Score)
        .Field("Highlight", &DataScoreShow::Highlight)
        .Operation("SetHighlight", &DataScoreShow::SetHighlight);
}

void DataScoreShow::SetDataScore(const std::string& rank, const std::string& name_, const std::string& score,
                                 const std::string& budname, const std::string& budtype) {
    ShowText(Ranking, rank);
    ShowText(Name, name_);
    ShowText(Score, score);
    ShowText(BudName, budname);
    ShowText(BudType, budtype);
}

void DataScoreShow::SetHighlight(bool highlightis) {
    if (Highlight) Highlight->SetActive(highlightis);
}

} // namespace tq
