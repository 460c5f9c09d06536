/*
 * Fills one row of the board: five texts go to their labels through ShowText and a flag switches
 * the highlight object. Unset links are skipped, so a partly wired row still shows what it can.
 */
#include "results/data_score_show.h"

#include "platform/core/class_builder.h"
#include "results/label_text.h"

namespace tq {

void DataScoreShow::Describe(ClassBuilder<DataScoreShow>& c) {
    TQ_FIELD(c, Ranking);
    TQ_FIELD(c, Name);
    TQ_FIELD(c, BudName);
    TQ_FIELD(c, BudType);
    TQ_FIELD(c, Score);
    TQ_FIELD(c, Highlight);
    TQ_OPERATION(c, SetHighlight);
}

void DataScoreShow::SetDataScore(const std::string& rank, const std::string& name_, const std::string& score,
                                 const std::string& budname, const std::string& budtype) {
    ShowText(Ranking, rank);
    ShowText(Name, name_);
    ShowText(Score, score);
    ShowText(BudName, budname);
    ShowText(BudType, budtype);
}

// Works in both directions, so a marked row can be turned plain again.
void DataScoreShow::SetHighlight(bool highlightis) {
    if (Highlight) Highlight->SetActive(highlightis);
}

} // namespace tq
