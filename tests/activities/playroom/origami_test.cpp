// Origami: the folds each figure takes, the pause between folds, the tapping hand, the praise
// throttle, and the end that closes the game 3 s after the last fold.
#include <gtest/gtest.h>

#include "activities/playroom/Origami.h"
#include "activities/playroom/OrigamiSelection.h"
#include "engine/sprite.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "tests/activities/playroom/playroom_fixture.h"

namespace {

using playroomtest::PlayroomTest;

class OrigamiTest : public PlayroomTest {
  protected:
    // Figure f's game, grown in and taking touches.
    Origami* openFigure(int f) {
        untilRoomListens();
        panel = openToy<OrigamiSelection>(PandaPlaying::kOrigamiToy);
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        EXPECT_TRUE(advanceUntil([&] { return panel->choice(f)->runningActionCount() == 1; }, 1.5));
        tapNode(panel->choice(f));
        auto* game = dynamic_cast<Origami*>(panel->openGame());
        EXPECT_NE(game, nullptr);
        if (!game) return nullptr;
        EXPECT_TRUE(advanceUntil([game] { return game->isTouchEnabled(); }, 2.1));
        clearTrace();
        return game;
    }
    void tapPaper(Origami* game) { tapIn(game, Origami::kPaperAt); }
    int praises() const {
        int n = 0;
        for (int draw = 1; draw <= 15; ++draw)
            if (const char* file = AppriciationSoundFile(draw)) n += played(file);
        return n;
    }

    OrigamiSelection* panel = nullptr;
};

struct FigureCase {
    int figure;
    int taps;
    float faceAbove;
};

class OrigamiFigureTest : public OrigamiTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(OrigamiFigureTest, TheFigureTakesItsFoldsThenNothingUntilTheGameCloses) {
    const FigureCase& c = GetParam();
    Origami* game = openFigure(c.figure);
    ASSERT_NE(game, nullptr);
    eng::Weak<Origami> weak(game);
    eng::Sprite* paper = game->paperSprite();
    EXPECT_EQ(paper->texture()->name(), "O_Panel" + std::to_string(c.figure) + "_Thumb1.png");
    EXPECT_EQ(game->faceSprite()->parent(), paper);
    EXPECT_EQ(game->faceSprite()->texture()->name(),
              "O_Face" + std::to_string(game->faceNumber()) + ".png");
    EXPECT_FLOAT_EQ(game->faceSprite()->positionY() - paper->contentSize().height / 2, c.faceAbove);

    for (int n = 1; n <= c.taps; ++n) {
        tapPaper(game);
        EXPECT_EQ(paper->tag(), n + 1);
        EXPECT_EQ(paper->texture()->name(),
                  "O_Panel" + std::to_string(c.figure) + "_Thumb" + std::to_string(n + 1) + ".png");
        EXPECT_EQ(played("cheer.mp3"), n == c.taps ? 1 : 0) << "fold " << n;
        advance(0.25);
    }
    EXPECT_EQ(paper->opacity(), Origami::kDone);
    EXPECT_EQ(game->hintLayer()->tapHand()->position(), HintAnimation::kTapHandParking);
    EXPECT_FALSE(game->hintLayer()->tapHand()->hasRunningAction()) << "hidden for good";
    // Nothing answers now: neither the paper nor the close button.
    clearTrace();
    tapPaper(game);
    tapNode(game->closeButtonSprite());
    EXPECT_EQ(paper->tag(), c.taps + 1);
    EXPECT_EQ(played("TapSound.mp3"), 0);
    advance(2.5);
    EXPECT_TRUE(weak);
    advance(0.8);
    EXPECT_FALSE(weak) << "closed 3 s after the last fold";
    EXPECT_EQ(babyPlayingItem, 1);
    EXPECT_EQ(panel->openGame(), nullptr);
    EXPECT_EQ(hub->tick(PandaPlaying::kOrigamiToy)->opacity(), 0);
}

INSTANTIATE_TEST_SUITE_P(Playroom, OrigamiFigureTest,
                         ::testing::Values(FigureCase{1, 5, 110}, FigureCase{2, 5, 110},
                                           FigureCase{3, 4, -70}));

TEST_F(OrigamiTest, AFoldIsTakenNoSoonerThanAFifthOfASecondAfterThePrevious) {
    Origami* game = openFigure(1);
    ASSERT_NE(game, nullptr);
    tapPaper(game);
    advance(0.1);
    tapPaper(game);
    EXPECT_EQ(game->paperSprite()->tag(), 2);
    advance(0.1);
    tapPaper(game);
    EXPECT_EQ(game->paperSprite()->tag(), 3);
}

TEST_F(OrigamiTest, TheHandRestartsAfterEveryFoldAndPraiseComesAtMostOnceInThreeSeconds) {
    Origami* game = openFigure(2);
    ASSERT_NE(game, nullptr);
    eng::Sprite* hand = game->hintLayer()->tapHand();
    EXPECT_EQ(hand->position(), Origami::kPaperAt);
    EXPECT_TRUE(hand->isVisible()) << "shown 1 s after the game opened";
    for (int n = 0; n < 4; ++n) {
        tapPaper(game);
        frames(1);
        EXPECT_FALSE(hand->isVisible()) << "started again by fold " << n;
        advance(0.9);
        EXPECT_FALSE(hand->isVisible());
        advance(0.15);
        EXPECT_TRUE(hand->isVisible()) << "back 1 s after fold " << n;
        EXPECT_EQ(hand->position(), Origami::kPaperAt);
    }
    // Four folds in about 4.3 s: praise at most twice, never twice within 3 s.
    EXPECT_LE(praises(), 2);
}

TEST_F(OrigamiTest, TheCloseButtonEndsTheGameWhileFolding) {
    Origami* game = openFigure(3);
    ASSERT_NE(game, nullptr);
    tapPaper(game);
    advance(0.3);
    eng::Weak<Origami> weak(game);
    tapNode(game->closeButtonSprite());
    EXPECT_FALSE(game->isTouchEnabled());
    advance(0.6);
    EXPECT_FALSE(weak);
    EXPECT_EQ(babyPlayingItem, 1);
}

}  // namespace
