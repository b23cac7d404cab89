// The dish jigsaw as the table opens it: pieces go only into their own gaps, each placement
// locks the layer for 1 s, and the finished plate closes the layer and goes to the table.
#include <gtest/gtest.h>

#include "kit/HintAnimation.h"
#include "tests/activities/eating/eating_fixture.h"

namespace {

using eatingtest::EatingTest;
using eatingtest::kGap;
using eatingtest::kTray;

class DishJigsawTest : public EatingTest {
  protected:
    void SetUp() override {
        EatingTest::SetUp();
        ASSERT_TRUE(advanceUntil([] { return ready(jigsaw()); }, 12.0));
        clearTrace();
    }
    eng::Vec2 handAt() const { return jigsaw()->tapHintLayer()->tapHand()->position(); }
    bool handParked() const {
        return handAt() == (eng::Vec2{10000, 10000}) ||
               !jigsaw()->tapHintLayer()->tapHand()->isVisible();
    }
    void Place(int piece) {
        ASSERT_TRUE(advanceUntil([] { return ready(jigsaw()); }, 2.0)) << "piece " << piece;
        downAt(kTray[piece]);
        moveAlong(kTray[piece], kGap[piece], 8);
        upAt(kGap[piece]);
    }
};

TEST_F(DishJigsawTest, TheHandShowsTheFirstPieceAndThePieceCarriesItsPlacedPicture) {
    EXPECT_TRUE(near(handAt(), kTray[0]));
    EXPECT_TRUE(jigsaw()->tapHintLayer()->tapHand()->isVisible());
    downAt(kTray[2]);
    ASSERT_TRUE(jigsaw()->dragging());
    EXPECT_EQ(pictureOf(jigsaw()->dragCopy()), "Eating_PJS_Use3.png");
    EXPECT_EQ(jigsaw()->dragCopy()->tag(), 2);
    EXPECT_FALSE(jigsaw()->item(2)->isVisible());
    EXPECT_TRUE(handParked());
}

TEST_F(DishJigsawTest, APieceDroppedOverAnotherGapGoesBackToTheTray) {
    downAt(kTray[0]);
    moveAlong(kTray[0], kGap[2], 8);
    EXPECT_TRUE(jigsaw()->dragging()) << "not placed over piece 3's gap";
    upAt(kGap[2]);
    EXPECT_FALSE(named("placedPiece", 0, jigsaw())->isVisible());
    EXPECT_FALSE(named("placedPiece", 2, jigsaw())->isVisible());
    EXPECT_TRUE(jigsaw()->item(0)->isVisible());
    EXPECT_EQ(jigsaw()->item(0)->tag(), 0);
    EXPECT_EQ(jigsaw()->dragCopy(), nullptr);
    // The hand points at the piece that was let go.
    EXPECT_TRUE(near(handAt(), kTray[0]));
}

TEST_F(DishJigsawTest, EachPlacementLocksTheLayerForASecondAndHidesTheHand) {
    Place(1);
    EXPECT_TRUE(named("placedPiece", 1, jigsaw())->isVisible());
    EXPECT_FALSE(jigsaw()->item(1)->isVisible()) << "the tray piece stays hidden";
    EXPECT_FALSE(jigsaw()->dragging());
    EXPECT_TRUE(handParked());
    EXPECT_EQ(played("PARTICLE.mp3"), 1);

    advance(0.9);
    downAt(kTray[4]);
    EXPECT_FALSE(jigsaw()->dragging()) << "within the lock";
    upAt(kTray[4]);
    advance(0.15);
    downAt(kTray[4]);
    EXPECT_TRUE(jigsaw()->dragging());
    upAt(kTray[4]);
    // A placed piece's tray spot is empty for good.
    downAt(kTray[1]);
    EXPECT_FALSE(jigsaw()->dragging());
    upAt(kTray[1]);
}

TEST_F(DishJigsawTest, WhileTheJigsawIsOpenTheTableGetsNoTouch) {
    // The layer swallows every touch, even the ones its lock refuses.
    Place(0);
    clearTrace();
    downAt({300, 300});
    upAt({300, 300});
    EXPECT_EQ(count(logLines(), "Vec2(300,300)"), 0) << "neither layer's end handler ran";
    advance(1.1);
    downAt({300, 300});
    upAt({300, 300});
    EXPECT_EQ(count(logLines(), "Vec2(300,300)"), 1) << "the jigsaw's own, once";
}

TEST_F(DishJigsawTest, ACancelledDragPutsThePieceBackAsALiftWould) {
    downAt(kTray[5]);
    moveTo({400, 400});
    cancelAt({400, 400});
    EXPECT_FALSE(jigsaw()->dragging());
    EXPECT_EQ(jigsaw()->dragCopy(), nullptr);
    EXPECT_TRUE(jigsaw()->item(5)->isVisible());

    downAt({500, 500}, 1);
    moveTo({420, 420}, 1);
    EXPECT_FALSE(jigsaw()->dragging());
    upAt({420, 420}, 1);
}

TEST_F(DishJigsawTest, ASecondFingerLeavesTheCarriedPieceToTheFirst) {
    downAt(kTray[0]);
    moveTo({400, 400});
    downAt(kTray[1], 1);
    upAt(kTray[1], 1);
    ASSERT_TRUE(jigsaw()->dragging());
    EXPECT_EQ(jigsaw()->dragCopy()->tag(), 0);
    EXPECT_TRUE(jigsaw()->item(1)->isVisible());
    moveAlong({400, 400}, kGap[0], 8);
    upAt(kGap[0]);
    EXPECT_TRUE(named("placedPiece", 0, jigsaw())->isVisible());
}

TEST_F(DishJigsawTest, TheSixthPieceFinishesThePlateAndTheTableThinksOfFruit) {
    for (int piece : {5, 3, 1, 0, 4})
        Place(piece);
    EXPECT_NE(jigsaw(), nullptr);
    Place(2);
    const double done = now();
    // Pieces and gaps fade out as the whole plate fades in.
    advance(0.85);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(named("placedPiece", i, jigsaw())->opacity(), 0) << i;
        EXPECT_EQ(named("shadow", i, jigsaw())->opacity(), 0) << i;
    }
    bool fullPlate = false;
    for (eng::Node* n : jigsaw()->children())
        if (pictureOf(dynamic_cast<eng::Sprite*>(n)) == "Eating_PJS_full.png")
            fullPlate = n->opacity() == 255;
    EXPECT_TRUE(fullPlate);
    EXPECT_FALSE(table()->plate()->isVisible());

    // Closed 1.6 s + 0.5 s after the last piece; the table's plate shows with its burst.
    ASSERT_TRUE(advanceUntil([] { return jigsaw() == nullptr; }, 2.0));
    EXPECT_NEAR(now() - done, 2.1, 0.05);
    EXPECT_GE(played("pop_up_close.mp3"), 1);
    EXPECT_TRUE(table()->plate()->isVisible());
    EXPECT_EQ(thought(), "Eating_Thinking_fruit.png");
    // The fruit arrives 1 s + 3 s after the report.
    const double reported = now();
    ASSERT_TRUE(WaitForFood(EatingView::kFruit, 6.0));
    EXPECT_NEAR(now() - reported, 4.0 + 1.0, 0.05) << "arrival plus its lock";
    EXPECT_TRUE(near(table()->item(EatingView::kFruit)->position(), {407, 298}));
}

}  // namespace
