// The whole supermarket from RedirectView(8) to level 9, through touches only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/label.h"
#include "engine/menu.h"
#include "kit/SettingPanel.h"
#include "tests/activities/shopping/shopping_fixture.h"

namespace {

using namespace shoppingtest;

// The text of the price label just made for a scan (hidden until the beep); "" if none.
std::string NewPrice(const eng::Node* layer) {
    for (const eng::Node* n : layer->children())
        if (auto* label = dynamic_cast<const eng::Label*>(n);
            label && label->tag() == 10 && !label->isVisible())
            return label->string();
    return "";
}

TEST_F(ShoppingTest, ShopsAndChecksOutToTheNextLevel) {
    SettingPanel* panel = shop->settingPanelLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    EXPECT_EQ(count(hostCalls(), "AppActivity.Screen_View_Name \"ShoppingView\""), 1);
    EXPECT_EQ(shop->currentPage(), 3);
    EXPECT_FLOAT_EQ(aisle()->positionX(), -2124);
    EXPECT_FLOAT_EQ(shop->positionY(), HeightAdjust);
    EXPECT_EQ(shop->shelfItemCount(), 33);

    // Page 3: a cold drink and a box of eggs; each ticks off its list picture.
    Buy(kFirstDrink);
    EXPECT_TRUE(shop->cartItem(1)->isVisible());
    EXPECT_FALSE(shelfItem(kFirstDrink)->isVisible()) << "a bought item stays off its shelf";
    EXPECT_EQ(shop->listThumb(1)->texture(), eng::loadTexture("SV_Thumb_11.png"));
    advance(0.3);
    EXPECT_FLOAT_EQ(shop->listTick(1)->scale(), 1.f);
    EXPECT_FLOAT_EQ(shop->listTick(2)->scale(), 0.f);
    Buy(kFirstEggs);
    EXPECT_EQ(boughtCount(), 2);

    // The page buttons lock touches for 0.6 s and scroll in 0.5 s; the last page stops short.
    TurnPage(true);
    EXPECT_EQ(shop->currentPage(), 4);
    EXPECT_TRUE(shop->isGuarded());
    EXPECT_EQ(sprite("previousPageButton")->opacity(), 255);
    advance(0.5);
    EXPECT_FLOAT_EQ(aisle()->positionX(), -708 * 4);
    advance(0.1);
    Buy(kBroccoli);
    GoToPage(8);
    EXPECT_FLOAT_EQ(aisle()->positionX(), -5514);
    EXPECT_EQ(sprite("nextPageButton")->opacity(), 150);
    Buy(kShirt);
    EXPECT_EQ(count(logLines(), "Done"), 0);
    Buy(kDress);
    EXPECT_EQ(boughtCount(), 5);
    for (int tag = 1; tag <= 5; ++tag)
        EXPECT_EQ(shop->listThumb(tag)->texture(),
                  eng::loadTexture("SV_Thumb_" + std::to_string(tag * 11) + ".png"))
            << tag;
    EXPECT_EQ(count(logLines(), "Done"), 1);

    // The fade: 2 s, covered 0.6 s later, when the counter is set up; touches stay locked 4 s.
    const double bought = now();
    EXPECT_TRUE(shop->isGuarded());
    ASSERT_TRUE(advanceUntil([this] { return shop->atCheckout(); }, 3.0));
    EXPECT_NEAR(now() - bought, 2.6, 0.05);
    EXPECT_FLOAT_EQ(aisle()->positionX(), -6912);
    EXPECT_FALSE(sprite("cartBack")->isVisible());
    EXPECT_FALSE(shop->cartItem(3)->isVisible());
    EXPECT_GT(sprite("nextPageButton")->positionX(), 10000);
    ASSERT_TRUE(advanceUntil([this] { return !shop->isGuarded(); }, 2.0));
    EXPECT_NEAR(now() - bought, 4.0, 0.05);

    // The checkout, in an order of the player's choosing; each scan locks 2.1 s, blinks the
    // scanner, beeps 1 s later and shows a price.
    std::vector<std::string> prices;
    const eng::Sprite* scanner = sprite("scannerLight");
    int blinks = 0;
    for (int index : {2, 0, 4, 1, 3}) {
        Scan(index);
        EXPECT_FALSE(billItem(index)->isVisible()) << index;
        EXPECT_FALSE(shop->scanning());
        EXPECT_TRUE(shop->isGuarded());
        prices.push_back(NewPrice(shop));
        bool wasLit = false;
        for (int f = 0; f < 130; ++f) {
            frames(1);
            const bool lit = scanner->isVisible();
            blinks += lit && !wasLit;
            wasLit = lit;
        }
    }
    EXPECT_EQ(blinks, 25);
    EXPECT_EQ(played("Scanner.mp3"), 5);
    for (const std::string& price : prices) {
        ASSERT_EQ(price.rfind('$', 0), 0u) << price;
        EXPECT_GE(std::atoi(price.c_str() + 1), 8) << price;
        EXPECT_LE(std::atoi(price.c_str() + 1), 170) << price;
    }

    // The second fade ends at the start of the shop with the full cart; the panel opens 1 s on.
    ASSERT_TRUE(advanceUntil([this] { return aisle()->positionX() == 0; }, 3.0));
    EXPECT_TRUE(sprite("cartBack")->isVisible());
    EXPECT_EQ(boughtCount(), 5);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    const double ended = now();
    ASSERT_TRUE(advanceUntil([panel] { return named("nextButton", panel)->isVisible(); }, 2.0));
    EXPECT_NEAR(now() - ended, 1.0, 0.05);
    EXPECT_EQ(played("cheer.mp3"), 1);

    ASSERT_NO_FATAL_FAILURE(tapNextButton(panel, "ToyRepair"));
    EXPECT_EQ(WhichLevel, 9);
}

}  // namespace
