// What a child hears and sees in the shipped scenes: every press answers, the guide
// points once her words are out, the map's walk can be skipped and its view stays on the
// map, and the result panel celebrates star by star.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "events/event_activator.h"
#include "flow/title_event.h"
#include "flow/world_map.h"
#include "minigames/game1_event.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_image.h"
#include "support/child.h"

namespace tq {
namespace {

// Checks single moments of the title, the map and the first game: what a press sounds like, what
// moves, what stays put and what appears when. Each test loads the scene it needs into a new Child
// instead of playing up to it. Sounds are judged from the audio record, which keeps growing during
// a test, so several tests note a count or size first and look only at what was added. Positions
// are compared through screen corners, with y growing upward, or as plain distances. WatchStars
// plays a round and returns a timeline, which the last test compares with the expected stars.
float Apart(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A running total for this Child, so callers compare it with a value taken before the press.
int Clicks(Child& c) { return c.world.runtime.audio.CountPlays("sounds/click.wav"); }

TEST(ChildAnswers, TheSoundButtonMutesEverythingAndLeavesTheTitlePageWhereItIs) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Title"));
    c.world.StepSeconds(1);
    const int before = Clicks(c);
    c.Tap("soundButton");
    EXPECT_EQ(Clicks(c), before + 1) << "the press itself clicks";
    // Muting sets the volume to 0 but does not stop sounds from being recorded, which is why the
    // click above and the voice below can still be found.
    EXPECT_EQ(c.world.runtime.audio.listenerVolume, 0) << "one volume for music, sounds and the voice";
    c.world.StepSeconds(0.5);
    EXPECT_TRUE(c.Seen("titlePage")) << "the mute button is not also a tap on the page";
    EXPECT_FALSE(c.Seen("profilePage"));

    c.TapAt({640, 200});
    ASSERT_TRUE(c.Seen("profilePage"));
    c.world.StepSeconds(0.2);
    bool spoke = false;
    // Goes through the whole record and keeps any hit: one event from the voice object with a clip
    // name is enough.
    for (const SoundEvent& e : c.world.runtime.audio.Recorded()) spoke |= e.object == "voice" && !e.clip.empty();
    EXPECT_TRUE(spoke) << "the page's words are spoken (and silent, since everything is muted)";
    EXPECT_EQ(c.world.runtime.audio.listenerVolume, 0);
    c.Tap("soundButton");
    EXPECT_EQ(c.world.runtime.audio.listenerVolume, 1);
}

TEST(ChildAnswers, TheTitlePromptBlinksItsWordsWhileItsPillAndHandStay) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Title"));
    // Each of the 120 frames adds to exactly one counter, so asking for more than 10 in both means
    // the words are visible in 11 to 109 frames. A single flicker would not pass.
    int shown = 0, hidden = 0;
    for (int i = 0; i < 120; ++i) {
        c.world.Step();
        (c.Seen("prompt") ? shown : hidden) += 1;
        // An ASSERT ends the test at the first bad frame, so one fault does not repeat its message
        // for all the frames after it.
        ASSERT_TRUE(c.Seen("promptHand")) << "frame " << i;
        ASSERT_TRUE(c.Seen("promptBack")) << "frame " << i;
    }
    EXPECT_GT(shown, 10);
    EXPECT_GT(hidden, 10);
}

TEST(ChildAnswers, FieldsAndListsClickOnThePress) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Title"));
    c.world.StepSeconds(0.5);
    c.TapAt({640, 200});
    ASSERT_TRUE(c.WaitFor("nameField", 1));
    for (const char* target : {"nameField", "ageField", "kindList"}) {
        const int before = Clicks(c);
        c.Tap(target);
        // Exactly one more click, so both a silent press and a doubled sound fail.
        EXPECT_EQ(Clicks(c), before + 1) << target;
    }
}

TEST(ChildAnswers, TheOpenCompanionListLeavesTheTypedNameInSight) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Title"));
    c.world.StepSeconds(0.5);
    c.TapAt({640, 200});
    ASSERT_TRUE(c.WaitFor("kindList", 1));
    c.TypeInto("nameField", "มานี");
    c.Tap("kindList");
    ASSERT_TRUE(c.Seen("Dropdown List"));
    // Corner 0 is the lower left and corner 1 the upper left. A list from 200 to 380 and a name
    // field from 400 to 450 would pass, since 380 is not above 400; the list may open on either
    // side of the field.
    const auto list = c.world.Find("Dropdown List")->GetComponent<RectLayout>()->ScreenCorners();
    const auto name = c.world.Find("nameField")->GetComponent<RectLayout>()->ScreenCorners();
    // y up: the list's top stays below the field's bottom, or its bottom above the field's top.
    EXPECT_TRUE(list[1].y <= name[0].y || list[0].y >= name[1].y)
        << "list " << list[0].y << ".." << list[1].y << ", name " << name[0].y << ".." << name[1].y;
}

