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

// Plays origami games through touches and checks how the paper, the hand, the sounds and the
// closing answer them. Each test first reaches a game by way of the room, its third toy and the
// choice panel, then taps the paper while advancing the clock by set amounts. The panel is kept
// because it outlives the game, so it can be asked afterwards whether a game is still open. The
// paper's tag, one more than the folds taken, is the main measure of progress.
class OrigamiTest : public PlayroomTest {
  protected:
    // Figure f's game, grown in and taking touches.
    Origami* openFigure(int f) {
        untilRoomListens();
        panel = openToy<OrigamiSelection>(3);
        // ASSERT macros need a void function, so failures here are recorded with EXPECT and passed
        // on as null, which each caller must check.
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        eng::Node* choice = named("choice", f, panel);
        // One running action means the choice is out of its tap lock; a tap before that would open
        // nothing.
        EXPECT_TRUE(advanceUntil([&] { return choice->runningActionCount() == 1; }, 1.5));
        tapNode(choice);
        auto* game = dynamic_cast<Origami*>(panel->openGame());
        EXPECT_NE(game, nullptr);
        if (!game) return nullptr;
        EXPECT_TRUE(advanceUntil([game] { return game->isTouchEnabled(); }, 2.1));
        // Drops the sounds made on the way in, so that later counts start with the first fold.
        clearTrace();
        return game;
    }
    // The paper's place, where a tap folds it and the tapping hand shows.
    static constexpr eng::Vec2 kPaperAt{378, 639};
    static eng::Sprite* paper(const Origami* game) { return named<eng::Sprite>("paper", game); }
    static eng::Sprite* hand(const Origami* game) {
        return named<HintAnimation>("tapHint", game)->tapHand();
    }
    void tapPaper(Origami* game) { tapIn(game, kPaperAt); }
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
    // The game is destroyed during this test. The weak reference shows when, while the raw
    // pointers to it and its nodes may only be used before that.
    eng::Weak<Origami> weak(game);
    eng::Sprite* sheet = paper(game);
    EXPECT_EQ(sheet->texture()->name(), "O_Panel" + std::to_string(c.figure) + "_Thumb1.png");
    const auto* face = named<eng::Sprite>("face", game);
    EXPECT_EQ(face->parent(), sheet);
    EXPECT_EQ(face->texture()->name(), "O_Face" + std::to_string(game->faceNumber()) + ".png");
    // The face is a child of the sheet, so taking off half the sheet's height measures it from the
    // middle: figure 3's -70 lies below it.
    EXPECT_FLOAT_EQ(face->positionY() - sheet->contentSize().height / 2, c.faceAbove);

    for (int n = 1; n <= c.taps; ++n) {
        tapPaper(game);
        EXPECT_EQ(sheet->tag(), n + 1);
        EXPECT_EQ(sheet->texture()->name(),
                  "O_Panel" + std::to_string(c.figure) + "_Thumb" + std::to_string(n + 1) + ".png");
        EXPECT_EQ(played("cheer.mp3"), n == c.taps ? 1 : 0) << "fold " << n;
        // Longer than the 0.2 s pause between folds, so the next tap counts.
        advance(0.25);
    }
    EXPECT_EQ(sheet->opacity(), 254);
    EXPECT_EQ(hand(game)->position(), (eng::Vec2{10000, 10000}));
    EXPECT_FALSE(hand(game)->hasRunningAction()) << "hidden for good";
    // Nothing answers now: neither the paper nor the close button.
    clearTrace();
    tapPaper(game);
    tapNode(named("closeButton", game));
    EXPECT_EQ(sheet->tag(), c.taps + 1);
    EXPECT_EQ(played("TapSound.mp3"), 0);
    advance(2.5);
    EXPECT_TRUE(weak);
    // With the 0.25 s after the last fold, 2.75 s had passed and the game still stood; this brings
    // it to 3.55 s, past the end and the shrinking.
    advance(0.8);
    EXPECT_FALSE(weak) << "closed 3 s after the last fold";
    EXPECT_EQ(babyPlayingItem, 1);
    EXPECT_EQ(panel->openGame(), nullptr);
    // A finished figure alone does not tick the toy; that waits until the choice panel is closed
    // too.
    EXPECT_EQ(tick(3)->opacity(), 0);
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
    EXPECT_EQ(paper(game)->tag(), 2);
    advance(0.1);
    // This tap comes 0.2 s after the first fold but only 0.1 s after the refused tap, so a refused
    // tap must not restart the pause.
    tapPaper(game);
    EXPECT_EQ(paper(game)->tag(), 3);
}

TEST_F(OrigamiTest, TheHandRestartsAfterEveryFoldAndPraiseComesAtMostOnceInThreeSeconds) {
    Origami* game = openFigure(2);
    ASSERT_NE(game, nullptr);
    eng::Sprite* tapHand = hand(game);
    EXPECT_EQ(tapHand->position(), kPaperAt);
    EXPECT_TRUE(tapHand->isVisible()) << "shown 1 s after the game opened";
    // Four of figure 2's five folds, since the last would hide the hand for good. They are a
    // little over 1.05 s apart, so only the fourth, past 3.15 s, can be praised again after a
    // praised first.
    for (int n = 0; n < 4; ++n) {
        tapPaper(game);
        frames(1);
        EXPECT_FALSE(tapHand->isVisible()) << "started again by fold " << n;
        advance(0.9);
        EXPECT_FALSE(tapHand->isVisible());
        advance(0.15);
        EXPECT_TRUE(tapHand->isVisible()) << "back 1 s after fold " << n;
        EXPECT_EQ(tapHand->position(), kPaperAt);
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
    tapNode(named("closeButton", game));
    EXPECT_FALSE(game->isTouchEnabled());
    advance(0.6);
    EXPECT_FALSE(weak);
    EXPECT_EQ(babyPlayingItem, 1);
}

}  // namespace
