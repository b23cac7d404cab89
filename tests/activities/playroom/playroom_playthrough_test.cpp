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

using playroomtest::PlayroomTest;

class PlayroomPlaythroughTest : public PlayroomTest {
  protected:
    int ticked() const {
        int n = 0;
        for (int k = 1; k <= PandaPlaying::kToys; ++k)
            if (hub->tick(k)->opacity() == 255) ++n;
        return n;
    }
    // Taps choice k of a panel once it is out of its tap lock; the game it opened.
    template <class T>
    T* choose(ChoicePanel* panel, int k) {
        EXPECT_TRUE(advanceUntil([&] { return panel->choice(k)->runningActionCount() == 1; }, 1.5));
        tapNode(panel->choice(k));
        return dynamic_cast<T*>(panel->openGame());
    }
    void closePanel(ChoicePanel* panel) {
        tapNode(panel->closeButtonSprite());
        advance(0.6);
    }
    // A heart balloon fully on screen, or null.
    static eng::Sprite* heartBalloon(const Balloon* game) {
        for (int tag = 1; tag <= game->balloonCount(); ++tag) {
            auto* b = dynamic_cast<eng::Sprite*>(game->childByTag(tag));
            if (b && b->opacity() == Balloon::ColourOpacity(Balloon::kHeartColour) &&
                b->positionX() > 80 && b->positionX() < 690 && b->positionY() > 100 &&
                b->positionY() < 700)
                return b;
        }
        return nullptr;
    }
};

TEST_F(PlayroomPlaythroughTest, FourGamesTickFourToysAndTheNextButtonLeadsOn) {
    SettingPanel* panel = hub->settingPanelLayer();

    // The room hears nothing for 2 s.
    advance(1.0);
    tapNode(hub->toy(PandaPlaying::kAlphabetToy));
    advance(0.2);
    EXPECT_EQ(hub->openGame(), nullptr);
    untilRoomListens();

    // Alphabet: a wrong picture only shakes, the right one ticks the toy and brings a new
    // board, which is closed.
    auto* quiz = openToy<Alphabet>(PandaPlaying::kAlphabetToy);
    ASSERT_NE(quiz, nullptr);
    advance(0.5);
    tapNode(quiz->picture(2));
    advance(0.5);
    EXPECT_EQ(ticked(), 0);
    tapNode(quiz->picture(0));
    advance(4.2);
    EXPECT_EQ(ticked(), 1);
    eng::Weak<Alphabet> answered(quiz);
    ASSERT_TRUE(advanceUntil([&] { return !answered && gameAs<Alphabet>() != nullptr; }, 2.5));
    auto* nextQuiz = gameAs<Alphabet>();
    advance(0.6);
    tapNode(nextQuiz->closeButtonSprite());
    advance(0.6);
    EXPECT_EQ(hub->openGame(), nullptr);
    EXPECT_EQ(ticked(), 1) << "the same toy twice";

    // Jigsaw, picture 3: every piece dragged from the tray to its place.
    auto* pictures = openToy<JIgSawSelection>(PandaPlaying::kJigsawToy);
    ASSERT_NE(pictures, nullptr);
    auto* puzzle = choose<JIgSaw>(pictures, 3);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(advanceUntil([puzzle] { return puzzle->isTouchEnabled(); }, 2.6));
    for (int placed = 0; placed < JIgSaw::kPieces; ++placed) {
        int i = -1;
        for (int j = 0; j < JIgSaw::kPieces && i < 0; ++j) {
            const eng::Sprite* t = puzzle->thumbnail(j);
            if (t->scale() > 0 && t->tag() != JIgSaw::kPlacedTag) i = j;
        }
        ASSERT_GE(i, 0) << placed;
        const eng::Vec2 target = JIgSaw::kTargets[static_cast<size_t>(i)];
        dragOverTime(puzzle->convertToWorldSpace(puzzle->thumbnail(i)->position()),
                     puzzle->convertToWorldSpace({target.x, target.y - JIgSaw::kLift}), 6, 1);
        EXPECT_EQ(puzzle->thumbnail(i)->tag(), JIgSaw::kPlacedTag) << placed;
        EXPECT_EQ(puzzle->shown(), JIgSaw::kFirstShown + placed + 1);
        advance(0.2);
    }
    EXPECT_EQ(puzzle->pictureSprite()->texture()->name(), "BP_JigSaw3_Front.png");
    ASSERT_TRUE(advanceUntil([pictures] { return pictures->openGame() == nullptr; }, 4.0));
    EXPECT_EQ(ticked(), 1) << "a finished puzzle alone ticks nothing";
    closePanel(pictures);
    EXPECT_EQ(ticked(), 2);
    EXPECT_EQ(hub->openGame(), nullptr);

    // Origami, figure 3: four folds.
    auto* figures = openToy<OrigamiSelection>(PandaPlaying::kOrigamiToy);
    ASSERT_NE(figures, nullptr);
    auto* origami = choose<Origami>(figures, 3);
    ASSERT_NE(origami, nullptr);
    ASSERT_TRUE(advanceUntil([origami] { return origami->isTouchEnabled(); }, 2.6));
    for (int fold = 0; fold < 4; ++fold) {
        tapNode(origami->paperSprite());
        advance(0.3);
    }
    EXPECT_EQ(origami->paperSprite()->opacity(), Origami::kDone);
    ASSERT_TRUE(advanceUntil([figures] { return figures->openGame() == nullptr; }, 4.0));
    closePanel(figures);
    EXPECT_EQ(ticked(), 3);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());

    // Balloons: heart balloons popped where they float until the five hearts are full.
    auto* balloons = openToy<Balloon>(PandaPlaying::kBalloonToy);
    ASSERT_NE(balloons, nullptr);
    int hearts = 0;
    for (double waited = 0; hearts < Balloon::kHearts && waited < 90; waited += 0.1) {
        advance(0.1);
        if (eng::Sprite* b = heartBalloon(balloons)) {
            tapNode(b);
            hearts = 0;
            for (int k = 1; k <= Balloon::kHearts; ++k)
                if (balloons->heart(k)->opacity() == Balloon::kTakenHeart) ++hearts;
        }
    }
    ASSERT_EQ(hearts, Balloon::kHearts);
    clearTrace();
    advance(2.9);
    EXPECT_EQ(ticked(), 3);
    advance(0.2);
    EXPECT_EQ(ticked(), 4);
    EXPECT_EQ(hub->tag(), PandaPlaying::kCompleteTag);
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
