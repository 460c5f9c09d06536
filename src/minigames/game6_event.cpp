/*
 * Runs a pair-matching card game: cards are dealt in pairs, turned over for a countdown, turned
 * again and then picked two at a time. Start deals and lays the cards closed, and StartEvent
 * begins the Timer routine, which sets ready once its second round of turns is over. SetCard
 * collects two card indexes and CheckSameCard compares the cards' pair numbers, leading to
 * DelayClose after a miss or to DelayNewRound after the last pair. DelayNewRound hands over to
 * another object, fires the result or deals again. In cardVal1 and cardVal2, -1 stands for no card
 * picked.
 */
#include "minigames/game6_event.h"

#include <algorithm>

#include "events/event_activator.h"
#include "flow/title_event.h"
#include "minigames/card_flipper.h"
#include "minigames/mini_game_rules.h"
#include "platform/core/class_builder.h"
#include "platform/core/random_source.h"

namespace tq {

namespace {

constexpr int32_t kFree = 0;
// The deal tests for values above 8, so kTaken must stay above that and kFree must not.
constexpr int32_t kTaken = 10;
constexpr double kBetweenCards = 0.12;
constexpr int32_t kStageInSequence = 6;

} // namespace

void Game6Event::Describe(ClassBuilder<Game6Event>& c) {
    TQ_FIELD(c, maxTimer);
    TQ_FIELD(c, timerV);
    TQ_FIELD(c, cardVal1);
    TQ_FIELD(c, cardVal2);
    TQ_FIELD(c, allCards);
    TQ_FIELD(c, pictureSet);
    TQ_FIELD(c, scoreText);
    TQ_FIELD(c, timerText);
    TQ_FIELD(c, rightSound);
    TQ_FIELD(c, wrongSound);
    TQ_FIELD(c, sendToNewEv);
    TQ_FIELD(c, autoStart);
    TQ_FIELD(c, goodScoreEvent);
    TQ_FIELD(c, badScoreEvent);
    TQ_OPERATION(c, StartEvent);
    TQ_OPERATION(c, SetCard);
    TQ_OPERATION(c, GeneratePicture);
    TQ_OPERATION(c, CheckSameCard);
    TQ_OPERATION(c, GetScore);
    TQ_OPERATION(c, ResetScore);
}

// Gives null for an index outside the board, such as the -1 of an empty pick, and for an empty
// link, so callers test one result.
CardFlipper* Game6Event::Card(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= allCards.size()) return nullptr;
    return allCards[static_cast<size_t>(index)].Get();
}

void Game6Event::ForcedTurn(size_t index) {
    if (!Dealt(index)) return;
    if (CardFlipper* card = Card(static_cast<int32_t>(index))) card->Flip(0);
}

void Game6Event::Start() {
    GeneratePicture();
    timerV = maxTimer;
    ShowNumber(timerText.Get(), timerV);
    ShowNumber(scoreText.Get(), score);
    for (size_t i = 0; i < allCards.size(); ++i) {
        CardFlipper* card = allCards[i].Get();
        if (!card) continue;
        // The id is the card's place in allCards, the same numbering that Card() looks up.
        card->id = static_cast<int32_t>(i);
        if (card->front) card->front->SetActive(false);
        if (card->back) card->back->SetActive(true);
        if (card->axis) card->axis->transform.SetLocalEulerAngles(CardFlipper::kClosed);
    }
    if (autoStart) StartEvent();
}

void Game6Event::StartEvent() { StartRoutine(Timer()); }

void Game6Event::GeneratePicture() {
    const size_t cards = allCards.size();
    const size_t pictures = pictureSet.size();
    // Zeros mark unused places; the draw starts at 1, so they never clash with a picture number.
    dd.assign(pictures, 0);
    ee.assign(cards, kFree);
    // Picture 0 is never dealt and every pair has its own picture; past that the draws
    // below could never end, so a short board deals what it can and says so.
    const size_t canPair = std::min(cards / 2, pictures > 0 ? pictures - 1 : 0);
    // Nine cards and four pictures give min(4, 3) = 3 pairs, so six cards are dealt and three sit
    // out.
    if (cards % 2 != 0 || canPair < cards / 2)
        LogLine("Game6Event: " + std::to_string(cards) + " cards and " + std::to_string(pictures) +
                " pictures: dealing " + std::to_string(canPair) + " pairs; the other cards sit out");
    const int cardCount = static_cast<int>(cards);
    for (size_t i = 0; i < canPair; ++i) {
        int a = 0;
        do a = Random().Range(1, static_cast<int>(pictures));
        while (std::find(dd.begin(), dd.end(), a) != dd.end());
        int b = 0;
        do b = Random().Range(0, cardCount);
        while (ee[static_cast<size_t>(b)] > 8);
        // Marked before the second draw, so a card cannot become its own partner.
        ee[static_cast<size_t>(b)] = kTaken;
        int c = 0;
        do c = Random().Range(0, cardCount);
        while (ee[static_cast<size_t>(c)] > 8);
        ee[static_cast<size_t>(c)] = kTaken;
        for (int index : {b, c}) {
            CardFlipper* card = Card(index);
            if (!card) continue;
            card->pair = a;
            if (card->cardImage) card->cardImage->sprite = pictureSet[static_cast<size_t>(a)];
        }
        dd[i] = a;
    }
    pairsDealt = static_cast<int32_t>(canPair);
    // Set both ways on each deal, so a card that sat out one round can return in the next.
    for (size_t i = 0; i < cards; ++i)
        if (CardFlipper* card = allCards[i].Get()) card->Object().SetActive(Dealt(i));
}

