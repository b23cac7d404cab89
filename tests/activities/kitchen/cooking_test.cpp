// The two cooking layers on their own scene (no hub above them): releases, the hints that
// follow a tool in whatever order the tools are used, and the stages that must wait their turn.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/progress_bar.h"
#include "kit/HintAnimation.h"
#include "tests/activities/kitchen/kitchen_fixture.h"

namespace {

template <class T>
class CookingTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        host.adPause = 0;
        launch();
        runScene(T::createScene());
        layer = screen<T>();
        ASSERT_NE(layer, nullptr);
        advance(2.1);  // the tools are in and the touches on
    }
    eng::Vec2 at(eng::Vec2 p) const { return layer->convertToWorldSpace(p); }
    void dragIn(std::initializer_list<eng::Vec2> path, bool lift = true, int steps = 12) {
        kitchentest::DragAlong(*this, layer, path, steps, lift);
    }
    static eng::Vec2 fingerFor(eng::Vec2 centre) { return {centre.x, centre.y - 100}; }
    eng::Sprite* hand() const { return layer->tapHintLayer()->tapHand(); }
    bool handOn(eng::Vec2 p) const { return hand()->isVisible() && hand()->position() == p; }

    T* layer = nullptr;
};

using CakeMakingTest = CookingTest<CakeMaking>;
using RiseMakingTest = CookingTest<RiseMaking>;

const eng::Vec2 kIntoMixingBowl = {414, 516};

TEST_F(CakeMakingTest, AToolLetGoOutsideTheBowlGoesHomeAndTheHandComesBack) {
    dragIn({layer->home(0), {400, 1000}});
    EXPECT_EQ(layer->selected(), -1);
    EXPECT_EQ(layer->panelTool(0)->opacity(), 0);
    advance(0.1);
    EXPECT_EQ(layer->panelTool(0)->opacity(), 0);
    advance(0.12);
    EXPECT_EQ(layer->panelTool(0)->opacity(), 255);
    EXPECT_EQ(layer->useSprite(0)->position(), CookingLayer::kUseParking);
    EXPECT_FALSE(handOn(layer->home(0)));
    advance(0.3);
    EXPECT_TRUE(handOn(layer->home(0)));
    EXPECT_EQ(layer->bowlContent(0)->scale(), 0.0f);
}

TEST_F(CakeMakingTest, WhileAToolActsNoOtherStarts) {
    dragIn({layer->home(0), fingerFor(kIntoMixingBowl)});
    advance(1.0);
    dragIn({layer->home(2), fingerFor(kIntoMixingBowl)});
    advance(3.5);
    EXPECT_EQ(layer->bowlContent(0)->scale(), 1.0f);
    EXPECT_EQ(layer->bowlContent(2)->scale(), 0.0f);
    EXPECT_EQ(layer->panelTool(2)->opacity(), 255);
}

// The next tool suggested after one is used may already be gone: the hand goes to one that is
// there instead.
TEST_F(CakeMakingTest, TheHintAfterAToolGoesToAToolThatCanBePicked) {
    dragIn({layer->home(1), fingerFor(kIntoMixingBowl)});  // the egg first
    advance(4.1);
    EXPECT_TRUE(handOn(layer->home(2)));
    dragIn({layer->home(0), fingerFor(kIntoMixingBowl)});  // then the flour: "next" is the egg
    advance(4.3);
    EXPECT_FALSE(layer->canPick(1));
    EXPECT_TRUE(handOn(layer->home(2)));
    EXPECT_FALSE(handOn(layer->home(1)));
    // The milk brings the whisk, which slides in before its hint shows.
    dragIn({layer->home(2), fingerFor(kIntoMixingBowl)});
    advance(4.3);
    EXPECT_TRUE(handOn(layer->home(CakeMaking::kWhisk)));
}

