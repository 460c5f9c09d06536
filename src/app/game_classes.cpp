/*
 * Fills a class registry in two steps, the platform's built-in classes first and then the events,
 * minigames and result screens of the game. Each call makes a fresh registry, and the caller gets
 * shared ownership of it rather than a reference to a global one.
 */
#include "app/game_classes.h"

#include "events/event_activator.h"
#include "events/event_setting.h"
#include "events/event_trace.h"
#include "flow/title_event.h"
#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"
#include "minigames/game8_event.h"
#include "platform/builtin_classes.h"
#include "results/button_enable_object.h"
#include "results/data_score_show.h"
#include "results/ending_script.h"
#include "results/show_score_ending.h"

namespace tq {

std::shared_ptr<ClassRegistry> MakeGameClasses() {
    auto registry = std::make_shared<ClassRegistry>();
    AddBuiltinClasses(*registry);
    // These classes are registered by type, one Add call each, so a new one needs a line here and
    // its header above.
    registry->Add<EventActivator>();
    registry->Add<EventSetting>();
    registry->Add<EventTrace>();
    registry->Add<TitleEvent>();
    registry->Add<Game1Event>();
    registry->Add<Game2Event>();
    registry->Add<Game3Event>();
    registry->Add<Game4Event>();
    registry->Add<Game5Event>();
    registry->Add<Game6Event>();
    registry->Add<Game7Event>();
    registry->Add<Game8Event>();
    registry->Add<Show_ScoreEnding>();
    registry->Add<EndingScript>();
    registry->Add<ButtonEnableObject>();
    registry->Add<DataScoreShow>();
    return registry;
}

} // namespace tq