Routine Game6Event::Timer() {
    co_await Wait(0.5);
    for (size_t i = 0; i < allCards.size(); ++i) {
        ForcedTurn(i);
        co_await Wait(kBetweenCards);
    }
    co_await Wait(1);
    // The countdown lies between two rounds of the same ForcedTurn call and is the time the child
    // has to memorise the cards. With ten cards, each round takes 10 * 0.12 = 1.2 seconds.
    while (timerV > 0) {
        co_await Wait(1);
        timerV -= 1;
        ShowNumber(timerText.Get(), timerV);
    }
    for (size_t i = 0; i < allCards.size(); ++i) {
        ForcedTurn(i);
        co_await Wait(kBetweenCards);
    }
    ready = true;
    // A board with nothing to pair is done at once rather than waiting for taps.
    if (pairsDealt == 0) StartRoutine(DelayNewRound());
}

// The argument is used as an index into allCards, not as a pair number: CheckSameCard looks both
// values up with Card(). The first call just stores its value, and the second triggers the
// comparison.
void Game6Event::SetCard(int pair) {
    if (cardVal1 == -1) {
        cardVal1 = pair;
        return;
    }
    cardVal2 = pair;
    CheckSameCard();
}

void Game6Event::CheckSameCard() {
    CardFlipper* first = Card(cardVal1);
    CardFlipper* second = Card(cardVal2);
    if (first && second && first->pair == second->pair) {
        LogLine("Right");
        PlayGameSound(*this, rightSound);
        // Cleared at once, as a matched pair stays as it is; after a miss DelayClose still needs
        // both indexes and clears them itself.
        cardVal1 = cardVal2 = -1;
        stage += 1;
        // stage counts the pairs found on this board. With four pairs dealt, the fourth match sets
        // it back to 0 and starts the next round.
        if (stage >= pairsDealt) {
            stage = 0;
            StartRoutine(DelayNewRound());
        }
    } else {
        LogLine("Wrong");
        // Points are lost on misses and not gained on matches, and the score stops at 0.
        score = std::max(score - kWrongPairCost, 0);
        StartRoutine(DelayClose());
    }
    ShowNumber(scoreText.Get(), score);
}

Routine Game6Event::DelayClose() {
    ready = false;
    co_await Wait(0.3);
    PlayGameSound(*this, wrongSound);
    co_await Wait(0.75);
    // The first card turns 1.05 seconds after the miss and the second 0.12 seconds later. The
    // indexes are cleared after both turns, since they are read here.
    if (CardFlipper* card = Card(cardVal1)) card->Flip(0);
    co_await Wait(kBetweenCards);
    if (CardFlipper* card = Card(cardVal2)) card->Flip(0);
    co_await Wait(kBetweenCards);
    cardVal1 = cardVal2 = -1;
    ready = true;
}

Routine Game6Event::DelayNewRound() {
    ready = false;
    cardVal1 = cardVal2 = -1;
    co_await Wait(1);
    for (size_t i = 0; i < allCards.size(); ++i) {
        ForcedTurn(i);
        co_await Wait(kBetweenCards);
    }
    // The next object takes precedence: when it is set, no result is fired and no new board is
    // dealt.
    if (sendToNewEv) {
        sendToNewEv->SetActive(true);
        Object().transform.Root().Object().SetActive(false);
        co_return;
    }
    if (goodScoreEvent || badScoreEvent) {
        // Written before FireResult, so whatever the result sets off already finds the new value.
        TitleEvent::stage = kStageInSequence;
        FireResult(goodScoreEvent.Get(), badScoreEvent.Get(), score, kPassMark);
        co_return;
    }
    GeneratePicture();
    co_await Wait(1);
    // The last countdown left timerV at 0; without this reset Timer would skip its countdown and
    // turn the cards straight back.
    timerV = maxTimer;
    StartRoutine(Timer());
}

} // namespace tq