TEST_F(CakeMakingTest, AHintDueWhileAToolIsCarriedDoesNotShow) {
    dragIn({layer->home(0), {400, 1000}});
    advance(0.3);
    // The egg keeps its panel picture while it is carried; hold it short of the bowl.
    dragIn({layer->home(1), {189, 900}}, false);
    advance(1.0);
    EXPECT_FALSE(hand()->isVisible() && hand()->position().x < 768) << "the hand shows mid-drag";
    up(at({189, 900}));
    advance(0.6);
    EXPECT_TRUE(handOn(layer->home(0)));
}

// A second finger on another tool while the first carries the milk takes nothing and drops
// nothing; the milk goes back only with its own finger, and can still be used to bring the whisk.
TEST_F(CakeMakingTest, ASecondFingerNeitherTakesAToolNorDropsTheCarriedOne) {
    dragIn({layer->home(2), {600, 900}}, false);
    ASSERT_EQ(layer->selected(), 2);
    const eng::Vec2 carried = layer->useSprite(2)->position();
    down(at(layer->home(0)), 1);
    EXPECT_EQ(layer->selected(), 2);
    move(at({200, 900}), 1);
    up(at({200, 900}), 1);
    advance(0.3);
    EXPECT_EQ(layer->selected(), 2);
    EXPECT_EQ(layer->useSprite(2)->position(), carried);
    EXPECT_EQ(layer->panelTool(0)->opacity(), 255);
    up(at({600, 900}));
    advance(0.6);
    EXPECT_TRUE(layer->canPick(2));
    dragIn({layer->home(2), fingerFor(kIntoMixingBowl)});
    advance(4.3);
    EXPECT_EQ(layer->bowlContent(2)->scale(), 1.0f);
    EXPECT_EQ(layer->panelTool(CakeMaking::kWhisk)->position(), layer->home(CakeMaking::kWhisk));
}

TEST_F(CakeMakingTest, TheBowlsMoveOnlyWhenTheirTurnHasCome) {
    const eng::Vec2 bowl = layer->mixing()->position();
    dragIn({bowl, fingerFor({532, 582})});
    EXPECT_EQ(layer->mixing()->position(), bowl);
    EXPECT_EQ(layer->mixing()->tag(), 0);
    EXPECT_FALSE(layer->draggingBowl());
}

TEST_F(RiseMakingTest, AnEmptyBowlOverThePanIsNotPoured) {
    dragIn({layer->home(0), fingerFor({418, 687})}, false);
    EXPECT_EQ(layer->useSprite(0)->tag(), 0);
    EXPECT_EQ(layer->selected(), 0);
    EXPECT_TRUE(layer->isTouchEnabled());
    up(at(fingerFor({418, 687})));
    advance(0.3);
    EXPECT_EQ(layer->useSprite(0)->position(), CookingLayer::kUseParking);
    EXPECT_EQ(layer->panelTool(0)->opacity(), 255);
    EXPECT_EQ(layer->bowlRicePanel()->opacity(), 0);
}

TEST_F(RiseMakingTest, AFilledBowlLetGoElsewhereComesHomeWithItsRice) {
    dragIn({layer->home(0), fingerFor({664, 597}), {300, 1000}});
    EXPECT_EQ(layer->useSprite(0)->tag(), 1);
    advance(0.3);
    EXPECT_EQ(layer->panelTool(0)->opacity(), 255);
    EXPECT_EQ(layer->bowlRicePanel()->opacity(), 255);
    // Filled once: over the container again it stays as it is, and it pours on the pan.
    advance(0.5);
    dragIn({layer->home(0), fingerFor({664, 597}), fingerFor({418, 687})});
    EXPECT_FALSE(layer->isTouchEnabled());
    advance(4.1);
    EXPECT_EQ(layer->panelTool(1)->position(), layer->home(1));
}

TEST_F(RiseMakingTest, TheStoveButtonsAnswerOnlyInTheirTurn) {
    for (int k : {1, 0}) {
        tap(at(layer->stoveButton(k)->position()));
        EXPECT_EQ(layer->stoveButton(k)->tag(), 0) << "button " << k + 1;
        EXPECT_TRUE(layer->isTouchEnabled());
    }
    advance(1.0);
    EXPECT_FLOAT_EQ(layer->progress()->percentage(), 0);
}

}  // namespace
