// The garage from RedirectView(7) to the supermarket through touches only: the stages in their
// order, the wash counted in move events, the locks at the stage ends, the two close-ups and
// the picker, the next button at the end and the way on to level 8.
#include "tests/activities/scooter/scooter_fixture.h"

#include "engine/progress_bar.h"
#include "kit/SettingPanel.h"

namespace scootertest {
namespace {

TEST_F(ScooterTest, PlaysFromTheGarageToTheSupermarket) {
    Scooter* g = scooter();
    ASSERT_NE(g, nullptr);
    SettingPanel* panel = g->settingPanelLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());

    // Soaping: 105 move events over the body, whatever the distance.
    EXPECT_EQ(Soap(), 105);
    EXPECT_EQ(dirt()->opacity(), 150);
    EXPECT_TRUE(g->isGuarded());
    EXPECT_EQ(copy(Scooter::kSponge)->tag(), 1);
    // The shower slides in 3.5 s after the soaping; touches come back at 5 s.
    advance(3.4);
    EXPECT_NE(icon(Scooter::kShower)->position(), (eng::Vec2{970, 136}));
    advance(1.0);
    EXPECT_EQ(icon(Scooter::kShower)->position(), (eng::Vec2{970, 136}));
    EXPECT_TRUE(g->isGuarded());

    // Rinsing: 140 more, down to 10; then the drops sit on the body.
    EXPECT_EQ(Rinse(), 140);
    EXPECT_EQ(dirt()->opacity(), 0);
    for (int i = 0; i < Scooter::kDropCount; ++i)
        EXPECT_EQ(drop(i)->opacity(), 255) << i;
    EXPECT_EQ(played("shower.mp3"), 1);

    Dry();
    for (int i = 0; i < Scooter::kDropCount; ++i)
        EXPECT_EQ(drop(i)->opacity(), 0) << i;
    EXPECT_TRUE(g->isGuarded());

    // The plucker opens the tyre close-up 2.2 s after it reaches the wheel.
    Pluck();
    const double plucked = now();
    ASSERT_TRUE(advanceUntil([] { return popup<TyrePopup>() != nullptr; }, 4.0));
    EXPECT_NEAR(now() - plucked, 2.2, 0.05);
    const auto* bar = named<eng::ProgressBar>("progressBar", popup<TyrePopup>());
    FixTyre();
    EXPECT_FLOAT_EQ(bar->percentage(), 100);
    // Handed back 3 s after the fourth patch; the popup shrinks away, the wheel is whole.
    ASSERT_TRUE(advanceUntil([] { return popup<TyrePopup>() == nullptr; }, 4.0));
    EXPECT_EQ(piece("wheel")->opacity(), 0);
    EXPECT_EQ(piece("repairedWheel")->opacity(), 255);

    FitPart();
    EXPECT_EQ(piece("partPlace")->opacity(), 255);
    TipOilCan();
    const double tipped = now();
    ASSERT_TRUE(advanceUntil([] { return popup<OilPopup>() != nullptr; }, 3.0));
    EXPECT_NEAR(now() - tipped, 1.3, 0.05);
    OilMachine();
    EXPECT_EQ(silhouette(0)->color(), eng::colors::white);
    EXPECT_EQ(silhouette(1)->color(), eng::colors::white);
    const double fitted = now();
    ASSERT_TRUE(advanceUntil([] { return popup<OilPopup>() == nullptr; }, 14.0));
    // 12 s to the hand-back, then the half-second shrink.
    EXPECT_NEAR(now() - fitted, 12.5, 0.1);
    EXPECT_EQ(played("water pour.mp3"), 1);

    TapPaint();
    WaitForPicker();
    tapAt(SwatchAt(3));
    EXPECT_EQ(popup<Scooter_Color>()->chosenColour(), 3);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    tapAt(kClose);
    EXPECT_EQ(repainted()->opacity(), 255);
    EXPECT_EQ(repainted()->texture(), eng::loadTexture("SColor_Use3.png"));
    for (const char* role : {"wheel", "repairedWheel", "body", "oilingPoint", "partPlace"})
        EXPECT_EQ(piece(role)->opacity(), 0) << role;
    EXPECT_FALSE(named("oilStain", g)->isVisible());
    EXPECT_TRUE(named("nextButton", panel)->isVisible());
    EXPECT_EQ(played("cheer.mp3"), 3);  // the tyre, the oil machine, the repaint

    advance(1.5);
    EXPECT_EQ(popup<Scooter_Color>(), nullptr);
    tapNode(named("nextButton", panel));
    EXPECT_TRUE(waitForScreen("Loading_Screen", 3));
    EXPECT_TRUE(waitForScreen("ShoppingView", 10));
    EXPECT_EQ(WhichLevel, 8);
}

}  // namespace
}  // namespace scootertest
