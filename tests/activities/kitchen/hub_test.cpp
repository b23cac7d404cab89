// The kitchen hub's own rules: when touches start to count, what happens to a food dropped
// short of the mouth, an eaten food, and touches while a sub-scene is open or a pause runs.
#include <gtest/gtest.h>

#include "kit/HintAnimation.h"
#include "tests/activities/kitchen/kitchen_fixture.h"

namespace {

using namespace kitchentest;

class KitchenHubTest : public KitchenTest {
  protected:
    // The cake on the plate, handed over as decoration does it (the cooking is skipped).
    void cakeOnPlate() {
        advance(3.6);
        ASSERT_NE(subScene<CakeMaking>(), nullptr);
        kitchen->ShowCake(1, 2, 3, 1);
        advance(1.1);
        ASSERT_EQ(cake()->position(), kOnPlate);
        ASSERT_EQ(kitchen->childByTag(kSubSceneTag), nullptr);
    }
    eng::Sprite* cake() const { return named<eng::Sprite>("panelItem", 0, kitchen); }
    // Drags the cake from its place so that, hanging 100 above the finger, it covers the mouth.
    void cakeToMouth() { dragIn(kitchen, {cake()->position(), fingerFor(kMouth)}); }
    int eatings() const { return played("BearEating.mp3"); }
    eng::Sprite* hand() const { return named<HintAnimation>("tapHint", kitchen)->tapHand(); }
};

TEST_F(KitchenHubTest, TouchesCountOnlyFromTwoSecondsOn) {
    // Put the cake on the plate at once: only the missing listener can refuse it.
    cake()->setPosition(kOnPlate);
    advance(1.9);
    EXPECT_FALSE(kitchen->isTouchEnabled());
    cakeToMouth();
    EXPECT_EQ(eatings(), 0);
    EXPECT_EQ(kitchen->selected(), -1);
    cake()->setPosition(kOnPlate);
    advance(0.2);
    EXPECT_TRUE(kitchen->isTouchEnabled());
    cakeToMouth();
    EXPECT_EQ(eatings(), 1);
}

TEST_F(KitchenHubTest, AFoodDroppedShortOfTheMouthGoesHomeAndTheHandFollows) {
    cakeOnPlate();
    // The finger ends on the mouth itself (coming round from the left): the cake hangs 100
    // above it, so the cake's box does not cover the mouth.
    dragIn(kitchen, {kOnPlate, {150, 260}, {150, 495}, kMouth});
    EXPECT_EQ(eatings(), 0);
    EXPECT_EQ(kitchen->selected(), -1);
    EXPECT_NE(cake()->position(), kOnPlate);
    advance(0.1);
    EXPECT_EQ(cake()->position(), kOnPlate);
    advance(0.38);
    EXPECT_FALSE(hand()->isVisible() && hand()->position() == kOnPlate);
    advance(0.05);
    EXPECT_TRUE(hand()->isVisible());
    EXPECT_EQ(hand()->position(), kOnPlate);
}

TEST_F(KitchenHubTest, AnEatenFoodIsNeverPickedAgain) {
    cakeOnPlate();
    cakeToMouth();
    EXPECT_EQ(eatings(), 1);
    advance(2.1);
    EXPECT_EQ(cake()->tag(), kEatenTag);
    ASSERT_EQ(kitchen->childByTag(kSubSceneTag), nullptr);
    ASSERT_TRUE(kitchen->isTouchEnabled());
    // Back on the plate and whole again: only its tag refuses it.
    cake()->stopAllActions();
    cake()->setScale(1);
    cake()->setPosition(kOnPlate);
    clearTrace();
    cakeToMouth();
    EXPECT_EQ(eatings(), 0);
    EXPECT_EQ(played("TapSound.mp3"), 0);
    EXPECT_EQ(cake()->position(), kOnPlate);
}

TEST_F(KitchenHubTest, TouchesWaitWhileAPauseRunsOrASubSceneIsOpen) {
    cakeOnPlate();
    // The decoration step again: 1.0 s of pause on the background, then its layer opens.
    kitchen->ShowCakeDecorationPopup();
    struct Moment {
        double after;
        const char* what;
    };
    for (const Moment& m : {Moment{0.5, "pause"}, Moment{0.7, "sub-scene open"}}) {
        advance(m.after);
        cakeToMouth();
        EXPECT_EQ(eatings(), 0) << m.what;
        EXPECT_EQ(kitchen->selected(), -1) << m.what;
        EXPECT_EQ(cake()->position(), kOnPlate) << m.what;
    }
    EXPECT_NE(subScene<CakeDecoration>(), nullptr);
}

}  // namespace
