// The playroom from RedirectView(6) to the next level through touches only: the four games in
// turn, each one's own end, the ticks on the toys, and the settings panel's next button.
#include <gtest/gtest.h>

#include "activities/playroom/Alphabet.h"
#include "activities/playroom/Balloon.h"
#include "activities/playroom/JIgSaw.h"
#include "activities/playroom/JIgSawSelection.h"
#include "activities/playroom/Origami.h"
#include "activities/playroom/OrigamiSelection.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "kit/SettingPanel.h"
#include "tests/activities/playroom/playroom_fixture.h"

namespace {

using namespace playroomtest;

class PlayroomPlaythroughTest : public PlayroomTest {
  protected:
    int ticked() const {
        int n = 0;
        for (int k = 1; k <= 4; ++k)
            if (tick(k)->opacity() == 255) ++n;
        return n;
    }
    // Taps choice k of a panel once it is out of its tap lock; the game it opened.
    template <class T>
    T* choose(ChoicePanel* panel, int k) {
        eng::Node* choice = named("choice", k, panel);
        EXPECT_TRUE(advanceUntil([&] { return choice->runningActionCount() == 1; }, 1.5));
        tapNode(choice);
        return dynamic_cast<T*>(panel->openGame());
    }
    void closePanel(ChoicePanel* panel) {
        tapNode(named("closeButton", panel));
        advance(0.6);
    }
    // A heart balloon fully on screen, or null.
    static eng::Sprite* heartBalloon(const Balloon* game) {
        for (int tag = 1; tag <= game->balloonCount(); ++tag) {
            auto* b = dynamic_cast<eng::Sprite*>(game->childByTag(tag));
            if (b && b->opacity() == kHeartBalloon && b->positionX() > 80 && b->positionX() < 690 &&
                b->positionY() > 100 && b->positionY() < 700)
                return b;
        }
        return nullptr;
    }
};

TEST_F(PlayroomPlaythroughTest, FourGamesTickFourToysAndTheNextButtonLeadsOn) {
    SettingPanel* panel = hub->settingPanelLayer();

    // The room hears nothing for 2 s.
    advance(1.0);
    tapNode(toy(1));
    advance(0.2);
    EXPECT_EQ(hub->openGame(), nullptr);
    untilRoomListens();

    // Alphabet: a wrong picture only shakes, the right one ticks the toy and brings a new
    // board, which is closed.
    auto* quiz = openToy<Alphabet>(1);
    ASSERT_NE(quiz, nullptr);
    advance(0.5);
    tapNode(named("picture", 2, quiz));
    advance(0.5);
    EXPECT_EQ(ticked(), 0);
    tapNode(named("picture", 0, quiz));
    advance(4.2);
    EXPECT_EQ(ticked(), 1);
    eng::Weak<Alphabet> answered(quiz);
    ASSERT_TRUE(advanceUntil([&] { return !answered && gameAs<Alphabet>() != nullptr; }, 2.5));
    auto* nextQuiz = gameAs<Alphabet>();
    advance(0.6);
    tapNode(named("closeButton", nextQuiz));
    advance(0.6);
    EXPECT_EQ(hub->openGame(), nullptr);
    EXPECT_EQ(ticked(), 1) << "the same toy twice";

    // Jigsaw, picture 3: every piece dragged from the tray to its place.
    auto* pictures = openToy<JIgSawSelection>(2);
    ASSERT_NE(pictures, nullptr);
    auto* puzzle = choose<JIgSaw>(pictures, 3);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(advanceUntil([puzzle] { return puzzle->isTouchEnabled(); }, 2.6));
    for (int placed = 0; placed < 12; ++placed) {
        int i = -1;
        for (int j = 0; j < 12 && i < 0; ++j) {
            const eng::Node* t = named("thumb", j, puzzle);
            if (t->scale() > 0 && t->tag() != kPlacedTag) i = j;
        }
        ASSERT_GE(i, 0) << placed;
        const eng::Vec2 target = kTargets[i];
        dragOverTime(puzzle->convertToWorldSpace(named("thumb", i, puzzle)->position()),
                     puzzle->convertToWorldSpace({target.x, target.y - kLift}), 6, 1);
        EXPECT_EQ(named("thumb", i, puzzle)->tag(), kPlacedTag) << placed;
        EXPECT_EQ(puzzle->shown(), 3 + placed + 1);
        advance(0.2);
    }
    EXPECT_EQ(named<eng::Sprite>("picture", puzzle)->texture()->name(), "BP_JigSaw3_Front.png");
    ASSERT_TRUE(advanceUntil([pictures] { return pictures->openGame() == nullptr; }, 4.0));
    EXPECT_EQ(ticked(), 1) << "a finished puzzle alone ticks nothing";
    closePanel(pictures);
    EXPECT_EQ(ticked(), 2);
    EXPECT_EQ(hub->openGame(), nullptr);

    // Origami, figure 3: four folds.
    auto* figures = openToy<OrigamiSelection>(3);
    ASSERT_NE(figures, nullptr);
    auto* origami = choose<Origami>(figures, 3);
    ASSERT_NE(origami, nullptr);
    ASSERT_TRUE(advanceUntil([origami] { return origami->isTouchEnabled(); }, 2.6));
    for (int fold = 0; fold < 4; ++fold) {
        tapNode(named("paper", origami));
        advance(0.3);
    }
    EXPECT_EQ(named("paper", origami)->opacity(), 254);
    ASSERT_TRUE(advanceUntil([figures] { return figures->openGame() == nullptr; }, 4.0));
    closePanel(figures);
    EXPECT_EQ(ticked(), 3);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());

    // Balloons: heart balloons popped where they float until the five hearts are full.
    auto* balloons = openToy<Balloon>(4);
    ASSERT_NE(balloons, nullptr);
    int hearts = 0;
    for (double waited = 0; hearts < 5 && waited < 90; waited += 0.1) {
        advance(0.1);
        if (eng::Sprite* b = heartBalloon(balloons)) {
            tapNode(b);
            hearts = 0;
            for (int k = 1; k <= 5; ++k)
                if (named("heart", k, balloons)->opacity() == kTakenHeart) ++hearts;
        }
    }
    ASSERT_EQ(hearts, 5);
    clearTrace();
    advance(2.9);
    EXPECT_EQ(ticked(), 3);
    advance(0.2);
    EXPECT_EQ(ticked(), 4);
    EXPECT_EQ(hub->tag(), 2);
    EXPECT_EQ(played("cheer.mp3"), 1);
    advance(0.6);
    EXPECT_EQ(hub->openGame(), nullptr);
    EXPECT_TRUE(named("nextButton", panel)->isVisible());

    // The next button, once the panel's lock is over: the loading screen, then level 7.
    advance(0.5);
    tapNode(named("nextButton", panel));
    EXPECT_TRUE(waitForScreen("Loading_Screen", 3));
    EXPECT_TRUE(waitForScreen("Scooter", 10));
    EXPECT_EQ(WhichLevel, 7);
}

}  // namespace