TEST(ChildAnswers, ATapDuringTheMapWalkPutsTheFigureOnTheStoneAndShowsThePrompt) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("WorldMap"));
    WorldMap* map = c.world.Find("map")->GetComponent<WorldMap>();
    c.world.StepSeconds(1.5); // the walk has begun
    // Makes sure the tap really falls within the walk. If the figure had already arrived, the tap
    // would start the stage and the test would check something else.
    ASSERT_FALSE(map->ready);
    c.TapAt({640, 360});
    EXPECT_TRUE(map->ready) << "the tap skips the walk";
    EXPECT_EQ(TitleEvent::stage, 1);
    const Vec3 walker = c.world.Find("walker")->transform.Position();
    const Vec3 stone = c.world.Find("point1")->transform.Position();
    EXPECT_LT(Distance(walker, stone), 1.0f);
    EXPECT_TRUE(c.WaitFor("prompt", 1));
    EXPECT_EQ(c.world.runtime.SceneName(), "WorldMap") << "the same tap does not also start the stage";
    // The cut-off walk does not go on moving the figure.
    c.world.StepSeconds(2);
    EXPECT_LT(Distance(c.world.Find("walker")->transform.Position(), c.world.Find("point1")->transform.Position()),
              1.0f);
    // The same tap as before now starts the stage, because the map is ready.
    c.TapAt({640, 360});
    EXPECT_TRUE(c.WaitForScene("Game1", 3)) << c.world.LogText();
}

// At every frame of the walk, at a tablet's, an old monitor's and a wide screen's shape.
TEST(ChildAnswers, TheMapViewNeverLeavesTheMap) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{2560, 1080}}) {
        for (int stage : {0, 7}) {
            Child c;
            // Screen size and stage are set before loading, so the map starts out with them.
            c.world.runtime.screen = {w, h};
            TitleEvent::stage = stage;
            ASSERT_TRUE(c.world.runtime.LoadSceneNow("WorldMap"));
            auto* map = c.world.Find("map")->GetComponent<RectLayout>();
            c.world.Step(3);
            // 480 frames for each of the six pairings of screen and stage.
            for (int frame = 0; frame < 60 * 8; ++frame) {
                c.world.Step();
                const auto corners = map->ScreenCorners();
                // Corner 0 is the map's lower left and must lie at or beyond the screen's origin;
                // corner 2 is the upper right and must reach the far edges. Together they mean the
                // map covers the whole screen. Half a pixel is allowed for rounding, so on a
                // screen 1280 wide the right edge must be at 1279.5 or more.
                ASSERT_LE(corners[0].x, 0.5f) << w << "x" << h << " stage " << stage << " frame " << frame;
                ASSERT_LE(corners[0].y, 0.5f) << w << "x" << h << " stage " << stage << " frame " << frame;
                ASSERT_GE(corners[2].x, static_cast<float>(w) - 0.5f)
                    << w << "x" << h << " stage " << stage << " frame " << frame;
                ASSERT_GE(corners[2].y, static_cast<float>(h) - 0.5f)
                    << w << "x" << h << " stage " << stage << " frame " << frame;
            }
        }
    }
}

// A food let go away from the mouth glides home with a soft sound instead of jumping.
TEST(ChildAnswers, AFoodDroppedOutsideTheMouthSlidesBack) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Game1"));
    ASSERT_TRUE(c.WaitFor("food.apple", 3));
    c.world.StepSeconds(0.5);
    auto* apple = c.world.Find("food.apple")->GetComponent<RectLayout>();
    // Noted before the drag, as the place the food has to return to.
    const Vec2 home = apple->AnchoredPosition();
    const Vec2 from = c.Middle("food.apple");
    c.world.MovePointer(from);
    c.world.PressPointer();
    c.world.Step();
    // Ten moves with a frame after each, so the drag is seen as movement. It ends 300 to the left
    // and 200 up, about 360 pixels from the start.
    for (int i = 1; i <= 10; ++i) {
        c.world.MovePointer(from + Vec2{-30.0f * static_cast<float>(i), 20.0f * static_cast<float>(i)});
        c.world.Step();
    }
    c.world.ReleasePointer();
    c.world.Step(2);
    EXPECT_EQ(c.world.runtime.audio.CountPlays("sounds/slide_back.wav"), 1);
    // Two frames after the release the food must still be well away from home; a jump would give 0
    // here. After another 0.4 seconds it must be back almost exactly.
    const float away = Apart(apple->AnchoredPosition(), home);
    EXPECT_GT(away, 20.0f) << "still on its way";
    c.world.StepSeconds(0.4);
    EXPECT_LT(Apart(apple->AnchoredPosition(), home), 0.01f);
    EXPECT_EQ(c.world.Find("mouth")->GetComponent<Game1Event>()->food, 8) << "nothing was eaten";
}

