/*
 * Checks the hint layer that points a player at a spot with an arrow, a pulsing ring or a tapping
 * hand. Each Show call places a sprite and starts its actions, often after a delay, and each Hide
 * call stops and parks its own sprites far off the screen. Visibility, opacity, anchor and
 * position are separate state, and some of it outlasts a later Show or Hide. The tests advance the
 * clock and sample that state between steps.
 */
#include "kit/HintAnimation.h"

#include "engine/sprite.h"
#include "tests/kit/kit_fixture.h"

namespace brimwell::test {
namespace {

class HintAnimationTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        eng::Layer* layer = runActivityLayer();
        hint = HintAnimation::create();
        ASSERT_NE(hint, nullptr);
        layer->addChild(hint, 80);
    }
    HintAnimation* hint = nullptr;
};

TEST_F(HintAnimationTest, StartsParkedAndHidden) {
    EXPECT_FALSE(hint->tapHand()->isVisible());
    EXPECT_EQ(hint->tapHand()->anchorPoint(), (eng::Vec2{0, 1}));
    EXPECT_EQ(hint->tapHand()->texture(), hint->handSprite()->texture());
    EXPECT_EQ(hint->handSprite()->opacity(), 0);
    EXPECT_EQ(hint->ring()->opacity(), 0);
    EXPECT_EQ(hint->arrow()->position(), (eng::Vec2{10000, 10000}));
    EXPECT_EQ(hint->arrow()->localZOrder(), 20);
    EXPECT_EQ(hint->arrow()->anchorPoint(), (eng::Vec2{0.5f, 0.5f}));
}

TEST_F(HintAnimationTest, ArrowDirectionNineStandsStillAtThePoint) {
    // The third argument is the delay and the last the direction. Until the delay ends the arrow
    // stays parked.
    hint->ShowArrowHint({300, 400}, 0, 0.5f, 9);
    advance(0.4);
    EXPECT_EQ(hint->arrow()->position(), (eng::Vec2{10000, 10000}));  // delay still running
    // Samples at 0.75, 1.1, 1.45 and 1.8 s, spread unevenly over the one-second bounce of the
    // other directions, so movement would be caught.
    for (int i = 0; i < 4; ++i) {
        advance(0.35);
        EXPECT_EQ(hint->arrow()->position(), (eng::Vec2{300, 400}));
    }
}

TEST_F(HintAnimationTest, ArrowBouncesTowardsItsDirection) {
    // The index is the direction: down, up, right, left, then the four diagonals, each 15 points
    // along its axes.
    const eng::Vec2 offsets[] = {{0, -15},   {0, 15},  {15, 0},   {-15, 0},
                                 {-15, -15}, {15, 15}, {15, -15}, {-15, 15}};
    for (int direction = 0; direction < 8; ++direction) {
        hint->ShowArrowHint({300, 400}, 0, 0, direction);
        // Half a second out and half a second back. The next pass starts a new direction without
        // hiding the arrow first, so a Show call must replace the running bounce.
        advance(0.5);
        const eng::Vec2 at = hint->arrow()->position();
        EXPECT_NEAR(at.x, 300 + offsets[direction].x, 0.01) << direction;
        EXPECT_NEAR(at.y, 400 + offsets[direction].y, 0.01) << direction;
        advance(0.5);
        EXPECT_EQ(hint->arrow()->position(), (eng::Vec2{300, 400})) << direction;
    }
}

