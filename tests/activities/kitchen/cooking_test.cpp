// The two cooking layers on their own scene (no hub above them): releases, the hints that
// follow a tool in whatever order the tools are used, and the stages that must wait their turn.
#include <gtest/gtest.h>

#include <type_traits>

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
        layer = launchInto<T>();
        ASSERT_NE(layer, nullptr);
        advance(2.1);  // the tools are in and the touches on
    }
    eng::Vec2 at(eng::Vec2 p) const { return layer->convertToWorldSpace(p); }
    void dragIn(std::initializer_list<eng::Vec2> path, bool lift = true, int steps = 12) {
        kitchentest::DragAlong(*this, layer, path, steps, lift);
    }
    static eng::Vec2 fingerFor(eng::Vec2 centre) { return {centre.x, centre.y - 100}; }
    // Tool `i`'s home in the layer's table.
    static eng::Vec2 home(int i) {
        if constexpr (std::is_same_v<T, CakeMaking>)
            return kitchentest::kCakeToolHome[i];
        else
            return kitchentest::kRiceToolHome[i];
    }
    eng::Sprite* tool(int i) const { return named<eng::Sprite>("tool", i, layer); }
    eng::Sprite* dragCopy(int i) const { return named<eng::Sprite>("dragCopy", i, layer); }
    eng::Sprite* hand() const { return named<HintAnimation>("tapHint", layer)->tapHand(); }
    bool handOn(eng::Vec2 p) const { return hand()->isVisible() && hand()->position() == p; }

    T* layer = nullptr;
};

using CakeMakingTest = CookingTest<CakeMaking>;
using RiseMakingTest = CookingTest<RiseMaking>;

const eng::Vec2 kIntoMixingBowl = {414, 516};

TEST_F(CakeMakingTest, AToolLetGoOutsideTheBowlGoesHomeAndTheHandComesBack) {
    dragIn({home(0), {400, 1000}});
    EXPECT_EQ(layer->selected(), -1);
    EXPECT_EQ(tool(0)->opacity(), 0);
    advance(0.1);
    EXPECT_EQ(tool(0)->opacity(), 0);
    advance(0.12);
    EXPECT_EQ(tool(0)->opacity(), 255);
    EXPECT_EQ(dragCopy(0)->position(), kitchentest::kCopyParking);
    EXPECT_FALSE(handOn(home(0)));
    advance(0.3);
    EXPECT_TRUE(handOn(home(0)));
    EXPECT_EQ(named("bowlContent", 0, layer)->scale(), 0.0f);
}

TEST_F(CakeMakingTest, WhileAToolActsNoOtherStarts) {
    dragIn({home(0), fingerFor(kIntoMixingBowl)});
    advance(1.0);
    dragIn({home(2), fingerFor(kIntoMixingBowl)});
    advance(3.5);
    EXPECT_EQ(named("bowlContent", 0, layer)->scale(), 1.0f);
    EXPECT_EQ(named("bowlContent", 2, layer)->scale(), 0.0f);
    EXPECT_EQ(tool(2)->opacity(), 255);
}

// The next tool suggested after one is used may already be gone: the hand goes to one that is
// there instead.
TEST_F(CakeMakingTest, TheHintAfterAToolGoesToAToolThatCanBePicked) {
    dragIn({home(1), fingerFor(kIntoMixingBowl)});  // the egg first
    advance(4.1);
    EXPECT_TRUE(handOn(home(2)));
    dragIn({home(0), fingerFor(kIntoMixingBowl)});  // then the flour: "next" is the egg
    advance(4.3);
    EXPECT_FALSE(layer->canPick(1));
    EXPECT_TRUE(handOn(home(2)));
    EXPECT_FALSE(handOn(home(1)));
    // The milk brings the whisk, which slides in before its hint shows.
    dragIn({home(2), fingerFor(kIntoMixingBowl)});
    advance(4.3);
    EXPECT_TRUE(handOn(home(kitchentest::kWhisk)));
}

