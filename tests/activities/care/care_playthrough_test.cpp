// The whole care room from RedirectView(2) to level 3, through touches only.
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"
#include "tests/activities/care/care_fixture.h"

namespace {

using caretest::CareTest;

TEST_F(CareTest, PlaysThroughEveryStageToTheNextLevel) {
    ASSERT_NE(room(), nullptr);
    SettingPanel* panel = room()->settingPanelLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    EXPECT_EQ(offeredTool(), CareView::kIceBag);
    // The hand points at the ice bag once the plate is in: (129, 77) above the plate's lower-left
    // corner at (524, 392).
    advance(1.15);
    const eng::Vec2 hand = named<HintAnimation>("tapHint", room())->tapHand()->position();
    EXPECT_NEAR(hand.x, 524 + 129, 1);
    EXPECT_NEAR(hand.y, 392 + 77, 1);

    // Bump: the ice bag stays on the head, and the tweezers come 4 s after the drop.
    IceTheBump();
    EXPECT_FALSE(named("bump", room())->isVisible());
    EXPECT_FALSE(room()->dragging());
    EXPECT_TRUE(room()->isGuarded());
    const double iced = now();
    ASSERT_TRUE(advanceUntil([] { return named("tweezers", room())->opacity() == 255; }, 7.0));
    EXPECT_NEAR(now() - iced, 4.0 + 1.8, 0.05);
    EXPECT_EQ(offeredTool(), CareView::kTweezers);

    // Pieces: one drag each; the tweezers come back after every piece but the last.
    for (int i = 0; i < 6; ++i) {
        PullPiece(i);
        EXPECT_EQ(piece(i)->opacity(), 254) << i;
        EXPECT_TRUE(room()->isGuarded());
        ASSERT_TRUE(advanceUntil([i] { return !piece(i)->isVisible(); }, 3.0)) << i;
        EXPECT_EQ(room()->removedPieces(), i + 1);
    }
    EXPECT_FALSE(named("tweezers", room())->isVisible()) << "not given back after 6";

    // Scratches: the tube treats all four in one drag.
    PickTool(CareView::kTube);
    for (int i = 0; i < 4; ++i) {
        TreatScratch(i);
        EXPECT_EQ(room()->treatedScratches(), i + 1);
    }
    EXPECT_FALSE(room()->dragging());
    upAt(scratch(3)->position() + caretest::kTubeReach);
    EXPECT_EQ(played("plunger put.mp3"), 4);

    // Nose: 246 rub events, the rubbing sound at most once a second (a move every frame).
    PickTool(CareView::kTissue);
    const eng::Vec2 nose = named("nose", room())->position();
    EXPECT_EQ(rubWhile(nose - eng::Vec2{4, 0}, nose + eng::Vec2{4, 0}, 400, roomDragging), 246);
    EXPECT_EQ(named("nose", room())->opacity(), 0);
    EXPECT_EQ(played("towel clean.mp3"), 5);
    upAt(nose);

    // Ear: the bottle that lies under the finger too is never offered; the bud opens the
    // popup.
    PickTool(CareView::kEarBud);
    moveTo(caretest::kEar);
    ASSERT_TRUE(PopupOpened());
    upAt(caretest::kEar);
    PickEarBud();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(RubSpot(i), 50) << "spot " << i;
    EXPECT_EQ(popup()->cleanedSpots(), 7);
    EXPECT_FALSE(popup()->dragging());
    upAt({300, 300});
    const double earClean = now();
    ASSERT_TRUE(advanceUntil([] { return popup() == nullptr; }, 3.0));
    EXPECT_NEAR(now() - earClean, 2.0, 0.05);

    // Fracture: plaster after 10 s, the next button after 14 s.
    PickTool(CareView::kXRay);
    moveTo(caretest::kFracture);
    EXPECT_FALSE(room()->dragging());
    upAt(caretest::kFracture);
    const double xray = now();
    EXPECT_EQ(count(logLines(), "Done"), 1 + 7 + 1 + 1);  // nose, spots, ear, X-ray
    ASSERT_TRUE(advanceUntil([panel] { return named("nextButton", panel)->isVisible(); }, 15.0));
    EXPECT_NEAR(now() - xray, 14.0, 0.05);
    EXPECT_EQ(played("cheer.mp3"), 1);
    EXPECT_TRUE(named("plate", room())->positionX() > 768) << "the plate has left";

    ASSERT_NO_FATAL_FAILURE(tapNextButton(panel, "Panda_Eating"));
    EXPECT_EQ(WhichLevel, 3);
}

}  // namespace
