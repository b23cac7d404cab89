// The whole dental activity from RedirectView(4) to level 5, through touches only: the order
// of the stages, their counters and locks, and the next button at the end.
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "kit/SettingPanel.h"
#include "tests/activities/dental/dental_fixture.h"

namespace {

using dentaltest::DentalTest;

// The tools that stand at their homes, in tool order.
std::vector<int> ToolsAtHome(const Dental* d) {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i)
        if (DentalTest::named("tool", i, d)->position() == dentaltest::kHome[i]) out.push_back(i);
    return out;
}

TEST_F(DentalTest, PlaysThroughEveryStageToTheNextLevel) {
    Dental* d = scene();
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->positionY(), HeightAdjust);
    SettingPanel* panel = d->settingPanelLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    // Only the first tool is offered; the others wait 2000 to the left of their homes.
    advance(1.0);
    EXPECT_EQ(ToolsAtHome(d), std::vector<int>{Dental::kBreath});
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(named<eng::Sprite>("tool", i, d)->position(),
                  (dentaltest::kHome[i] - eng::Vec2{2000, 0}))
            << i;

    // 1. Breathing: a 10 s lock; the germ popup opens 7 s after the hit and is live 0.5 s later.
    Breathe(Dental::kBreath);
    const double breathed = now();
    EXPECT_EQ(named<eng::Sprite>("dragImage", Dental::kBreath, d)->tag(), 1);
    EXPECT_EQ(played("Me_Breathing.mp3"), 1);
    EXPECT_TRUE(d->isGuarded());
    ASSERT_TRUE(advanceUntil([d] { return d->childByTag(100) != nullptr; }, 8));
    EXPECT_NEAR(now() - breathed, 7.0, 0.05);
    EXPECT_EQ(d->selected(), -1);

    // 2. The germ popup: four taps, a quarter of the bar each; the germs in the mouth go too.
    TapGerms();
    EXPECT_EQ(played("germ kill 1.mp3"), 4);
    const double germsDone = now();
    advance(0.1);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", d)->percentage(), 100);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(named("germ", i, d)->opacity(), 0) << i;
    EXPECT_TRUE(d->isGuarded());
    ASSERT_TRUE(advanceUntil([d] { return d->germPopup() == nullptr; }, 4));
    EXPECT_NEAR(now() - germsDone, 2.5, 0.05);
    EXPECT_EQ(d->childByTag(100), nullptr);

    // 3. Drinking; tool 1 came 4 s after the last germ, with no hand hint.
    ASSERT_TRUE(advanceUntil(
        [d] { return named<eng::Sprite>("tool", Dental::kWater, d)->hasRunningAction(); }, 3));
    EXPECT_NEAR(now() - germsDone, 4.0, 0.05);
    Drink(Dental::kWater);
    const double drank = now();
    EXPECT_EQ(played("baby_suck_milk.mp3"), 1);
    advance(3.1);
    EXPECT_EQ(named("water", d)->opacity(), 255 - 120);
    ASSERT_TRUE(advanceUntil(
        [d] { return named<eng::Sprite>("tool", Dental::kBrush, d)->hasRunningAction(); }, 5));
    EXPECT_NEAR(now() - drank, 7.3, 0.05);

    // 4. Brushing the teeth until the dirty picture has faded to nothing.
    BrushTeeth();
    EXPECT_EQ(named("dirtyTeeth", d)->opacity(), 0);
    EXPECT_EQ(named("cleanTeeth", d)->opacity(), 245);
    EXPECT_GE(played("Honey Apply.mp3"), 1);
    const double brushed = now();
    ASSERT_TRUE(advanceUntil(
        [d] { return named<eng::Sprite>("tool", Dental::kBreathAgain, d)->hasRunningAction(); },
        4));
    EXPECT_NEAR(now() - brushed, 3.0, 0.05);

    // 5, 6. Breathing again, then the teeth popup: eight pieces, an eighth of the bar each.
    Breathe(Dental::kBreathAgain);
    ASSERT_TRUE(advanceUntil([d] { return d->childByTag(101) != nullptr; }, 8));
    PlaceTeeth();
    const double teethDone = now();
    advance(0.2);
    EXPECT_EQ(d->placed(), 12);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", d)->percentage(), 100);
    EXPECT_EQ(named("crack", d)->opacity(), 0);
    for (int k = 1; k <= 8; ++k)
        EXPECT_FLOAT_EQ(d->target(k)->scaleX(), 1) << k;
    ASSERT_TRUE(advanceUntil([d] { return d->teethPopup() == nullptr; }, 3));
    EXPECT_NEAR(now() - teethDone, 2.5, 0.05);
    ASSERT_TRUE(advanceUntil(
        [d] { return named<eng::Sprite>("tool", Dental::kWaterAgain, d)->hasRunningAction(); }, 4));
    EXPECT_NEAR(now() - teethDone, 5.0, 0.05);

    // 7. Drinking again: the water is nearly gone.
    Drink(Dental::kWaterAgain);
    advance(3.1);
    EXPECT_EQ(named("water", d)->opacity(), 255 - 240);

    // 8. The nine dirt spots, 245 events each.
    BrushDirt();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(named("brushDirt", i, d)->opacity(), 0) << i;
    EXPECT_EQ(named<eng::Sprite>("tool", Dental::kDirtBrush, d)->position(),
              (eng::Vec2{2000, 2000}));

    // 9. The four green bits, one per pick-up.
    for (int bit = 0; bit < 4; ++bit) {
        PluckBit(bit);
        EXPECT_EQ(named("greenDirt", bit, d)->opacity(), 254) << bit;
    }
    EXPECT_EQ(played("plucker hair pick.mp3"), 4);
    const double plucked = now();
    ASSERT_TRUE(advanceUntil(
        [d] { return named<eng::Sprite>("tool", Dental::kSpray, d)->hasRunningAction(); }, 6));
    EXPECT_NEAR(now() - plucked, 1.5 + 4.0, 0.05);

    // 10. Five seconds of spray, and the level is done.
    Spray();
    const double sprayed = now();
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    ASSERT_TRUE(advanceUntil([panel] { return named("nextButton", panel)->isVisible(); }, 6));
    EXPECT_NEAR(now() - sprayed, 5.0, 0.05);
    EXPECT_EQ(named("water", d)->opacity(), 0);
    EXPECT_EQ(d->selected(), -1);
    EXPECT_EQ(played("cheer.mp3"), 1);
    upAt(dentaltest::kSprayFinger);

    // The next button: the loading screen, then the eating table (level 5).
    advance(1.1);
    tapNode(named("nextButton", panel));
    EXPECT_TRUE(waitForScreen("Loading_Screen", 2));
    EXPECT_TRUE(waitForScreen("EatingView", 8));
    EXPECT_EQ(WhichLevel, 5);
}

}  // namespace
