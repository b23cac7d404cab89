// The pizza layer as the table opens it after the fruit: the sauce counted in move events with
// the half-way drop, the toppings in their order, and the hand-over of the pizza to the table.
#include <gtest/gtest.h>

#include "engine/random.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "tests/activities/eating/eating_fixture.h"

namespace {

using eatingtest::EatingTest;
using eatingtest::kSpoonAt;
using Pizza = EatingView_PizzaView;

class PizzaViewTest : public EatingTest {
  protected:
    // Opens the pizza layer through the table's own path (the fruit's follow-up) without the
    // jigsaw and the fruit before it.
    void SetUp() override {
        EatingTest::SetUp();
        QuietTable();
        table()->ShowThinkingItem(EatingView::kPizza, 0);
        ASSERT_TRUE(advanceUntil([] { return ready(pizza()); }, 5.0));
        clearTrace();
    }
    eng::Vec2 handAt() const { return pizza()->tapHintLayer()->tapHand()->position(); }
    // Spreads the sauce to the end: the half-way drop, then the rest.
    void SpreadAllSauce() {
        ASSERT_EQ(RubSauce(400), 120);
        ASSERT_EQ(RubSauce(400), 121);
    }
};

TEST_F(PizzaViewTest, TheSpoonSlidesInAndTheHandPointsAtIt) {
    EXPECT_TRUE(near(pizza()->item(Pizza::kSpoon)->position(), kSpoonAt));
    EXPECT_TRUE(near(handAt(), {kSpoonAt.x - 20, kSpoonAt.y}));
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(named("thumb", c, pizza())->opacity(), 150);
        EXPECT_FALSE(named("topping", c, pizza())->isVisible());
    }
}

TEST_F(PizzaViewTest, SauceCountsMoveEventsAndTheSpoonDropsBackOnceHalfWay) {
    // Holding the spoon still spreads nothing.
    downAt(kSpoonAt);
    ASSERT_TRUE(pizza()->dragging());
    advance(1.0);
    EXPECT_EQ(pizza()->sauce()->opacity(), 0);

    for (int i = 0; i < 119; ++i)
        moveTo({kSpoonAt.x + (i % 2 ? 4.f : -4.f), kSpoonAt.y});
    EXPECT_EQ(pizza()->sauce()->opacity(), 119);
    EXPECT_TRUE(pizza()->dragging());
    moveTo(kSpoonAt);
    EXPECT_EQ(pizza()->sauce()->opacity(), 120);
    EXPECT_EQ(pizza()->sauce()->name(), "Sauce");
    EXPECT_FALSE(pizza()->dragging());
    EXPECT_TRUE(pizza()->item(Pizza::kSpoon)->isVisible());
    EXPECT_EQ(pizza()->item(Pizza::kSpoon)->tag(), 0);
    EXPECT_TRUE(near(handAt(), kSpoonAt));
    // The same finger goes on moving: nothing more is spread.
    moveTo({kSpoonAt.x + 4, kSpoonAt.y});
    EXPECT_EQ(pizza()->sauce()->opacity(), 120);
    upAt(kSpoonAt);

    // Picked up again it needs 121 more; the name keeps the drop from coming twice.
    EXPECT_EQ(RubSauce(400), 121);
    EXPECT_EQ(pizza()->sauce()->opacity(), 255);
    EXPECT_EQ(count(logLines(), "Done"), 1);
    EXPECT_FALSE(pizza()->item(Pizza::kSpoon)->isVisible()) << "the spoon is used up";
    EXPECT_EQ(pizza()->dragCopy(), nullptr);
    // The rubbing sound starts at most once every 2 s: 1 s still, then 2 s + 2 s of rubbing.
    EXPECT_LE(played("shampoo rub.mp3"), 3);
    EXPECT_GE(played("shampoo rub.mp3"), 2);
    EXPECT_EQ(played("PARTICLE.mp3"), 2);

    // Thumb 1 is offered 1 s later, fully after 1.5 s; the lock ends at 2 s.
    const double done = now();
    ASSERT_TRUE(advanceUntil([] { return named("thumb", 0, pizza())->opacity() == 255; }, 2.0));
    EXPECT_NEAR(now() - done, 1.5, 0.05);
    EXPECT_TRUE(pizza()->isGuarded());
    EXPECT_TRUE(near(handAt(), {153 - 20, 160}));
}

