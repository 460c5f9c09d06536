#include "flow/title_event.h"

#include "platform/core/class_builder.h"

#include "minigames/game1_event.h"
#include "minigames/game2_event.h"
#include "minigames/game3_event.h"
#include "minigames/game4_event.h"
#include "minigames/game5_event.h"
#include "minigames/game6_event.h"
#include "minigames/game7_event.h"
#include "minigames/game8_event.h"

namespace tq {

void TitleEvent::Describe(ClassBuilder<TitleEvent>& c) {
    TQ_FIELD(c, mobile);
    TQ_OPERATION(c, ResetScore);
}

void TitleEvent::Start() {
    ResetScore();
    isMobile = mobile;
}

void TitleEvent::ResetScore() {
    // The games' own start values, written here directly and in this order.
    Game1Event::score = Game1Event::kStartScore;
    Game2Event::score = Game2Event::kStartScore;
    Game3Event::score = Game3Event::kStartScore;
    Game4Event::score = Game4Event::kStartScore;
    Game5Event::score = Game5Event::kStartScore;
    Game6Event::score = Game6Event::kStartScore;
    Game7Event::score = Game7Event::kStartScore;
    stage = 0;
    Game2Event::food = Game2Event::kStartFood;
    Game6Event::ready = Game6Event::kStartReady;
    Game7Event::press = Game7Event::kStartPress;
    Game8Event::press = Game8Event::kStartPress;
    gender = 0;
}

} // namespace tq
