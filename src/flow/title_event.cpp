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
    Game1Event::score = 0;
    Game2Event::score = 200;
    Game3Event::score = 0;
    Game4Event::score = 0;
    Game5Event::score = 0;
    Game6Event::score = 100;
    Game7Event::score = 0;
    stage = 0;
    Game2Event::food = 20;
    Game6Event::ready = false;
    Game7Event::press = false;
    Game8Event::press = 0;
    gender = 0;
}

} // namespace tq
