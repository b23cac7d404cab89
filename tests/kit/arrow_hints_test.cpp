/*
 * Checks a set of arrow hints that share one layer: creating them, showing one by index, and
 * hiding them together. The fixture runs a layer and adds a separate tap hint, which the set
 * touches only when it is named in the options passed to create. Sprites are hidden by moving them
 * to far-off parking positions, so the tests compare positions after letting the actions run.
 */
#include "kit/ArrowHints.h"

#include "engine/sprite.h"
#include "kit/HintAnimation.h"
#include "tests/kit/kit_fixture.h"

namespace brimwell::test {
namespace {

class ArrowHintsTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        layer = runActivityLayer();
        tapHint = HintAnimation::create();
        ASSERT_NE(tapHint, nullptr);
        layer->addChild(tapHint, 80);
    }
    // Every hint shown at once: the tap hand, and an arrow and a ring on each layer.
    void showEverything(const ArrowHints& hints) {
        tapHint->ShowTapHintHand({100, 100}, 0, 0);
        for (int i = 0; i < ArrowHints::kCount; ++i) {
            hints.Show(i, {10.0f * static_cast<float>(i), 300});
            hints[i]->RoundHint({200, 200}, 0);
        }
        // A short step lets the zero-delay actions run, so the sprites are in place before a test
        // hides them.
        advance(0.1);
    }
    eng::Layer* layer = nullptr;
    HintAnimation* tapHint = nullptr;
};

TEST_F(ArrowHintsTest, TwentyLayersUnderTheSceneEachShownOnItsOwn) {
    ArrowHints hints;
    // Indexing before create gives null, as do the indexes -1 and 20 checked below.
    EXPECT_EQ(hints[0], nullptr);
    ASSERT_TRUE(hints.create(layer, 20));
    // The 20 hints plus the tap hint added in SetUp.
    EXPECT_EQ(layer->children().size(), 21u);
    for (int i = 0; i < 20; ++i) {
        ASSERT_NE(hints[i], nullptr) << i;
        EXPECT_EQ(hints[i]->parent(), layer) << i;
        EXPECT_EQ(hints[i]->localZOrder(), 20) << i;
    }
    EXPECT_EQ(hints[-1], nullptr);
    EXPECT_EQ(hints[20], nullptr);
    hints.Show(20, {1, 1});  // beyond the layers: nothing to show, nothing broken

    hints.Show(3, {300, 400});
    // Half a second is the far end of the bounce: 400 - 15 = 385. The neighbour checked below
    // stays parked.
    advance(0.5);
    EXPECT_NEAR(hints[3]->arrow()->positionY(), 385, 0.01);  // bounced down by 15
    EXPECT_EQ(hints[2]->arrow()->position(), (eng::Vec2{10000, 10000}));
}

TEST_F(ArrowHintsTest, HideAllTakesWhatTheSceneNames) {
    struct Case {
        const char* name;
        bool withTapHint;
        bool rings;
    };
    for (const Case c : {Case{"arrows", false, false}, Case{"and the tap hand", true, false},
                         Case{"and the rings", false, true}}) {
        ArrowHints hints;
        ASSERT_TRUE(hints.create(layer, 20,
                                 {.tapHint = c.withTapHint ? tapHint : nullptr, .rings = c.rings}));
        showEverything(hints);
        hints.HideAllArrowHint();
        advance(0.1);
        for (int i = 0; i < ArrowHints::kCount; ++i) {
            EXPECT_EQ(hints[i]->arrow()->position(), (eng::Vec2{10000, 10000})) << c.name << i;
            // Comparing the outcome with the flag tests both ways: the ring must be parked when
            // rings is set and must not be when it is clear. Its parking y is 100000, not the
            // arrow's 10000.
            EXPECT_EQ(hints[i]->ring()->position() == (eng::Vec2{10000, 100000}), c.rings)
                << c.name << i;
        }
        EXPECT_EQ(tapHint->tapHand()->position() == (eng::Vec2{10000, 10000}), c.withTapHint)
            << c.name;
        // Two of the three cases leave the tap hand shown, so it is hidden here before the next
        // pass.
        tapHint->HideHint();
    }
}

}  // namespace
}  // namespace brimwell::test