TEST_F(HintAnimationTest, TapArrowAnchorStaysUntilHideHint) {
    hint->ShowTapHintArrow({200, 500}, 30, 0);
    advance(0.1);
    EXPECT_TRUE(hint->arrow()->isVisible());
    // The tap arrow is anchored at its top middle instead of its centre.
    EXPECT_EQ(hint->arrow()->anchorPoint(), (eng::Vec2{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(hint->arrow()->rotation(), 30);

    hint->ShowArrowHint({300, 400}, 0, 0, 0);
    advance(0.2);
    // Neither ShowArrowHint nor HideArrowHint restores the anchor, so the arrow is placed by its
    // top until HideHint resets it.
    EXPECT_EQ(hint->arrow()->anchorPoint(), (eng::Vec2{0.5f, 1.0f}));
    hint->HideArrowHint();
    EXPECT_EQ(hint->arrow()->anchorPoint(), (eng::Vec2{0.5f, 1.0f}));
    EXPECT_EQ(hint->arrow()->position(), (eng::Vec2{10000, 10000}));

    hint->HideHint();
    EXPECT_EQ(hint->arrow()->anchorPoint(), (eng::Vec2{0.5f, 0.5f}));
}

TEST_F(HintAnimationTest, ArrowHintDuringTapArrowDelayStaysHidden) {
    hint->ShowTapHintArrow({200, 500}, 0, 1.0f);
    advance(0.5);
    hint->ShowArrowHint({300, 400}, 0, 0, 1);
    // 2 s in all is well past the tap arrow's 1 s delay. The arrow would be visible by now if its
    // pending reveal had survived, and ShowArrowHint does not make it visible itself.
    advance(1.5);
    EXPECT_FALSE(hint->arrow()->isVisible());
}

TEST_F(HintAnimationTest, TapHandWaitsHiddenAtItsNewPlace) {
    hint->ShowTapHintHand({380, 443}, 15, 0.5f);
    advance(0.3);
    // The hand is moved at once but stays invisible during the 0.5 s delay, so its position alone
    // does not tell whether it is shown.
    EXPECT_FALSE(hint->tapHand()->isVisible());
    EXPECT_EQ(hint->tapHand()->position(), (eng::Vec2{380, 443}));
    advance(0.25);
    EXPECT_TRUE(hint->tapHand()->isVisible());
    // 0.3 + 0.25 + 0.3 = 0.85 s, when the hand has shrunk to 0.8. At 1.3 s it is back at full
    // size.
    advance(0.3);  // pressed down
    EXPECT_NEAR(hint->tapHand()->scale(), 0.8f, 1e-4);
    advance(0.45);  // back up, waiting for the next press
    EXPECT_NEAR(hint->tapHand()->scale(), 1.0f, 1e-4);
}

TEST_F(HintAnimationTest, RingPulsesUnseenUntilItsDelayEnds) {
    hint->RoundHint({100, 200}, 1.0f);
    EXPECT_EQ(hint->ring()->localZOrder(), 100000);
    EXPECT_EQ(hint->ring()->position(), (eng::Vec2{100, 200}));
    advance(0.5);
    // The delay holds back only the opacity. The scale pulse starts at once, so the ring may
    // appear in the middle of a pulse.
    EXPECT_EQ(hint->ring()->opacity(), 0);
    EXPECT_LT(hint->ring()->scale(), 1.0f);  // already pulsing
    advance(0.6);
    EXPECT_EQ(hint->ring()->opacity(), 255);
}

TEST_F(HintAnimationTest, EachHideTouchesOnlyItsSprites) {
    hint->ShowTapHintHand({380, 443}, 0, 0);
    hint->RoundHint({100, 200}, 0);
    hint->ShowArrowHint({300, 400}, 0, 0, 9);
    advance(0.1);

    // The hand and the ring must keep their places, and the hand its running action, when only the
    // arrow is hidden.
    hint->HideArrowHint();
    EXPECT_EQ(hint->tapHand()->position(), (eng::Vec2{380, 443}));
    EXPECT_TRUE(hint->tapHand()->hasRunningAction());
    EXPECT_EQ(hint->ring()->position(), (eng::Vec2{100, 200}));

    hint->HideRoundHint();
    EXPECT_EQ(hint->ring()->position(), (eng::Vec2{10000, 100000}));
    EXPECT_EQ(hint->ring()->opacity(), 0);
    EXPECT_TRUE(hint->tapHand()->hasRunningAction());

    // HideHint also stops the hand. The two hand sprites are parked at different heights, 10000
    // for the tap hand and 100000 for the other.
    hint->HideHint();
    EXPECT_FALSE(hint->tapHand()->hasRunningAction());
    EXPECT_EQ(hint->tapHand()->position(), (eng::Vec2{10000, 10000}));
    EXPECT_EQ(hint->handSprite()->position(), (eng::Vec2{10000, 100000}));
}

TEST_F(HintAnimationTest, StandAloneSceneHoldsOneHintLayer) {
    eng::Scene* scene = HintAnimation::createScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->children().size(), 1u);
    EXPECT_EQ(scene->children()[0]->className(), "HintAnimation");
}

}  // namespace
}  // namespace brimwell::test
