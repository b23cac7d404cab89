// The tyre close-up: the first 2 s without a listener, needles pulled once each with the bar a
// quarter further per needle, the pincer let go early, the patches only when fully up, the
// holes patched once each, and the hand-back to the garage.
#include "engine/progress_bar.h"
#include "kit/HintAnimation.h"
#include "tests/activities/scooter/scooter_fixture.h"

namespace scootertest {
namespace {

class TyrePopupTest : public ScooterTest {
  protected:
    void SetUp() override {
        ScooterTest::SetUp();
        tyre = openPopup<TyrePopup>();
    }
    bool arrowOver(int k) const {
        return tyre->arrowHint(k)->arrow()->position() != eng::Vec2{10000, 10000};
    }
    eng::ProgressBar* bar() const { return named<eng::ProgressBar>("progressBar", tyre); }
    TyrePopup* tyre = nullptr;
};

TEST_F(TyrePopupTest, TakesNoTouchesInItsFirstTwoSeconds) {
    advance(1.9);
    downAt(kPincerHome);
    EXPECT_EQ(tyre->selected(), -1);
    upAt(kPincerHome);
    advance(0.2);
    downAt(kPincerHome);
    EXPECT_EQ(tyre->selected(), 0);
    upAt(kPincerHome);
}

TEST_F(TyrePopupTest, APulledNeedleStaysPulledAndTheArrowsPointAtTheRest) {
    PullNeedle(3);
    EXPECT_EQ(needle(3)->opacity(), 254);
    EXPECT_FALSE(tyre->isTouchEnabled());
    advance(1.0);
    EXPECT_FLOAT_EQ(bar()->percentage(), 25);
    // The pincer went back to the panel after its turn.
    advance(0.25);
    EXPECT_EQ(tyreNode("pincer")->position(), kCopyParking);
    // Its return after the turn is a release, but the tink of the pull is not cut.
    EXPECT_EQ(played("plucker hair pick.mp3"), 1);
    EXPECT_FALSE(stopped("plucker hair pick.mp3"));

    WaitForTyreTouches();
    downAt(kPincerHome);
    frames(1);  // the arrows take their places in the next frame
    EXPECT_TRUE(arrowOver(1));
    EXPECT_TRUE(arrowOver(2));
    EXPECT_FALSE(arrowOver(3));
    EXPECT_TRUE(arrowOver(4));
    // Over the pulled needle's old place (it has fallen 100 and faded): nothing is pulled.
    const eng::Vec2 third{366.03f, 578.02f};
    moveTo(third);
    EXPECT_TRUE(tyre->isTouchEnabled());
    EXPECT_EQ(tyre->selected(), 0);
    upAt(third);
    advance(1.0);
    EXPECT_FLOAT_EQ(bar()->percentage(), 25);
}

TEST_F(TyrePopupTest, ThePincerLetGoAwayFromTheNeedlesFliesBack) {
    WaitForTyreTouches();
    downAt(kPincerHome);
    moveTo({600, 300});
    EXPECT_EQ(tyreNode("pincerIcon")->opacity(), 0);
    upAt({600, 300});
    EXPECT_EQ(tyre->selected(), -1);
    EXPECT_FALSE(arrowOver(1));
    advance(0.2);
    EXPECT_EQ(tyreNode("pincer")->position(), kCopyParking);
    EXPECT_EQ(tyreNode("pincerIcon")->opacity(), 255);
    EXPECT_EQ(tapHand(tyre), kHandParking);
    advance(0.35);
    EXPECT_EQ(tapHand(tyre), (eng::Vec2{632, 630}));
    for (int k = 1; k <= TyrePopup::kNeedleCount; ++k)
        EXPECT_EQ(needle(k)->opacity(), 255);
}

TEST_F(TyrePopupTest, PatchesArePickedOnlyOnceFullyUpAndEachHoleTakesOne) {
    for (int k = 1; k <= TyrePopup::kNeedleCount; ++k)
        PullNeedle(k);
    // The fourth turn ends: the bar is full, the patches start to pop up.
    ASSERT_TRUE(advanceUntil([this] { return patch(1)->hasRunningAction(); }, 2.0));
    EXPECT_FLOAT_EQ(bar()->percentage(), 100);
    EXPECT_EQ(tapHand(tyre), (eng::Vec2{150.02f, 185}));
    // A patch not quite up cannot be picked, even with the listener on.
    WaitForPatches();
    patch(5)->setScale(0.99f);
    downAt(patch(5)->position());
    EXPECT_FALSE(tyre->patching());
    upAt(patch(5)->position());
    patch(5)->setScale(1);

    WaitForPatches();
    EXPECT_EQ(tapHand(tyre), (eng::Vec2{150.02f, 185}));
    // A copy let go away from the holes disappears; nothing is counted.
    downAt(patch(2)->position());
    ASSERT_TRUE(tyre->patching());
    frames(1);
    EXPECT_TRUE(arrowOver(1));
    moveTo({650, 400});
    upAt({650, 400});
    EXPECT_FALSE(tyre->patching());
    EXPECT_FALSE(hasNamed("patchCopy", tyre));
    EXPECT_FALSE(arrowOver(1));

    // The same picture patches two holes; a patched hole takes no second patch.
    PatchHole(2, 1);
    EXPECT_EQ(hole(1)->tag(), 2);
    EXPECT_EQ(hole(1)->texture(), patch(2)->texture());
    EXPECT_FLOAT_EQ(hole(1)->scale(), 3);
    PatchHole(2, 3);
    EXPECT_EQ(hole(3)->texture(), patch(2)->texture());
    downAt(patch(4)->position());
    frames(1);
    EXPECT_FALSE(arrowOver(1));
    EXPECT_TRUE(arrowOver(2));
    const eng::Vec2 first = hole(1)->position();
    moveTo({first.x + 50, first.y - 50});
    EXPECT_TRUE(tyre->patching());
    EXPECT_EQ(hole(1)->texture(), patch(2)->texture());
    upAt({first.x + 50, first.y - 50});
    EXPECT_FALSE(hasNamed("patchCopy", tyre));
}

TEST_F(TyrePopupTest, ACopyOverTwoHolesPatchesBothAndASecondFingerTakesNoPatch) {
    FixTyreUpToPatches();
    // Hole 2 moved next to hole 1, so one copy covers both.
    hole(2)->setPosition(hole(1)->position() + eng::Vec2{10, 10});
    downAt(patch(1)->position());
    downAt(patch(3)->position(), 1);
    ASSERT_TRUE(tyre->patching());
    const eng::Vec2 first = hole(1)->position();
    const eng::Vec2 over{first.x + 55, first.y - 45};
    moveTo(over, 1);
    EXPECT_NE(hole(1)->tag(), 2) << "the second finger moves nothing";
    upAt(over, 1);
    EXPECT_TRUE(tyre->patching()) << "nor drops the first finger's patch";
    moveTo(over);
    EXPECT_EQ(hole(1)->tag(), 2);
    EXPECT_EQ(hole(2)->tag(), 2);
    EXPECT_EQ(hole(2)->texture(), patch(1)->texture());
    upAt(over);
    // Only the popup's own sprites are left: no copy at the copy's z-order.
    for (eng::Node* child : tyre->children())
        EXPECT_NE(child->localZOrder(), 100);
}

TEST_F(TyrePopupTest, HandsBackThreeSecondsAfterTheFourthPatch) {
    FixTyreUpToPatches();
    for (int k = 1; k <= TyrePopup::kNeedleCount; ++k)
        PatchHole(5, k);
    EXPECT_EQ(played("cheer.mp3"), 1);
    advance(2.9);
    EXPECT_EQ(tyre->scale(), 1.f);
    advance(0.2);
    // ShowPanelItem(4): the wheel is shown repaired, the popup shrinks, the part comes 1 s on.
    EXPECT_LT(tyre->scale(), 1.f);
    EXPECT_EQ(piece("repairedWheel")->opacity(), 255);
    EXPECT_TRUE(scooter()->isGuarded());
    advance(0.5);
    EXPECT_EQ(popup<TyrePopup>(), nullptr);
    advance(1.0);
    EXPECT_EQ(icon(Scooter::kSparePart)->position(), (eng::Vec2{672, 717}));
    EXPECT_EQ(tapHand(scooter()), (eng::Vec2{672, 717}));
}

}  // namespace
}  // namespace scootertest