TEST_F(CakeMakingTest, AHintDueWhileAToolIsCarriedDoesNotShow) {
    dragIn({home(0), {400, 1000}});
    advance(0.3);
    // The egg keeps its panel picture while it is carried; hold it short of the bowl.
    dragIn({home(1), {189, 900}}, false);
    advance(1.0);
    EXPECT_FALSE(hand()->isVisible() && hand()->position().x < 768) << "the hand shows mid-drag";
    up(at({189, 900}));
    advance(0.6);
    EXPECT_TRUE(handOn(home(0)));
}

// A second finger on another tool while the first carries the milk takes nothing and drops
// nothing; the milk goes back only with its own finger, and can still be used to bring the whisk.
TEST_F(CakeMakingTest, ASecondFingerNeitherTakesAToolNorDropsTheCarriedOne) {
    dragIn({home(2), {600, 900}}, false);
    ASSERT_EQ(layer->selected(), 2);
    const eng::Vec2 carried = dragCopy(2)->position();
    down(at(home(0)), 1);
    EXPECT_EQ(layer->selected(), 2);
    move(at({200, 900}), 1);
    up(at({200, 900}), 1);
    advance(0.3);
    EXPECT_EQ(layer->selected(), 2);
    EXPECT_EQ(dragCopy(2)->position(), carried);
    EXPECT_EQ(tool(0)->opacity(), 255);
    up(at({600, 900}));
    advance(0.6);
    EXPECT_TRUE(layer->canPick(2));
    dragIn({home(2), fingerFor(kIntoMixingBowl)});
    advance(4.3);
    EXPECT_EQ(named("bowlContent", 2, layer)->scale(), 1.0f);
    EXPECT_EQ(tool(kitchentest::kWhisk)->position(), home(kitchentest::kWhisk));
}

TEST_F(CakeMakingTest, TheBowlsMoveOnlyWhenTheirTurnHasCome) {
    const eng::Vec2 bowl = named("mixingBowl", layer)->position();
    dragIn({bowl, fingerFor({532, 582})});
    EXPECT_EQ(named("mixingBowl", layer)->position(), bowl);
    EXPECT_EQ(named("mixingBowl", layer)->tag(), 0);
    EXPECT_FALSE(layer->draggingBowl());
}

TEST_F(RiseMakingTest, AnEmptyBowlOverThePanIsNotPoured) {
    dragIn({home(0), fingerFor({418, 687})}, false);
    EXPECT_EQ(dragCopy(0)->tag(), 0);
    EXPECT_EQ(layer->selected(), 0);
    EXPECT_TRUE(layer->isTouchEnabled());
    up(at(fingerFor({418, 687})));
    advance(0.3);
    EXPECT_EQ(dragCopy(0)->position(), kitchentest::kCopyParking);
    EXPECT_EQ(tool(0)->opacity(), 255);
    EXPECT_EQ(named("bowlRiceTool", layer)->opacity(), 0);
}

TEST_F(RiseMakingTest, AFilledBowlLetGoElsewhereComesHomeWithItsRice) {
    dragIn({home(0), fingerFor({664, 597}), {300, 1000}});
    EXPECT_EQ(dragCopy(0)->tag(), 1);
    advance(0.3);
    EXPECT_EQ(tool(0)->opacity(), 255);
    EXPECT_EQ(named("bowlRiceTool", layer)->opacity(), 255);
    // Filled once: over the container again it stays as it is, and it pours on the pan.
    advance(0.5);
    dragIn({home(0), fingerFor({664, 597}), fingerFor({418, 687})});
    EXPECT_FALSE(layer->isTouchEnabled());
    advance(4.1);
    EXPECT_EQ(tool(1)->position(), home(1));
}

TEST_F(RiseMakingTest, TheStoveButtonsAnswerOnlyInTheirTurn) {
    for (int k : {1, 0}) {
        tap(at(named("stoveButton", k, layer)->position()));
        EXPECT_EQ(named("stoveButton", k, layer)->tag(), 0) << "button " << k + 1;
        EXPECT_TRUE(layer->isTouchEnabled());
    }
    advance(1.0);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", layer)->percentage(), 0);
}

}  // namespace
