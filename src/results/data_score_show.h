/*
 * Declares a row whose labels and highlight are links; the texts and the highlight are set by
 * separate calls, so neither changes what the other set.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/link.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text_label.h"

namespace tq {

// One row of the top-ten board.
class DataScoreShow final : public Behaviour {
    TQ_CLASS(DataScoreShow, Behaviour)
public:
    Link<TextLabel> Ranking;
    Link<TextLabel> Name;
    Link<TextLabel> BudName;
    Link<TextLabel> BudType;
    Link<TextLabel> Score;
    Link<SceneObject> Highlight; // hidden at first

    // Score and rank arrive as text too, so any number formatting is done by the caller.
    void SetDataScore(const std::string& rank, const std::string& name_, const std::string& score,
                      const std::string& budname, const std::string& budtype);
    void SetHighlight(bool highlightis);
};

} // namespace tq
