// The aisle's edge cases that catch real faults: the first and last pages, the page lock,
// refused items, items let go, the drop zone's edge, the tap log, fingers and the back key.
#include <gtest/gtest.h>

#include "kit/HintAnimation.h"
#include "tests/activities/shopping/shopping_fixture.h"

namespace {

using namespace shoppingtest;

TEST_F(ShoppingTest, PagesRunFromThreeToEightAndTheEndButtonsAreDimmed) {
    EXPECT_EQ(sprite("previousPageButton")->opacity(), 150);
    EXPECT_EQ(sprite("nextPageButton")->opacity(), 255);

    // At page 3 the dimmed previous button does nothing; the touch falls through and is taken
    // (so its end is logged), where a working page button refuses its touch.
    tapNode(sprite("previousPageButton"));
    EXPECT_EQ(shop->currentPage(), 3);
    EXPECT_FALSE(shop->isGuarded());
    EXPECT_EQ(played("TapSound.mp3"), 0);
    EXPECT_EQ(touchEndsLogged(), 1);

    const float expectedX[] = {0, 0, 0, -2124, -2832, -3540, -4248, -4956, -5514};
    for (int page = 4; page <= 8; ++page) {
        TurnPage(true);
        EXPECT_EQ(shop->currentPage(), page);
        advance(0.5);
        EXPECT_FLOAT_EQ(aisle()->positionX(), expectedX[page]) << page;
    }
    EXPECT_EQ(touchEndsLogged(), 1) << "page taps are refused, so their ends never reach the scene";
    EXPECT_FALSE(shop->dragging());
    EXPECT_EQ(sprite("nextPageButton")->opacity(), 150);
    advance(0.2);
    tapNode(sprite("nextPageButton"));
    EXPECT_EQ(shop->currentPage(), 8);
    EXPECT_FALSE(shop->isGuarded());

    for (int page = 7; page >= 3; --page) {
        TurnPage(false);
        EXPECT_EQ(shop->currentPage(), page);
        EXPECT_EQ(sprite("nextPageButton")->opacity(), 255);
    }
    advance(0.5);
    EXPECT_FLOAT_EQ(aisle()->positionX(), -2124);
    EXPECT_EQ(sprite("previousPageButton")->opacity(), 150);
    EXPECT_EQ(played("TapSound.mp3"), 10);
}

TEST_F(ShoppingTest, PageTapsWithinTheLockAreIgnored) {
    tapNode(sprite("nextPageButton"));
    advance(0.3);
    tapNode(sprite("nextPageButton"));
    EXPECT_EQ(shop->currentPage(), 4);
    // A drink under a finger that came down during the lock cannot be picked either.
    down(worldCentre(shelfItem(kFirstDrink)));
    EXPECT_FALSE(shop->dragging());
    up(worldCentre(shelfItem(kFirstDrink)));
    advance(0.35);
    tapNode(sprite("nextPageButton"));
    EXPECT_EQ(shop->currentPage(), 5);
    EXPECT_EQ(played("TapSound.mp3"), 2);
}

// Each row is refused the moment its copy touches the cart: the red sign, the buzzer, the item
// back on its shelf, nothing ticked.
TEST_F(ShoppingTest, RefusedItemsGoBackWithTheWrongSign) {
    Buy(kFirstDrink);
    Buy(kFirstEggs);
    ASSERT_EQ(boughtCount(), 2);
    const struct {
        int page;
        int item;
        const char* why;
    } cases[] = {
        {3, kSecondDrink, "a second cold drink"},
        {3, kSecondEggs, "a second box of eggs"},
        {4, kBrownEggs, "eggs not on the list"},
        {6, 17, "a cake"},
    };
    int refusals = 0;
    for (const auto& c : cases) {
        GoToPage(c.page);
        const eng::Vec2 shelfPlace = shelfItem(c.item)->position();
        downAt(contentCentre(shelfItem(c.item)));
        ASSERT_TRUE(shop->dragging()) << c.why;
        EXPECT_FALSE(shelfItem(c.item)->isVisible()) << c.why;
        moveTo(kCartFinger);
        // Refused before the finger is lifted.
        EXPECT_FALSE(shop->dragging()) << c.why;
        EXPECT_EQ(shop->dragCopy(), nullptr) << c.why;
        EXPECT_TRUE(shelfItem(c.item)->isVisible()) << c.why;
        EXPECT_EQ(shelfItem(c.item)->position(), shelfPlace) << c.why;
        EXPECT_EQ(played("wrong put 2.mp3"), ++refusals) << c.why;
        ASSERT_EQ(spritesShowing("wrong_sign.png").size(), 1u) << c.why;
        EXPECT_EQ(spritesShowing("wrong_sign.png")[0]->position(), sprite("cartBack")->position());
        upAt(kCartFinger);
        EXPECT_EQ(boughtCount(), 2) << c.why;
        advance(0.95);
        EXPECT_TRUE(spritesShowing("wrong_sign.png").empty()) << "the sign removes itself";
    }
    EXPECT_EQ(shop->listThumb(2)->texture(), eng::loadTexture("SV_Thumb_2.png"));
    EXPECT_FLOAT_EQ(shop->listTick(2)->scale(), 0.f);
}

// Let go outside the cart, or taken away by the system: the item goes back and nothing counts.
TEST_F(ShoppingTest, AnItemLetGoOutsideTheCartGoesBack) {
    for (bool cancelled : {false, true}) {
        downAt(contentCentre(shelfItem(kFirstDrink)));
        ASSERT_TRUE(shop->dragging());
        EXPECT_EQ(shop->arrowHint(0)->ring()->position(), eng::Vec2(301, 355));
        moveTo({500, 600});
        EXPECT_EQ(shop->dragCopy()->position(), eng::Vec2(500, 650)) << "carried 50 above";
        if (cancelled)
            cancel(content(500, 600));
        else
            upAt({500, 600});
        EXPECT_FALSE(shop->dragging()) << cancelled;
        EXPECT_EQ(shop->dragCopy(), nullptr) << cancelled;
        EXPECT_TRUE(shelfItem(kFirstDrink)->isVisible()) << cancelled;
        EXPECT_EQ(shop->arrowHint(0)->ring()->position(), HintAnimation::kRingParking);
        EXPECT_EQ(boughtCount(), 0);
    }
    // The hand hint is gone for good once an item was picked.
    EXPECT_EQ(tapHand(), HintAnimation::kTapHandParking);
    Buy(kFirstDrink);
    EXPECT_EQ(boughtCount(), 1);
}

// The drink's copy (70 x 130, centred 50 above the finger) only has to graze the cart's
// 120 x 120 drop zone (265..385 x 268..388).
TEST_F(ShoppingTest, ACopyThatGrazesTheDropZoneCounts) {
    const struct {
        eng::Vec2 finger;
        bool counts;
    } cases[] = {
        {{231, 328}, true},   // right edge at 266
        {{229, 328}, false},  // right edge at 264
        {{325, 402}, true},   // bottom edge at 387
        {{325, 404}, false},  // bottom edge at 389
    };
    for (const auto& c : cases) {
        shop->cartItem(1)->setVisible(false);
        downAt(contentCentre(shelfItem(kSecondDrink)));
        ASSERT_TRUE(shop->dragging());
        moveTo(c.finger);
        EXPECT_EQ(shop->cartItem(1)->isVisible(), c.counts) << c.finger.x << "," << c.finger.y;
        EXPECT_EQ(shop->dragging(), !c.counts);
        upAt(c.finger);
        shelfItem(kSecondDrink)->setVisible(true);
        advance(0.1);
    }
}

TEST_F(ShoppingTest, AnItemInHandIsDrawnOverEverythingItCrosses) {
    // A drink, and a box of eggs that lies between the egg table and its glass.
    for (const int index : {kFirstDrink, kFirstEggs}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(advanceUntil([this] { return !shop->isGuarded(); }, 3.0));
        const eng::Vec2 from = contentCentre(shelfItem(index));
        downAt(from);
        moveTo({from.x, from.y + 10});
        const eng::Sprite* copy = shop->dragCopy();
        ASSERT_NE(copy, nullptr);
        std::vector<eng::Node*> drawn;
        eng::director().runningScene()->collectInTreeOrder(drawn, true);
        const eng::Node* shelves = aisle();
        for (const eng::Node* n : drawn) {
            if (n == copy || !(within(n, shelves) || n->globalZOrder() > 0)) continue;
            EXPECT_GT(drawIndex(copy), drawIndex(n)) << n->className();
        }
        upAt({from.x, from.y + 10});
    }
}

TEST_F(ShoppingTest, OnlyTapsAreLogged) {
    const struct {
        float moved;
        int logged;
    } cases[] = {{0, 1}, {39, 1}, {41, 0}, {200, 0}};
    for (const auto& c : cases) {
        clearTrace();
        downAt({400, 500});
        moveTo({400 + c.moved * 0.5f, 500});
        upAt({400 + c.moved, 500});
        EXPECT_EQ(touchEndsLogged(), c.logged) << c.moved;
    }
    // A drag of an item far across the aisle is not a tap either.
    clearTrace();
    DragItem(kFirstDrink, {600, 700});
    EXPECT_EQ(touchEndsLogged(), 0);
}

TEST_F(ShoppingTest, ASecondFingerCannotTakeOrDropTheHeldItem) {
    downAt(contentCentre(shelfItem(kFirstDrink)), 0);
    ASSERT_TRUE(shop->dragging());
    downAt(contentCentre(shelfItem(kSecondDrink)), 1);
    EXPECT_TRUE(shelfItem(kSecondDrink)->isVisible());
    moveTo({600, 900}, 1);
    upAt({600, 900}, 1);
    EXPECT_TRUE(shop->dragging()) << "the first finger still holds its drink";
    EXPECT_EQ(played("TapSound.mp3"), 1);
    moveTo(kCartFinger, 0);
    upAt(kCartFinger, 0);
    EXPECT_EQ(boughtCount(), 1);
    EXPECT_FALSE(shelfItem(kFirstDrink)->isVisible());
    EXPECT_TRUE(shelfItem(kSecondDrink)->isVisible());

    // Nor can a finger that went down on nothing before the pick.
    downAt({384, 1200}, 1);
    ASSERT_FALSE(shop->dragging());
    downAt(contentCentre(shelfItem(kSecondDrink)), 0);
    ASSERT_TRUE(shop->dragging());
    upAt({384, 1200}, 1);
    EXPECT_TRUE(shop->dragging());
    upAt(contentCentre(shelfItem(kSecondDrink)), 0);
}

TEST_F(ShoppingTest, TheBackKeyChangesNothing) {
    TurnPage(true);
    advance(0.6);
    back();
    advance(0.5);
    EXPECT_EQ(screen<ShoppingView>(), shop);
    EXPECT_EQ(shop->currentPage(), 4);
    EXPECT_EQ(count(scenes(), "LevelScreen"), 0);
}

}  // namespace
