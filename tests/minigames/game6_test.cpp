/*
 * Builds boards of memory cards as JSON text, loads them into a simulated world and checks
 * dealing, memorising, turning, scoring and ending. Text from BoardObjects goes through Boards
 * into world.Load; tests then look components up by object id, tap with Flip(2), step time forward
 * and read fields, labels, sounds and global counters back. The score and the ready flag are
 * static members of Game6Event, so chained boards share them. A tap counts only once ready is
 * true, so most play starts with WaitReady, after the memorise phase has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/card_flipper.h"
#include "minigames/game6_event.h"
#include "support/test_world.h"

namespace tq {
namespace {

constexpr int kGoodCount = 5; // global variables the result chains count up
constexpr int kBadCount = 6;

// The order matters: a card's pair number is an index into this list, and the deal test compares
// the card's sprite path with the entry at that index. Entry 0 is in the set but is not dealt.
const char* const kCardPictures[] = {"art/card_front.png", "art/emoji_tooth.png", "art/emoji_toothbrush.png",
                                     "art/toothpaste.png", "art/floss.png",       "art/food_apple.png",
                                     "art/food_milk.png",  "art/food_carrot.png"};

// One board of memory cards (root object `id`, cards `id.cI`); `extra` adds fields to
// its Game6Event.
std::string BoardObjects(const std::string& id, int cards, int pictures, const std::string& extra, bool active = true) {
    // The board's own object comes first, followed by four nested objects and the card itself for
    // each card. An inactive board gets an explicit "active": false, which lets a second board
    // wait in the scene until the first one hands over.
    std::string objects = R"({ "id": ")" + id + R"(")" + (active ? "" : R"(, "active": false)") +
                          R"(, "components": [ { "class": "SoundPlayer" },
        { "class": "Game6Event", "scoreText": "score", "timerText": "timer", "maxTimer": 2,
          "rightSound": "sounds/right.wav", "wrongSound": "sounds/wrong.wav", "allCards": [)";
    // The separator is empty for index 0, so two cards give "b.c0", "b.c1" with no leading comma,
    // which would break the JSON.
    for (int i = 0; i < cards; ++i) objects += std::string(i ? ", " : "") + "\"" + id + ".c" + std::to_string(i) + "\"";
    objects += R"(], "pictureSet": [)";
    for (int i = 0; i < pictures; ++i) objects += std::string(i ? ", " : "") + "\"" + kCardPictures[i] + "\"";
    objects += "]" + extra + " } ] }";
    // Each card is a small tree: card, then axis, then back and front under the axis, then the
    // image under the front. Turning the axis therefore carries both sides along, and switching
    // sides means activating one child and deactivating the other. The front starts inactive
    // because a card is dealt face down.
    for (int i = 0; i < cards; ++i) {
        const std::string c = id + ".c" + std::to_string(i);
        objects += R"(, { "id": ")" + c + R"(", "parent": ")" + id + R"(", "components": [
            { "class": "SoundPlayer", "clip": "sounds/flip.wav" },
            { "class": "CardFlipper", "mainEv": ")" +
                   id + R"(", "cardImage": ")" + c + R"(.img", "front": ")" + c + R"(.front",
              "back": ")" +
                   c + R"(.back", "axis": ")" + c + R"(.axis" } ] },
          { "id": ")" +
                   c + R"(.axis", "parent": ")" + c + R"(" },
          { "id": ")" +
                   c + R"(.back", "parent": ")" + c + R"(.axis" },
          { "id": ")" +
                   c + R"(.front", "parent": ")" + c + R"(.axis", "active": false },
          { "id": ")" +
                   c + R"(.img", "parent": ")" + c + R"(.front", "components": [ { "class": "UiImage" } ] })";
    }
    return objects;
}

// Each result chain adds 1 to its own counter rather than setting a flag, so an ending that fires
// twice reads as 2 and fails the test. The startCondition of "None" goes with chains that the
// board starts by id.
constexpr const char* kLabelsAndChains = R"(
  { "id": "score", "components": [ { "class": "TextLabel" } ] },
  { "id": "timer", "components": [ { "class": "TextLabel" } ] },
  { "id": "good", "components": [ { "class": "EventActivator", "id": "goodEv", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlVariable", "intVar": 5, "math": "Plus", "intVar2": 1 } ] },
  { "id": "bad", "components": [ { "class": "EventActivator", "id": "badEv", "startCondition": "None" },
      { "class": "EventSetting", "type": "ControlVariable", "intVar": 6, "math": "Plus", "intVar2": 1 } ] })";

// Begins with a comma because BoardObjects appends it straight after the closing bracket of
// pictureSet. A board without this text has no result chain to run.
constexpr const char* kResults = R"(, "goodScoreEvent": "goodEv", "badScoreEvent": "badEv")";

struct Boards {
    TestWorld world{TQ_CONTENT_DIR, 1.0f / 60.0f};

    // The empty log is checked before the first step, so a misspelt field or missing reference
    // that logs while loading is caught here and not as a puzzling failure later. The step then
    // gives the components one frame before a test touches them.
    explicit Boards(const std::string& boards) {
        world.Load(std::string("{ \"objects\": [") + kLabelsAndChains + ",\n" + boards + "] }");
        EXPECT_EQ(world.LogText(), "");
        world.Step();
    }
    Game6Event* Board(const std::string& id) { return world.Find(id)->GetComponent<Game6Event>(); }
    CardFlipper* Card(const std::string& board, int i) {
        return world.Find(board + ".c" + std::to_string(i))->GetComponent<CardFlipper>();
    }
    int CardCount(const std::string& board) { return static_cast<int>(Board(board)->allCards.size()); }
    std::string Text(const char* id) { return world.Find(id)->GetComponent<TextLabel>()->text; }
    // Ready, and the last card has finished closing (a turning card takes no tap).
    bool WaitReady() {
        // Gives up after 1200 frames, or 20 s, so a board that does not get ready fails its
        // caller's assertion instead of hanging. The flag is read again after the extra wait, so
        // the result describes the state the caller goes on with.
        for (int frame = 0; frame < 60 * 20 && !Game6Event::ready; ++frame) world.Step();
        world.StepSeconds(1.2);
        return Game6Event::ready;
    }
    // Card indices by picture, cards sitting out left aside.
    std::map<int, std::vector<int>> Pairs(const std::string& board) {
        // The map is ordered by picture number and each list by card index, so for a given deal
        // the callers pick the same cards each time.
        std::map<int, std::vector<int>> pairs;
        for (int i = 0; i < CardCount(board); ++i)
            if (Card(board, i)->Object().ActiveSelf()) pairs[Card(board, i)->pair].push_back(i);
        return pairs;
    }
    // The two taps are three frames apart, far less than a full turn of about 1.1 s, so the second
    // comes while the first card is still turning. After a wrong pair the second card starts back
    // about 1.17 s after the check and needs about 1.1 s more, some 2.3 s together, which fits in
    // the 2.5 s wait.
    void Try(const std::string& board, int a, int b) {
        Card(board, a)->Flip(2);
        world.Step(3);
        Card(board, b)->Flip(2);
        world.StepSeconds(2.5); // past the close-again routine and the turn back
    }
    // `wrong` wrong tries, then every pair.
    void Play(const std::string& board, int wrong) {
        // A failed ASSERT returns from Play alone, not from the test that called it, so the
        // caller's own expectations still run afterwards.
        ASSERT_TRUE(WaitReady());
        auto pairs = Pairs(board);
        ASSERT_GE(pairs.size(), 2u);
        // The first card of each of two different pictures, which cannot match. The same two serve
        // for each wrong try, since they are closed and free again when Try returns, and both
        // pairs are still complete for the loop that follows.
        const int a = pairs.begin()->second[0], b = std::next(pairs.begin())->second[0];
        for (int i = 0; i < wrong; ++i) Try(board, a, b);
        for (const auto& [picture, cards] : pairs) {
            ASSERT_EQ(cards.size(), 2u) << "picture " << picture;
            Try(board, cards[0], cards[1]);
        }
    }
    int Good() const { return EventSetting::globalInt[kGoodCount]; }
    int Bad() const { return EventSetting::globalInt[kBadCount]; }
};

TEST(Game6, TheDealPairsEveryCardWithItsOwnPictureAndNeverPictureZero) {
    struct Case {
        int cards, pictures;
    };
    // With 10 cards and 6 pictures the five usable pictures 1 to 5 are all needed. With 6 cards
    // and 8 pictures three of seven are drawn, and with 2 and 2 only picture 1 remains.
    for (const Case& c : {Case{10, 6}, Case{6, 8}, Case{2, 2}}) {
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(std::to_string(c.cards) + " cards, seed " + std::to_string(seed));
            TestWorld world;
            // Seeding comes before Load so that the deal draws from the chosen seed, whether it
            // runs during loading or in the first step.
            world.runtime.random.Seed(seed);
            world.Load(std::string("{ \"objects\": [") + kLabelsAndChains + ",\n" +
                       BoardObjects("b", c.cards, c.pictures, "") + "] }");
            world.Step();
            std::map<int, int> perPicture;
            for (int i = 0; i < c.cards; ++i) {
                auto* card = world.Find("b.c" + std::to_string(i))->GetComponent<CardFlipper>();
                // The id is the card's place in allCards, which is how the board tells tapped
                // cards apart.
                EXPECT_EQ(card->id, i);
                EXPECT_GE(card->pair, 1);
                EXPECT_LT(card->pair, c.pictures);
                EXPECT_EQ(card->cardImage->sprite->path, kCardPictures[card->pair]);
                EXPECT_TRUE(card->BackShowing());
                EXPECT_EQ(card->axis->transform.LocalEulerAngles(), CardFlipper::kClosed);
                perPicture[card->pair] += 1;
            }
            // Counts of exactly two, summed over the cards, also fix the number of pictures used:
            // ten cards must show five different ones.
            for (const auto& [picture, count] : perPicture) EXPECT_EQ(count, 2) << "picture " << picture;
        }
    }
}

TEST(Game6, AShortBoardDealsWhatItCanSaysSoAndStillEnds) {
    struct Case {
        int cards, pictures, pairs;
    };
    // The pairs dealt are the smaller of half the cards, rounded down, and the pictures without
    // picture 0. Thus 7 cards and 6 pictures give min(3, 5) = 3, 10 and 4 give min(5, 3) = 3, and
    // 4 and 1 give min(2, 0) = 0.
    for (const Case& c : {Case{7, 6, 3}, Case{10, 4, 3}, Case{4, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.cards) + " cards, " + std::to_string(c.pictures) + " pictures");
        TestWorld world{TQ_CONTENT_DIR, 1.0f / 60.0f};
        world.Load(std::string("{ \"objects\": [") + kLabelsAndChains + ",\n" +
                   BoardObjects("b", c.cards, c.pictures, std::string(kResults) + R"(, "autoStart": true)") + "] }");
        world.Step();
        EXPECT_TRUE(world.Logged("Game6Event: " + std::to_string(c.cards) + " cards and " + std::to_string(c.pictures) +
                                 " pictures: dealing " + std::to_string(c.pairs) + " pairs; the other cards sit out"))
            << world.LogText();
        auto* board = world.Find("b")->GetComponent<Game6Event>();
        EXPECT_EQ(board->PairsDealt(), c.pairs);
        std::map<int, std::vector<int>> pairs;
        int shown = 0;
        for (int i = 0; i < c.cards; ++i) {
            auto* card = world.Find("b.c" + std::to_string(i))->GetComponent<CardFlipper>();
            // A card that sits out is deactivated, so being active is what marks it as dealt. With
            // 7 cards and 3 pairs, one card is skipped here.
            if (!card->Object().ActiveSelf()) continue;
            ++shown;
            pairs[card->pair].push_back(i);
        }
        EXPECT_EQ(shown, 2 * c.pairs);
        for (int frame = 0; frame < 60 * 10 && !Game6Event::ready; ++frame) world.Step();
        world.StepSeconds(1.2);
        // Matching cards need no time to close again, so two frames between taps are enough. With
        // no pairs dealt this loop does nothing, and the good chain must still run by itself.
        for (const auto& [picture, cards] : pairs) {
            world.Find("b.c" + std::to_string(cards[0]))->GetComponent<CardFlipper>()->Flip(2);
            world.Step(2);
            world.Find("b.c" + std::to_string(cards[1]))->GetComponent<CardFlipper>()->Flip(2);
            world.Step(2);
        }
        world.StepSeconds(3);
        EXPECT_EQ(EventSetting::globalInt[kGoodCount], 1) << "the board ends after the pairs it dealt";
    }
}

TEST(Game6, TheMemorisePhaseOpensEveryCardCountsDownVisiblyAndIgnoresTaps) {
    Boards b(BoardObjects("b", 10, 6, R"(, "autoStart": true)"));
    // The labels are filled after a single frame: the timer with maxTimer and the score with its
    // starting 100.
    EXPECT_EQ(b.Text("timer"), "2");
    EXPECT_EQ(b.Text("score"), "100");
    b.world.StepSeconds(0.3);
    b.Card("b", 0)->Flip(2);
    // The parts add up to 2.7 s for ten cards, and this point lies at about 2.6 s, so the cards
    // are open while the label has not yet counted down.
    b.world.StepSeconds(2.3); // 0.5 s, ten cards 0.12 s apart, 1 s
    EXPECT_EQ(b.Board("b")->cardVal1, -1) << "a tap while not ready does nothing";
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(b.Card("b", i)->FrontShowing()) << i;
    EXPECT_EQ(b.Text("timer"), "2");
    // The countdown ticks once a second, in view.
    std::vector<double> ticks;
    std::string shown = "2";
    // Records the time of each label change, up to two of them, within a limit of 4 s. Only the
    // gap between the two is compared with a second, so the test does not depend on exactly when
    // the countdown starts.
    for (int frame = 1; frame < 60 * 4 && ticks.size() < 2; ++frame) {
        b.world.Step();
        if (b.Text("timer") != shown) {
            shown = b.Text("timer");
            ticks.push_back(frame / 60.0);
        }
    }
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(shown, "0");
    EXPECT_NEAR(ticks[1] - ticks[0], 1.0, 0.05);
    // Reaching 0 is not yet the start of play: the cards have to close first, and ready stays
    // false until then.
    EXPECT_FALSE(Game6Event::ready);
    ASSERT_TRUE(b.WaitReady());
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(b.Card("b", i)->BackShowing()) << i;
        // A flipping value of 0 means the card is at rest and will take a tap.
        EXPECT_EQ(b.Card("b", i)->flipping, 0) << i;
    }
}

TEST(Game6, CardAnglesAboutTheVerticalAxisReadBackAsWritten) {
    // Read back as an equivalent triple such as (180, 45, 180), a turning card would tumble.
    TestWorld world;
    Transform& t = world.Create("axis").transform;
    // The samples crowd around 90, where a card is edge-on and switches sides, and lie close to
    // both ends of the turn, where an angle could flip over to an equivalent one.
    for (float y : {0.0f, 0.4f, 45.0f, 89.99f, 90.0f, 90.01f, 135.0f, 170.0f, 179.6f, 180.0f}) {
        t.SetLocalEulerAngles({0, y, 0});
        const Vec3 read = t.LocalEulerAngles();
        EXPECT_NEAR(read.x, 0, 1e-4) << y;
        EXPECT_NEAR(read.y, y, 1e-3) << y;
        EXPECT_NEAR(read.z, 0, 1e-4) << y;
    }
}

TEST(Game6, ACardTurnsAboutItsVerticalAxisAndSwitchesSidesEdgeOn) {
    Boards b(BoardObjects("b", 4, 3, R"(, "maxTimer": 0)"));
    // This board has no autoStart, so no memorise phase runs and the flag has to be set by hand
    // for the tap to be accepted.
    Game6Event::ready = true;
    CardFlipper* card = b.Card("b", 0);
    card->Flip(2);
    EXPECT_EQ(b.Board("b")->cardVal1, 0);
    EXPECT_EQ(b.world.runtime.audio.CountPlays("sounds/flip.wav"), 1);
    // A closed card stands at 180 degrees and opens towards 0, so each frame's angle may at most
    // equal the one before, apart from rounding.
    float previous = 180;
    int frames = 0;
    // flipping is 1 during the turn and 2 once a tapped card lies open. The limit of 200 frames
    // ends the loop if the card gets stuck.
    while (card->flipping == 1 && frames < 200) {
        b.world.Step();
        ++frames;
        const Vec3 angles = card->axis->transform.LocalEulerAngles();
        ASSERT_NEAR(angles.x, 0, 1e-3) << "frame " << frames;
        ASSERT_NEAR(angles.z, 0, 1e-3) << "frame " << frames;
        ASSERT_LE(angles.y, previous + 1e-3f) << "frame " << frames << ": it never turns back";
        EXPECT_EQ(card->FrontShowing(), angles.y <= 90) << "frame " << frames << " at " << angles.y;
        previous = angles.y;
    }
    EXPECT_EQ(card->flipping, 2) << "opened by a tap: locked";
    EXPECT_EQ(card->axis->transform.LocalEulerAngles(), CardFlipper::kOpen);
    // Taking a twelfth of the remaining angle each frame goes from 180 to 165 to 151.25, passes 90
    // on the eighth frame and has about 0.6 degrees left after 66 frames, which is 1.1 s. The turn
    // is fast at first and slow at the end.
    EXPECT_NEAR(frames / 60.0, 1.1, 0.1) << "a twelfth of the way a frame at 60 frames a second";
    card->Flip(2);
    EXPECT_EQ(b.world.runtime.audio.CountPlays("sounds/flip.wav"), 1) << "a second tap on an open card is ignored";
    EXPECT_EQ(b.Board("b")->cardVal2, -1) << "the first card of a try twice is no pair";
}

TEST(Game6, WrongTriesCostTenEachDownToZeroAndTheLastBoardPicksTheResult) {
    struct Case {
        int wrong, score;
        bool good;
    };
    // The score is 100 less ten per wrong try, held at zero: twelve tries would give -20 but show
    // 0. The rows with 5 and 6 tries sit on either side of the limit, since 50 is still good and
    // 40 is bad.
    for (const Case& c : {Case{0, 100, true}, Case{5, 50, true}, Case{6, 40, false}, Case{12, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.wrong) + " wrong tries");
        // The score, the stage and the global counters are static and can outlast a Boards object,
        // while the checks below need each row to count from zero.
        ResetProcessState();
        Boards b(BoardObjects("b", 10, 6, std::string(kResults) + R"(, "autoStart": true)"));
        b.Play("b", c.wrong);
        b.world.StepSeconds(3);
        EXPECT_EQ(Game6Event::score, c.score);
        EXPECT_EQ(b.Text("score"), std::to_string(c.score));
        EXPECT_EQ(b.Good(), c.good ? 1 : 0);
        EXPECT_EQ(b.Bad(), c.good ? 0 : 1);
        EXPECT_EQ(TitleEvent::stage, 6);
        EXPECT_EQ(b.world.runtime.audio.CountPlays("sounds/wrong.wav"), c.wrong);
        EXPECT_EQ(b.world.runtime.audio.CountPlays("sounds/right.wav"), 5) << "five pairs end a board of ten";
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(b.Card("b", i)->BackShowing()) << "closed at the end";
        // The cards are closed again by now, so this tap falls on a card that looks playable. The
        // sum of both counters catches a second ending of either kind.
        b.Card("b", 0)->Flip(2);
        b.world.StepSeconds(3);
        EXPECT_EQ(b.Good() + b.Bad(), 1) << "a late tap ends nothing twice";
    }
}

TEST(Game6, AWrongPairClosesFirstThenSecondAboutASecondAfterTheCheck) {
    Boards b(BoardObjects("b", 6, 4, R"(, "autoStart": true)"));
    ASSERT_TRUE(b.WaitReady());
    auto pairs = b.Pairs("b");
    const int first = pairs.begin()->second[0], second = std::next(pairs.begin())->second[0];
    // The matching card of the second one, so if this tap got through, it would form a real pair
    // while the wrong one is still open.
    const int third = std::next(pairs.begin())->second[1];
    b.Card("b", first)->Flip(2);
    // Longer than a full turn, so the first card rests open before the check and any later growth
    // of its angle must be its way back.
    b.world.StepSeconds(1.5);
    b.Card("b", second)->Flip(2); // the check runs now
    EXPECT_FALSE(Game6Event::ready);
    b.Card("b", third)->Flip(2);
    EXPECT_EQ(b.Card("b", third)->flipping, 0) << "no third card while the two close";
    // When each card starts back: the first frame its angle grows again.
    double startFirst = -1, startSecond = -1;
    float lastFirst = b.Card("b", first)->axis->transform.LocalEulerAngles().y;
    // The second card has only just been tapped, so its angle falls from 180 while it opens. It
    // exceeds the previous frame's value for the first time when the card turns back.
    float lastSecond = 180;
    for (int frame = 1; frame <= 120; ++frame) {
        b.world.Step();
        const float y1 = b.Card("b", first)->axis->transform.LocalEulerAngles().y;
        const float y2 = b.Card("b", second)->axis->transform.LocalEulerAngles().y;
        if (startFirst < 0 && y1 > lastFirst) startFirst = frame / 60.0;
        if (startSecond < 0 && y2 > lastSecond) startSecond = frame / 60.0;
        lastFirst = y1;
        lastSecond = y2;
    }
    // The two starts are 0.12 s apart. With a tolerance of 0.04 the first lies at 1.09 s at the
    // latest and the second at 1.13 s at the earliest, so the order is proved as well.
    EXPECT_NEAR(startFirst, 1.05, 0.04);
    EXPECT_NEAR(startSecond, 1.17, 0.04);
    b.world.StepSeconds(1.5);
    EXPECT_TRUE(Game6Event::ready);
    EXPECT_TRUE(b.Card("b", first)->BackShowing());
    EXPECT_EQ(b.Card("b", first)->flipping, 0) << "closed and free again";
    EXPECT_EQ(Game6Event::score, 90);
}

TEST(Game6, BoardsChainTheScoreRunsOnAndOnlyTheLastEnds) {
    // The first board names its successor and has no result chains. The second starts inactive, so
    // its autoStart has to wait until the first board activates it.
    Boards b(BoardObjects("one", 4, 3, R"(, "autoStart": true, "sendToNewEv": "two")") + ",\n" +
             BoardObjects("two", 6, 4, std::string(kResults) + R"(, "autoStart": true)", false));
    b.Play("one", 2);
    b.world.StepSeconds(2);
    EXPECT_FALSE(b.world.Find("one")->ActiveSelf());
    ASSERT_TRUE(b.world.Find("two")->ActiveSelf());
    // Finishing the first board must neither run a result chain nor set the stage, as both belong
    // to the end of the last board.
    EXPECT_EQ(b.Good() + b.Bad(), 0);
    EXPECT_EQ(TitleEvent::stage, 0);
    b.Play("two", 1);
    b.world.StepSeconds(3);
    // Two wrong tries on the first board and one on the second: 100 - 20 - 10 = 70. A score that
    // restarted with the second board would read 90.
    EXPECT_EQ(Game6Event::score, 70);
    EXPECT_EQ(b.Good(), 1);
    EXPECT_EQ(TitleEvent::stage, 6);
}

TEST(Game6, ABoardWithNowhereToGoDealsAgainAndRemembersAgain) {
    // Neither a following board nor a result chain is named, which is what makes the board start
    // over.
    Boards b(BoardObjects("b", 4, 6, R"(, "autoStart": true)"));
    b.Play("b", 0);
    b.world.StepSeconds(1.6);
    EXPECT_FALSE(Game6Event::ready);
    // The label still holds the 0 of the countdown before, although the new round has begun and
    // taps are blocked.
    EXPECT_EQ(b.Text("timer"), "0") << "until the first tick of the new countdown";
    b.world.StepSeconds(2.2);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(b.Card("b", i)->FrontShowing()) << "shown again to remember";
    // Exactly one tick of the new countdown from 2 has passed, so the cards must still be open.
    EXPECT_EQ(b.Text("timer"), "1");
    ASSERT_TRUE(b.WaitReady());
    EXPECT_EQ(b.Good() + b.Bad(), 0);
}

} // namespace
} // namespace tq
