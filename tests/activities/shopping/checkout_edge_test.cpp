// The checkout's edge cases: things let go before the scanner, the scan on the move, the way
// into the bag, the aisle out of reach; the counter out of reach while shopping, on a screen
// wide enough to show it beside the last page; and the white cover over the whole screen of a
// tall phone and a tablet while the view moves to the counter.
#include <gtest/gtest.h>

#include "engine/render/frame.h"
#include "kit/HintAnimation.h"
#include "tests/activities/shopping/shopping_fixture.h"

namespace {

using namespace shoppingtest;

class CheckoutTest : public ShoppingTest {
  protected:
    void SetUp() override {
        ShoppingTest::SetUp();
        BuyEverything();
        ASSERT_TRUE(WaitForCheckout());
        clearTrace();
    }
};

TEST_F(CheckoutTest, AThingLetGoBeforeTheScannerReturnsToTheCounter) {
    eng::Sprite* thing = billItem(0);
    const eng::Vec2 counterPlace = thing->position();
    // The hand points at the first thing.
    EXPECT_EQ(tapHand(), counterPlace);
    downAt(contentCentre(thing));
    ASSERT_TRUE(shop->scanning());
    EXPECT_FALSE(thing->isVisible());
    EXPECT_EQ(shop->arrowHint(0)->ring()->position(), (eng::Vec2{616, 631}));
    moveTo({400, 800});
    upAt({400, 800});
    EXPECT_FALSE(shop->scanning());
    EXPECT_TRUE(thing->isVisible());
    EXPECT_EQ(thing->position(), counterPlace);
    EXPECT_EQ(shop->dragCopy(), nullptr);
    EXPECT_EQ(shop->arrowHint(0)->ring()->position(), HintAnimation::kRingParking);
    advance(2.5);
    EXPECT_EQ(played("Scanner.mp3"), 0);
    EXPECT_FALSE(shop->isGuarded());
}

TEST_F(CheckoutTest, TheScanFiresOnTheMoveAndTheThingHopsIntoTheBag) {
    downAt(contentCentre(billItem(3)));
    moveTo({500, 500});
    ASSERT_TRUE(shop->scanning());
    moveTo(kScanFinger);
    // Scanned before the finger is lifted.
    EXPECT_FALSE(shop->scanning());
    EXPECT_FALSE(billItem(3)->isVisible());
    EXPECT_TRUE(shop->isGuarded());
    eng::Sprite* copy = shop->dragCopy();
    ASSERT_NE(copy, nullptr);
    upAt(kScanFinger);
    EXPECT_FALSE(billItem(3)->isVisible()) << "lifting the finger changes nothing now";

    advance(0.5);
    EXPECT_EQ(copy->position(), eng::Vec2(616, 611));
    // The blink is drawn over the thing resting on the scanner.
    advance(0.05);
    const eng::Sprite* scanner = sprite("scannerLight");
    ASSERT_TRUE(scanner->isVisible());
    EXPECT_GT(drawIndex(scanner), drawIndex(copy));
    advance(0.95);
    EXPECT_EQ(played("Scanner.mp3"), 1);
    advance(0.6);
    EXPECT_EQ(copy->position(), (eng::Vec2{43, 503}));
    EXPECT_FLOAT_EQ(copy->scale(), 0.f);
    EXPECT_EQ(copy->parent(), shop) << "the copy stays, unseen";
    EXPECT_FALSE(shop->isGuarded()) << "the 2.1 s lock is over";
    EXPECT_FALSE(scanner->isVisible());
    EXPECT_GE(played("PARTICLE.mp3"), 1);
    EXPECT_EQ(billItem(0)->isVisible(), true);
}

TEST_F(CheckoutTest, TheAisleAndThePageButtonsAreOutOfReach) {
    // Where the next button and the list's clothes stood on the last page.
    tapAt({698, 1099});
    downAt({318, 951});
    moveTo(kCartFinger);
    upAt(kCartFinger);
    EXPECT_EQ(shop->currentPage(), 8);
    EXPECT_FALSE(shop->dragging());
    EXPECT_FALSE(shop->isGuarded());
    EXPECT_EQ(played("TapSound.mp3"), 0);
    EXPECT_EQ(played("wrong put 2.mp3"), 0);
}

// A 4:3 tablet shows 1733 points across: on the last page the counter's things stand on
// screen, right of the clothes, but they cannot be scanned before the shopping is done.
class WideShoppingTest : public ShoppingTest {
  protected:
    eng::Size frameSize() const override { return {2048, 1536}; }
};

TEST_F(WideShoppingTest, TheCounterCannotBeUsedWhileShopping) {
    ASSERT_GT(WidthAdjust, 400.f);
    Buy(kFirstDrink);
    GoToPage(8);
    const eng::Vec2 thing = contentCentre(billItem(0));
    ASSERT_GT(thing.x, 768.f);
    ASSERT_LT(thing.x, 768.f + 2 * WidthAdjust) << "on screen";
    downAt(thing);
    moveTo(kScanFinger);
    upAt(kScanFinger);
    EXPECT_FALSE(shop->scanning());
    EXPECT_TRUE(billItem(0)->isVisible());
    EXPECT_FALSE(shop->isGuarded());
    EXPECT_EQ(played("TapSound.mp3"), 6) << "the drink and five page turns only";

    // The shopping goes on as usual.
    Buy(kShirt);
    EXPECT_EQ(boughtCount(), 2);
}

// While the white cover is fully opaque the view jumps along the aisle to the counter: the
// cover must hide it on every screen, the strips a tall phone shows above and below the
// content and a tablet's right of it included.
class CoverShoppingTest : public ShoppingTest, public ::testing::WithParamInterface<eng::Size> {
  protected:
    eng::Size frameSize() const override { return GetParam(); }
};

TEST_P(CoverShoppingTest, TheCoverHidesTheWholeScreenWhileTheViewMoves) {
    BuyEverything();
    const auto covered = [this] {
        const std::vector<eng::Sprite*> covers = spritesShowing("SV_Transparent.png");
        return !covers.empty() && covers.front()->opacity() == 255;
    };
    ASSERT_TRUE(advanceUntil(covered, 4.0));
    const eng::FrameImage frame = eng::captureFrame();
    int shown = 0;
    for (uint32_t p : frame.pixels)
        shown += (p >> 16 & 0xFF) < 250 || (p >> 8 & 0xFF) < 250 || (p & 0xFF) < 250;
    EXPECT_EQ(shown, 0) << "pixels not under the cover, of " << frame.pixels.size();
}

INSTANTIATE_TEST_SUITE_P(Screens, CoverShoppingTest,
                         ::testing::Values(eng::Size{1080, 2340}, eng::Size{1536, 2048}),
                         [](const ::testing::TestParamInfo<eng::Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

}  // namespace