TEST(ChildAnswers, TheGuidePointsAtTheArrowOnceHerWordsAreOut) {
    Child c;
    ASSERT_TRUE(c.world.runtime.LoadSceneNow("Game1"));
    c.world.StepSeconds(1);
    // Fires the ending event directly, so the guide speaks without a round having to be played.
    c.world.Find("badEnd")->GetComponent<EventActivator>()->ActivateEvent();
    ASSERT_TRUE(c.WaitFor("dlg.box", 3));
    c.world.StepSeconds(0.3);
    EXPECT_FALSE(c.Seen("dlg.hand")) << "no hand while she is still speaking";
    EXPECT_TRUE(c.WaitFor("dlg.hand", 8)) << "the hand comes when the text is all out";
    // One tap is enough to close the box here, because the text is already all out.
    c.TapAt({640, 300});
    EXPECT_FALSE(c.Seen("dlg.hand"));
    EXPECT_TRUE(c.WaitFor("panel", 1));
}

// lit and heardAt grow together, one entry for each chime, so the same index describes the same
// star. pictureAt stays at -1 until the picture is first seen.
struct StarShow {
    std::vector<int> lit;        // star numbers in the order their chimes were heard
    std::vector<double> heardAt; // seconds after the panel showed
    double pictureAt = -1;
    std::string picture;
};

// Feeds `good` good foods and the rest sweets (4 at most), then watches the panel for 7 seconds.
StarShow WatchStars(int good) {
    StarShow show;
    Child c;
    // EXPECT is used throughout because a fatal ASSERT needs a function returning void, and this
    // one returns the timeline.
    EXPECT_TRUE(c.world.runtime.LoadSceneNow("Game1"));
    EXPECT_TRUE(c.WaitFor("food.corn", 3));
    c.world.StepSeconds(0.5);
    const char* goodFoods[] = {"apple", "carrot", "milk", "broccoli", "banana", "fish", "watermelon", "corn"};
    const char* sweets[] = {"candy", "soda", "doughnut", "lollipop"};
    for (int i = 0; i < 8; ++i) {
        // With good = 4, turns 0 to 3 feed apple to broccoli and turns 4 to 7 feed sweets 0 to 3.
        // There are only four sweets, so good has to be from 4 to 8.
        c.Drag(std::string("food.") + (i < good ? goodFoods[i] : sweets[i - good]), "mouth");
        c.world.StepSeconds(0.2);
    }
    EXPECT_TRUE(c.WaitFor("dlg.box", 4));
    c.world.StepSeconds(0.3);
    // The first tap brings out the rest of the text and the second closes the box.
    c.TapAt({640, 300});
    c.TapAt({640, 300});
    EXPECT_TRUE(c.WaitFor("panel", 1));
    // Marks the end of the record so far, so sounds from the round itself are not looked at.
    const size_t heard = c.world.runtime.audio.Recorded().size();
    size_t seen = heard;
    for (double t = 0; t < 7; t += c.world.frameTime) {
        c.world.Step();
        const auto& sounds = c.world.runtime.audio.Recorded();
        // seen moves on through the record and is never reset, so each sound is examined once and
        // gets the time of the frame in which it turned up.
        for (; seen < sounds.size(); ++seen)
            for (int n = 1; n <= 5; ++n)
                if (sounds[seen].clip == "sounds/star" + std::to_string(n) + ".wav") {
                    show.lit.push_back(n);
                    show.heardAt.push_back(t);
                }
        // The negative start value makes this run only once, on the first frame with the picture.
        // A missing image or sprite gives an empty path.
        if (show.pictureAt < 0 && c.Seen("reportPicture")) {
            show.pictureAt = t;
            auto* image = c.world.Find("reportPicture")->GetComponent<UiImage>();
            show.picture = image && image->sprite ? image->sprite->path : "";
        }
    }
    return show;
}

TEST(ChildAnswers, StarsPopOneAfterAnotherWithARisingChimeAndThePictureComesWithTheLast) {
    struct Case {
        int good;
        std::vector<int> stars;
        const char* picture;
    };
    // At 10 points a food, eight good ones make 80 and light five stars, while four make 40 and
    // light three.
    for (const Case& k : {Case{8, {1, 2, 3, 4, 5}, "art/report_5.png"}, Case{4, {1, 2, 3}, "art/report_3.png"}}) {
        const StarShow show = WatchStars(k.good);
        EXPECT_EQ(show.lit, k.stars) << k.good << " good foods";
        for (size_t i = 1; i < show.heardAt.size(); ++i)
            EXPECT_GT(show.heardAt[i] - show.heardAt[i - 1], 0.5) << "one after another, star " << show.lit[i];
        // Must hold before the next line, since back() on an empty vector is undefined.
        ASSERT_FALSE(show.heardAt.empty());
        // With the last chime at 3.0 seconds, the picture has to appear between 3.15 and 3.45.
        EXPECT_NEAR(show.pictureAt, show.heardAt.back() + 0.3, 0.15) << "the picture comes as the last star lands";
        EXPECT_EQ(show.picture, k.picture) << "the picture follows the stars";
    }
}

} // namespace
} // namespace tq
