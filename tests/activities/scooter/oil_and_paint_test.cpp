// The oil close-up (parts released early, fitted parts, the pour and its sound, the hand-back
// at 12 s whatever the player does) and the colour picker (the first 2 s, the colour applied
// by the close button, repeated swatches, a second close tap).
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"
#include "tests/activities/scooter/scooter_fixture.h"

namespace scootertest {
namespace {

class OilPopupTest : public ScooterTest {
  protected:
    void SetUp() override {
        ScooterTest::SetUp();
        oil = openPopup<OilPopup>();
    }
    OilPopup* oil = nullptr;
};

TEST_F(OilPopupTest, APartLetGoAwayFliesBackAndTheHandReturns) {
    WaitForOilTouches();
    const eng::Vec2 home = item(OilPopup::kSecondPart)->position();
    downAt(home);
    frames(1);
    // The arrow bounces down from the silhouette's centre.
    const eng::Vec2 arrow = named<HintAnimation>("tapHint", oil)->arrow()->position();
    EXPECT_FLOAT_EQ(arrow.x, 516.98f);
    EXPECT_NEAR(arrow.y, 573.45f, 15);
    moveTo({650, 800});
    upAt({650, 800});
    EXPECT_EQ(oil->selected(), -1);
    EXPECT_EQ(item(OilPopup::kSecondPart)->opacity(), 0);
    advance(0.2);
    EXPECT_EQ(oilCopy(OilPopup::kSecondPart)->position(), kCopyParking);
    EXPECT_EQ(item(OilPopup::kSecondPart)->opacity(), 255);
    advance(0.35);
    // The hand goes to the first item still on the panel, in tool order.
    EXPECT_EQ(tapHand(oil), (eng::Vec2{222, 179}));
    EXPECT_EQ(silhouette(OilPopup::kSecondPart)->color(), eng::colors::black);
}

TEST_F(OilPopupTest, AFittedPartCannotBePickedAgain) {
    WaitForOilTouches();
    FitMachinePart(OilPopup::kFirstPart);
    EXPECT_EQ(oilCopy(OilPopup::kFirstPart)->tag(), 1);
    EXPECT_EQ(silhouette(OilPopup::kFirstPart)->color(), eng::colors::white);
    EXPECT_EQ(played("common put.mp3"), 1);
    advance(1.0);
    EXPECT_EQ(item(OilPopup::kFirstPart)->opacity(), 0);
    downAt(item(OilPopup::kFirstPart)->position());
    EXPECT_EQ(oil->selected(), -1);
    upAt(item(OilPopup::kFirstPart)->position());
    // Nothing was picked, so nothing is put back and the hand is not called again.
    advance(0.6);
    EXPECT_EQ(tapHand(oil), kHandParking);
}

// A second finger on the other part takes nothing: the part held is fitted by its own finger
// and the close-up still hands back.
TEST_F(OilPopupTest, ASecondFingerOnTheOtherPartLeavesTheCarriedOneToItsFinger) {
    WaitForOilTouches();
    const eng::Vec2 target = silhouette(OilPopup::kFirstPart)->position();
    downAt(item(OilPopup::kFirstPart)->position());
    moveTo({300, 300});
    downAt(item(OilPopup::kSecondPart)->position(), 1);
    upAt(item(OilPopup::kSecondPart)->position(), 1);
    EXPECT_EQ(oil->selected(), 0);  // the first part
    moveTo({target.x, target.y - 100});
    upAt({target.x, target.y - 100});
    EXPECT_EQ(oilCopy(OilPopup::kFirstPart)->tag(), 1);
    advance(0.3);
    FitMachinePart(OilPopup::kSecondPart);
    EXPECT_EQ(oilCopy(OilPopup::kSecondPart)->tag(), 1);
    EXPECT_TRUE(advanceUntil([] { return popup<OilPopup>() == nullptr; }, 14.0));
}

TEST_F(OilPopupTest, ThePourRunsOnItsOwnAndHandsBackTwelveSecondsOn) {
    WaitForOilTouches();
    FitMachinePart(OilPopup::kSecondPart);
    advance(0.3);
    FitMachinePart(OilPopup::kFirstPart);
    const double fitted = now();
    ASSERT_EQ(oilCopy(OilPopup::kFirstPart)->tag(), 1);
    ASSERT_EQ(oilCopy(OilPopup::kSecondPart)->tag(), 1);
    EXPECT_FALSE(oil->isTouchEnabled());

    ASSERT_TRUE(advanceUntil([this] { return played("water pour.mp3") == 1; }, 5.0));
    EXPECT_NEAR(now() - fitted, 4.0, 0.05);
    EXPECT_EQ(item(OilPopup::kOilCan)->position(), (eng::Vec2{451, 885}));
    // The drip: three moves of 0.5 s; the sound stops as it ends.
    advance(1.4);
    EXPECT_FALSE(stopped("water pour.mp3"));
    advance(0.15);
    EXPECT_TRUE(stopped("water pour.mp3"));
    EXPECT_EQ(named("oilDrop", oil)->opacity(), 0);
    // The first part spins twice, then the shower.
    ASSERT_TRUE(advanceUntil([this] { return played("cheer.mp3") == 1; }, 3.0));
    EXPECT_NEAR(now() - fitted, 7.5, 0.05);
    EXPECT_NEAR(silhouette(OilPopup::kFirstPart)->rotation(), -720, 0.01);
    // The listener is back at 6 s, but the panel is busy: the oil can is never picked.
    EXPECT_TRUE(oil->isTouchEnabled());
    tapAt({451, 885});
    EXPECT_EQ(oil->selected(), -1);

    ASSERT_TRUE(advanceUntil([this] { return oil->scale() < 1.f; }, 5.0));
    EXPECT_NEAR(now() - fitted, 12.0, 0.05);
    // The half second in which the popup shrinks: the oil can still is not picked.
    tapAt({451, 885});
    EXPECT_EQ(oil->selected(), -1);
    advance(0.5);
    EXPECT_EQ(popup<OilPopup>(), nullptr);
    advance(1.0);
    EXPECT_EQ(icon(Scooter::kPaint)->position(), (eng::Vec2{672, 136}));
}

TEST_F(ScooterTest, ThePickerTakesNoTapsInItsFirstTwoSecondsAndAppliesColourOne) {
    Scooter_Color* picker = openPopup<Scooter_Color>(10);
    advance(1.9);
    tapAt(SwatchAt(4));
    tapAt(kClose);
    EXPECT_EQ(picker->chosenColour(), 1);
    EXPECT_FALSE(named("nextButton", scooter()->settingPanelLayer())->isVisible());
    advance(0.2);
    tapAt(kClose);
    EXPECT_EQ(repainted()->texture(), eng::loadTexture("SColor_Use1.png"));
    EXPECT_EQ(repainted()->opacity(), 255);
    EXPECT_TRUE(named("nextButton", scooter()->settingPanelLayer())->isVisible());
}

TEST_F(ScooterTest, TheSameSwatchAgainRepeatsItsBurst) {
    Scooter_Color* picker = openPopup<Scooter_Color>(10);
    WaitForPicker();
    clearTrace();
    for (int i = 0; i < 2; ++i)
        tapAt(SwatchAt(2));
    EXPECT_EQ(picker->chosenColour(), 2);
    EXPECT_EQ(named<eng::Sprite>("preview", picker)->texture(),
              eng::loadTexture("SColor_Use2.png"));
    EXPECT_EQ(played("PARTICLE.mp3"), 2);
    EXPECT_EQ(played("TapSound.mp3"), 2);
    tapAt(SwatchAt(5));
    EXPECT_EQ(picker->chosenColour(), 5);
}

TEST_F(ScooterTest, ASecondCloseTapDoesNotEndTheLevelAgain) {
    Scooter_Color* picker = openPopup<Scooter_Color>(10);
    WaitForPicker();
    tapAt(SwatchAt(4));
    clearTrace();
    tapAt(kClose);
    frames(2);
    // The picker has begun to shrink, its close button still under the finger.
    ASSERT_LT(picker->scale(), 1.f);
    ASSERT_GT(picker->scale(), 0.5f);
    tapNode(named("closeButton", picker));
    EXPECT_EQ(played("cheer.mp3"), 1);
    EXPECT_EQ(played("pop_up_close.mp3"), 1);
    EXPECT_EQ(repainted()->texture(), eng::loadTexture("SColor_Use4.png"));
    advance(0.5);
    EXPECT_EQ(popup<Scooter_Color>(), nullptr);
}

}  // namespace
}  // namespace scootertest