TEST_F(PizzaViewTest, ToppingsGoOnOnlyInTheirOrder) {
    SpreadAllSauce();
    ASSERT_TRUE(advanceUntil([] { return ready(pizza()); }, 3.0));
    // Thumb 2 is not offered yet.
    tapNode(named("thumb", 1, pizza()));
    EXPECT_FALSE(named("topping", 1, pizza())->isVisible());
    EXPECT_EQ(played("TapSound.mp3"), 2) << "the two spoon pick-ups only";

    TapTopping(0);
    EXPECT_TRUE(named("topping", 0, pizza())->isVisible());
    EXPECT_TRUE(pizza()->isGuarded());
    // The topping drops 200 points onto the pizza in 0.5 s.
    EXPECT_TRUE(near(named("topping", 0, pizza())->position(), {369, 903}));
    advance(0.75);
    EXPECT_TRUE(near(named("topping", 0, pizza())->position(), {369, 703}));
    EXPECT_EQ(named("thumb", 0, pizza())->opacity(), 150);
    EXPECT_EQ(named("thumb", 1, pizza())->opacity(), 255);
    // A used thumb takes no more taps.
    tapNode(named("thumb", 0, pizza()));
    EXPECT_FALSE(pizza()->isGuarded());
    EXPECT_EQ(played("TapSound.mp3"), 3);

    TapTopping(1);
    TapTopping(2);
    EXPECT_FALSE(named("topping", 3, pizza())->isVisible());
    TapTopping(3);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(named("topping", c, pizza())->isVisible()) << c;
}

TEST_F(PizzaViewTest, TheFourthToppingClosesTheLayerAndTheTableServesThePizza) {
    SpreadAllSauce();
    for (int c = 0; c < 4; ++c)
        TapTopping(c);
    const double last = now();
    ASSERT_TRUE(advanceUntil([] { return pizza() == nullptr; }, 2.0));
    EXPECT_NEAR(now() - last, 1.5, 0.05);
    EXPECT_TRUE(near(table()->item(EatingView::kPizza)->position(), {401, 292}));
    EXPECT_TRUE(table()->isGuarded()) << "the pizza's arrival lock";
    ASSERT_TRUE(WaitForFood(EatingView::kPizza, 1.5));
    Feed(EatingView::kPizza);
    ASSERT_TRUE(advanceUntil([] { return thought() == "Eating_Thinking_donet.png"; }, 2.0));
}

TEST_F(PizzaViewTest, TheFourthToppingsPraiseIsHeardAsTheLayerCloses) {
    SpreadAllSauce();
    for (int c = 0; c + 1 < 4; ++c)
        TapTopping(c);
    // Past the praise's 3 s throttle, with a draw that speaks.
    advance(3.1);
    uint32_t seed = 1;
    for (;; ++seed) {
        eng::seedSharedRandom(seed);
        if (AppriciationSoundFile(eng::randomInt(1, 15))) break;
    }
    eng::seedSharedRandom(seed);
    TapTopping(3);
    const double tapped = now();
    ASSERT_TRUE(advanceUntil([] { return pizza() == nullptr; }, 2.0));
    int praise = 0;
    for (int draw = 1; AppriciationSoundFile(draw); ++draw)
        praise += playedBetween(AppriciationSoundFile(draw), tapped, now());
    EXPECT_EQ(praise, 1);
}

TEST_F(PizzaViewTest, ACancelledDragPutsTheSpoonBackAsALiftWould) {
    downAt(kSpoonAt);
    moveTo({400, 600});
    cancelAt({400, 600});
    EXPECT_FALSE(pizza()->dragging());
    EXPECT_EQ(pizza()->dragCopy(), nullptr);
    EXPECT_TRUE(pizza()->item(Pizza::kSpoon)->isVisible());
    EXPECT_EQ(pizza()->sauce()->opacity(), 1);

    downAt({300, 700}, 1);
    moveTo({310, 700}, 1);
    EXPECT_EQ(pizza()->sauce()->opacity(), 1);
    upAt({310, 700}, 1);
}

TEST_F(PizzaViewTest, ASecondFingerNeitherMovesNorDropsTheSpoon) {
    downAt(kSpoonAt);
    moveTo({400, 600});
    downAt({300, 700}, 1);
    moveTo({310, 700}, 1);
    upAt({310, 700}, 1);
    ASSERT_TRUE(pizza()->dragging());
    EXPECT_TRUE(near(pizza()->dragCopy()->position(), {400, 600}));
    EXPECT_EQ(pizza()->sauce()->opacity(), 1);
    moveTo({400, 610});
    EXPECT_EQ(pizza()->sauce()->opacity(), 2);
    upAt({400, 610});
}

}  // namespace
