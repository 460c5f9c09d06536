/*
 * Plays the game of matching pictures to silhouettes on boards written as JSON text. BoardScene
 * turns a PictureBoard into scene objects, and Matching loads them and steps once so that the game
 * deals its first page. Matches are made by calling AssignPic on a silhouette, except in the last
 * test, which drags with the pointer; simulated time then turns the pages and runs the clock. Each
 * deal shuffles the silhouettes, so they are looked up again through ShadowOf after a page turns.
 * Results are read from the score, labels, sound counts, log lines and the two flags.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "events/event_setting.h"
#include "flow/title_event.h"
#include "minigames/game5_event.h"
#include "minigames/game5_linker.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_world.h"

namespace tq {
namespace {

// Entry 0 is the one picture a deal must leave out, so a full set of eight offers seven to choose
// from.
const char* const kPictures[] = {"art/emoji_star.png", "art/food_apple.png", "art/food_milk.png", "art/food_carrot.png",
                                 "art/food_fish.png",  "art/mirror.png",     "art/floss.png",     "art/toothbrush.png"};

// The defaults describe a complete board. A test changes just the numbers it is about, and
// BoardScene follows them without checking that they fit together.
struct PictureBoard {
    int pages = 3;    // pages in stagePicSet; 0 deals the game's own lists
    int items = 5;    // drag items a page
    int shadows = 5;  // silhouettes a page
    int pictures = 8; // entries of pictureSet
    int timer = 120;
};

// Pages of pictures in a row at the top and silhouettes at the bottom; silhouette 0 of
// each page carries its picture on a child. Result chains raise flags 1 (good), 2 (bad).
std::string BoardScene(const PictureBoard& b) {
    auto list = [](const std::vector<std::string>& ids) {
        std::string out = "[";
        for (size_t i = 0; i < ids.size(); ++i) out += (i ? ", \"" : "\"") + ids[i] + "\"";
        return out + "]";
    };
    std::string objects = R"({ "id": "canvas", "components": [ { "class": "Canvas" } ] },
      { "id": "score", "components": [ { "class": "TextLabel" } ] },
      { "id": "clock", "components": [ { "class": "TextLabel" } ] },
      { "id": "good", "components": [ { "class": "EventActivator", "id": "goodEv", "startCondition": "None" },
          { "class": "EventSetting", "type": "ControlBoolean", "intVar": 1, "boolVar": true } ] },
      { "id": "bad", "components": [ { "class": "EventActivator", "id": "badEv", "startCondition": "None" },
          { "class": "EventSetting", "type": "ControlBoolean", "intVar": 2, "boolVar": true } ] })";
    std::string sets = "[";
    std::vector<std::string> firstItems, firstShadows;
    // Even with no page sets the objects of page0 are built, because the game's own dragItem and
    // target lists need something to point at.
    for (int p = 0; p < std::max(b.pages, 1); ++p) {
        const std::string root = "page" + std::to_string(p);
        objects += R"(, { "id": ")" + root + R"(", "parent": "canvas", "components": [ { "class": "RectLayout",
            "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] })";
        std::vector<std::string> items, shadows;
        // Silhouettes are written before the drag items, since every item lists all the
        // silhouettes of its page as places to drop.
        for (int i = 0; i < b.shadows; ++i) {
            const std::string id = root + ".s" + std::to_string(i);
            // Five places run from -400 to 200 in steps of 150. At 120 wide they leave gaps of 30,
            // so a drop on the middle of one can't touch its neighbour. The items use the same
            // columns, 300 higher.
            const std::string at = std::to_string(-400 + 150 * i);
            objects += R"(, { "id": ")" + id + R"(", "parent": ")" + root +
                       R"(", "components": [ { "class": "RectLayout", "anchoredPosition": [)" + at +
                       R"(, -150], "sizeDelta": [120, 120] }, )" + (i == 0 ? "" : R"({ "class": "UiImage" }, )") +
                       R"({ "class": "Game5Linker", "mainEv": "game" } ] })";
            if (i == 0)
                objects += R"(, { "id": ")" + id + R"(.art", "parent": ")" + id +
                           R"(", "components": [ { "class": "RectLayout" }, { "class": "UiImage" } ] })";
            shadows.push_back(id);
        }
        for (int i = 0; i < b.items; ++i) {
            const std::string id = root + ".d" + std::to_string(i);
            const std::string at = std::to_string(-400 + 150 * i);
            // The item's button sends its drag and drop events back to the item itself. The score
            // field holds the item's index on the page, the number a silhouette's val has to equal
            // for a match, and not the points won.
            objects += R"(, { "id": ")" + id + R"(", "parent": ")" + root +
                       R"(", "components": [ { "class": "RectLayout", "anchoredPosition": [)" + at +
                       R"(, 150], "sizeDelta": [120, 120] }, { "class": "UiImage" },
                { "class": "Button", "onDrag": [ { "target": ")" +
                       id + R"(", "operation": "OnDragging" } ],
                  "onEndDrag": [ { "target": ")" +
                       id + R"(", "operation": "OnDropping" } ] },
                { "class": "DragableButton", "score": )" +
                       std::to_string(i) + R"(, "targetToDrop": )" + list(shadows) + " } ] }";
            items.push_back(id);
        }
        // The first page is also handed to the game as its own lists, which are dealt when
        // stagePicSet is empty.
        if (p == 0) firstItems = items, firstShadows = shadows;
        // With pages at 0 this is false even for page0, so its objects exist but no set names
        // them.
        if (p < b.pages)
            sets += std::string(p ? ", " : "") + R"({ "root": ")" + root + R"(", "dragItem": )" + list(items) +
                    R"(, "target": )" + list(shadows) + " }";
    }
    sets += "]";
    // Takes the first entries of the table, so the count must stay between 0 and 8.
    std::vector<std::string> pictures(kPictures, kPictures + b.pictures);
    objects += R"(, { "id": "game", "components": [ { "class": "SoundPlayer" }, { "class": "Game5Event",
        "scoreText": "score", "texttimer": "clock", "goodScoreEvent": "goodEv", "badScoreEvent": "badEv",
        "rightSound": "sounds/right.wav", "wrongSound": "sounds/wrong.wav", "winSound": "sounds/win.wav",
        "Timer": )" +
               std::to_string(b.timer) + R"(, "dragItem": )" + list(firstItems) + R"(, "target": )" +
               list(firstShadows) + R"(, "pictureSet": )" + list(pictures) + R"(, "stagePicSet": )" + sets + " } ] }";
    return "{ \"objects\": [" + objects + "] }";
}

struct Matching {
    TestWorld world;
    Game5Event* game = nullptr;
    PictureBoard board;

    explicit Matching(PictureBoard b = {}) : board(b) {
        world.Load(BoardScene(b));
        game = world.Find("game")->GetComponent<Game5Event>();
        world.Step();
    }
    // For the three sets, pages 0 to 2 map to their own objects, and page 3, reached after the
    // last turn, wraps to page0. With one set the remainder is always 0, which fits a game that
    // deals the same set again.
    std::string Root() const { return "page" + std::to_string(board.pages > 0 ? game->Page() % board.pages : 0); }
    SceneObject* Item(int i) { return world.Find(Root() + ".d" + std::to_string(i)); }
    // The silhouette dealt to drag item i.
    Game5Linker* ShadowOf(int i) {
        for (int s = 0; s < board.shadows; ++s)
            if (auto* l = world.Find(Root() + ".s" + std::to_string(s))->GetComponent<Game5Linker>(); l->val == i)
                return l;
        return nullptr;
    }
    // Looks into children as well, because silhouette 0 of each page keeps its image on a child
    // object.
    UiImage* Picture(SceneObject* o) { return o->GetComponentInChildren<UiImage>(); }
    void MatchPage() {
        // Stops at the smaller count, since items beyond it have no silhouette and ShadowOf would
        // return null for them.
        for (int i = 0; i < std::min(board.items, board.shadows); ++i) ShadowOf(i)->AssignPic(i, Item(i));
    }
    bool Good() const { return EventSetting::globalBoolean[1]; }
    bool Bad() const { return EventSetting::globalBoolean[2]; }
    std::string Label(const char* id) { return world.Find(id)->GetComponent<TextLabel>()->text; }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : world.LogLines()) n += l == line ? 1 : 0;
        return n;
    }
};

TEST(Game5, ADealGivesEachPictureItsOwnShuffledBlackSilhouetteAndNeverPictureZero) {
    for (int run = 0; run < 4; ++run) {
        Matching m;
        // The board has already dealt once on start, before this seed. The deal under test is the
        // second one, made by the direct call below, which also shows that dealing again over a
        // dealt page works.
        m.world.runtime.random.Seed(100 + run);
        m.game->GeneratePicture();
        std::set<std::string> dealt;
        std::set<int> places;
        for (int i = 0; i < 5; ++i) {
            Game5Linker* shadow = m.ShadowOf(i);
            ASSERT_NE(shadow, nullptr) << "every drag item has a silhouette";
            const UiImage* picture = m.Picture(m.Item(i));
            ASSERT_NE(picture->sprite, nullptr);
            // The silhouette carries the very same sprite as its picture and is blackened by
            // colour alone, so a match can reveal it by turning the colour white.
            EXPECT_EQ(m.Picture(&shadow->Object())->sprite, picture->sprite);
            EXPECT_EQ(m.Picture(&shadow->Object())->color, Color(0, 0, 0, 1));
            EXPECT_NE(picture->sprite->path, kPictures[0]);
            dealt.insert(picture->sprite->path);
        }
        EXPECT_EQ(dealt.size(), 5u) << "five different pictures";
        EXPECT_EQ(m.world.LogText(), "");
    }
}

TEST(Game5, ThreePagesOfFiveMatchesGiveSixtyAndEndTheGameOnce) {
    for (int pages : {3, 1, 0}) { // fewer sets deal the last again; none deals the game's own lists
        SCOPED_TRACE(pages);
        PictureBoard b;
        b.pages = pages;
        Matching m(b);
        m.game->Start_Timer();
        for (int page = 0; page < 3; ++page) {
            // A wrong drop costs nothing; the matched silhouette then refuses every picture.
            m.ShadowOf(1)->AssignPic(0, m.Item(0));
            m.MatchPage();
            // Silhouette 1 is matched by now, so it turns this picture down and plays the wrong
            // sound. Together with the wrong drop before MatchPage that makes two a page, or the 6
            // counted at the end.
            m.ShadowOf(1)->AssignPic(2, m.Item(2));
            // Five matches at 4 points give 20 a page, and neither of the two refused drops takes
            // any away.
            EXPECT_EQ(Game5Event::score, 20 * (page + 1));
            EXPECT_EQ(m.Picture(&m.ShadowOf(3)->Object())->color, Color(1, 1, 1, 1)) << "a match colours it in";
            EXPECT_FALSE(m.Item(3)->ActiveSelf());
            m.world.StepSeconds(1.2);
            EXPECT_EQ(m.game->Page(), page) << "the page turns 1.3 s after the last match";
            EXPECT_EQ(m.world.runtime.audio.CountPlays("sounds/win.wav"), page + 1) << "after 0.3 s";
            // Brings the wait to 1.4 s, past the turn at 1.3 s. The check at 1.2 s and this one
            // hold the moment between them.
            m.world.StepSeconds(0.2);
            EXPECT_EQ(m.game->Page(), page + 1);
        }
        EXPECT_EQ(m.Label("score"), "60");
        EXPECT_EQ(m.world.runtime.audio.CountPlays("sounds/wrong.wav"), 6);
        EXPECT_TRUE(m.Good());
        EXPECT_FALSE(m.Bad());
        EXPECT_EQ(TitleEvent::stage, 5);
        // Long enough for the running clock to tick again after the end, which is when a second
        // "End Game" line would appear.
        m.world.StepSeconds(3);
        EXPECT_EQ(m.Count("End Game"), 1) << "the clock stops at its next tick without ending again";
        // The object page2 exists only on the board with three sets.
        if (pages == 3) {
            EXPECT_TRUE(m.world.Find("page2")->ActiveSelf());
        }
    }
}

TEST(Game5, TheClockReadsMinutesAndSecondsAndEndsTheGameAtZero) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes have no leading zero and seconds always have two digits: 119 is one minute and 59
    // seconds, so "1:59", and 9 is "0:09".
    for (const Case& c : {Case{120, "2:00"}, Case{119, "1:59"}, Case{9, "0:09"}, Case{0, "0:00"}, Case{600, "10:00"}})
        EXPECT_EQ(Game5ClockText(c.seconds), c.text);

    PictureBoard b;
    b.timer = 3;
    Matching m(b);
    m.game->Start_Timer();
    EXPECT_EQ(m.Label("clock"), "0:03");
    // Just over one second, so exactly one tick has passed. The later wait brings the total to
    // 3.11 s, past the third tick and the end.
    m.world.StepSeconds(1.01);
    EXPECT_EQ(m.Label("clock"), "0:02");
    // One match leaves the score at 4 when time runs out, and that ending raises the bad flag.
    m.ShadowOf(0)->AssignPic(0, m.Item(0));
    m.world.StepSeconds(2.1);
    EXPECT_EQ(m.Label("clock"), "0:00");
    EXPECT_TRUE(m.Bad());
    EXPECT_TRUE(m.game->Ending());

    // Play goes on after the time-out, but finishing the pages never ends it again.
    for (int page = 0; page < 3; ++page) {
        m.MatchPage();
        m.world.StepSeconds(1.4);
    }
    // The page number goes one past the last index, 2, when the third page is finished.
    EXPECT_EQ(m.game->Page(), 3);
    EXPECT_EQ(m.Count("End Game"), 1);
    // The score has grown since the time-out, but the result was settled then and is not chosen
    // again.
    EXPECT_FALSE(m.Good());
}

TEST(Game5, TheLastMatchInsideTheLastTickEndsTheGameOnce) {
    PictureBoard b;
    b.timer = 5;
    Matching m(b);
    m.game->Start_Timer();
    for (int page = 0; page < 3; ++page) {
        m.MatchPage();
        // Three rounds of 1.35 s take 4.05 s, so all the pages are finished while the fifth and
        // last second of the clock is running. The 2 s wait afterwards carries it past zero.
        m.world.StepSeconds(1.35);
    }
    m.world.StepSeconds(2);
    EXPECT_EQ(m.Label("clock"), "0:00") << "the pages ended during the last tick; then the clock ran out too";
    EXPECT_EQ(m.Count("End Game"), 1);
    EXPECT_TRUE(m.Good());
}

TEST(Game5, BadPagesStillDealAPlayablePageWithOneClearLine) {
    struct Case {
        int items, shadows, pictures;
        const char* line;
    };
    // The first two boards have enough places but too few pictures, the third has two items
    // without a silhouette, and the last has two silhouettes to spare, which needs no log line. An
    // empty text skips the log check.
    for (const Case& c :
         {Case{5, 5, 3, "Game5Event: 3 pictures are too few for 5 pairs; pictures repeat on this page"},
          Case{5, 5, 1, "Game5Event: 1 pictures are too few for 5 pairs; pictures repeat on this page"},
          Case{5, 3, 8, "Game5Event: 5 pictures but only 3 silhouettes; the extra pictures have no place"},
          Case{3, 5, 8, ""}}) {
        SCOPED_TRACE(c.line);
        PictureBoard b;
        b.items = c.items, b.shadows = c.shadows, b.pictures = c.pictures;
        Matching m(b);
        if (*c.line) {
            EXPECT_TRUE(m.world.Logged(c.line)) << m.world.LogText();
        }
        for (int page = 0; page < 3; ++page) {
            m.MatchPage();
            m.world.StepSeconds(1.4);
        }
        // Each page gives 4 points for each pair that can be made: 4 * 3 * 5 = 60 for the first
        // two boards, and 4 * 3 * 3 = 36 for the two with three pairs.
        EXPECT_EQ(Game5Event::score, 4 * 3 * std::min(c.items, c.shadows));
        EXPECT_EQ(m.Count("End Game"), 1) << "every page could be finished";
    }
}

TEST(Game5, TheShuffleEndsOnEmptyAndRepeatedSilhouettes) {
    TestWorld world;
    // The first game lists one silhouette and one item twice, and the second names none at all.
    // Reaching the checks below proves that the shuffle doesn't loop forever looking for a free
    // place.
    world.Load(R"({ "objects": [ { "id": "s", "components": [ { "class": "UiImage" }, { "class": "Game5Linker" } ] },
      { "id": "d", "components": [ { "class": "UiImage" } ] },
      { "id": "game", "components": [ { "class": "Game5Event", "stagePicSet": [],
          "dragItem": ["d", "d"], "target": ["s", "s"], "pictureSet": ["art/food_apple.png", "art/food_milk.png",
          "art/food_fish.png"] } ] },
      { "id": "defaults", "components": [ { "class": "Game5Event" } ] } ] })");
    world.Step(); // both deal on start; the class defaults hold five empty silhouettes
    EXPECT_TRUE(world.Logged("Game5Event: silhouette 0 is empty or has no Game5Linker"));
    // The shuffle decides which of the two equal entries is filled first, so the line may name
    // either index.
    const bool twice = world.Logged("Game5Event: silhouette 0 is listed twice; one of its pictures has no place") ||
                       world.Logged("Game5Event: silhouette 1 is listed twice; one of its pictures has no place");
    EXPECT_TRUE(twice);
    EXPECT_NE(world.Find("d")->GetComponent<UiImage>()->sprite, nullptr);
}

TEST(Game5, PicturesDraggedOntoTheirSilhouettesMatch) {
    Matching m;
    // Kept before the first drag, to compare with the place the item returns to after the wrong
    // drop.
    const Vec2 home = m.Item(2)->GetComponent<RectLayout>()->AnchoredPosition();
    Game5Linker* wrong = m.ShadowOf(3);
    uitest::Drag(m.world, uitest::MiddleOf(m.world, m.Item(2)->name), uitest::MiddleOf(m.world, wrong->Object().name));
    EXPECT_EQ(Game5Event::score, 0);
    EXPECT_TRUE(m.Item(2)->ActiveSelf());
    EXPECT_EQ(m.Item(2)->GetComponent<RectLayout>()->AnchoredPosition(), home) << "back in its place";
    Game5Linker* right = m.ShadowOf(2);
    // The item's middle is worked out again, so this drag also starts from where the picture
    // really went back to.
    uitest::Drag(m.world, uitest::MiddleOf(m.world, m.Item(2)->name), uitest::MiddleOf(m.world, right->Object().name));
    EXPECT_EQ(Game5Event::score, 4);
    EXPECT_FALSE(m.Item(2)->ActiveSelf());
    EXPECT_EQ(m.Label("score"), "4");
}

} // namespace
} // namespace tq
