// The whole bath from RedirectView(1) to level 2, through touches only.
#include <gtest/gtest.h>

#include "app/Loading_Screen.h"
#include "engine/menu.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"
#include "tests/activities/bath/bath_fixture.h"

namespace {

using bathtest::BathTest;

TEST_F(BathTest, PlaysThroughEveryStageToTheNextLevel) {
    ASSERT_NE(room(), nullptr);
    SettingPanel* panel = room()->settingPanelLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());

    // Undress: the throw locks the room for 6 s and the popup opens 5.5 s later.
    Undress();
    EXPECT_EQ(count(logLines(), "Done"), 1);
    EXPECT_FALSE(named("dress", room())->isVisible());
    EXPECT_EQ(named("dress", room())->tag(), 10);
    EXPECT_TRUE(room()->isGuarded());
    const double thrown = now();
    ASSERT_TRUE(advanceUntil([] { return popup() != nullptr; }, 7.0));
    EXPECT_NEAR(now() - thrown, 5.5, 0.05);

    // Germs: three taps; the popup closes 2.6 s + 0.5 s after the third.
    TapGerms();
    EXPECT_EQ(played("germ kill 1.mp3"), 3);
    const double lastGerm = now();
    ASSERT_TRUE(advanceUntil([] { return popup() == nullptr; }, 4.0));
    EXPECT_NEAR(now() - lastGerm, 3.1, 0.05);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(named<eng::Sprite>("germ" + std::to_string(i), room())->isVisible());

    // The close-up opens 2.5 s after the popup reported back.
    const double germsDone = now();
    ASSERT_TRUE(advanceUntil([] { return zoom() != nullptr; }, 3.0));
    EXPECT_NEAR(now() - germsDone, 2.5, 0.05);
    TapBottle();
    EXPECT_EQ(played("TapSound.mp3"), 2);  // the dress, the bottle

    BathViewZoom* z = zoom();
    // Shampoo hand: 246 rub events raise the foam to its threshold.
    PickZoomTool(BathViewZoom::ShampooHand);
    EXPECT_EQ(rubWhile(bathtest::kFoamA, bathtest::kFoamB, 400, zoomDragging), 246);
    EXPECT_EQ(named("foam1", z)->opacity(), 255);
    EXPECT_EQ(named("dirt", z)->opacity(), 0);
    EXPECT_TRUE(z->isGuarded());
    upAt(bathtest::kFoamB);

    // Shower: one step per 0.03 s at most, so a move every frame counts every other one.
    PickZoomTool(BathViewZoom::Shower);
    ASSERT_TRUE(z->dragging());
    EXPECT_FLOAT_EQ(named("dragCopy", z)->anchorPoint().y, 1.f);
    moveTo({300, 1100});
    moveTo({320, 1100});  // same frame: refused by the step limit
    EXPECT_EQ(named("foam1", z)->opacity(), 254);
    EXPECT_FLOAT_EQ(named("dragCopy", z)->positionY(), named("shower", z)->positionY());
    const int showerEvents = rubWhile({300, 900}, {340, 900}, 1000, zoomDragging);
    EXPECT_GE(showerEvents, 2 * 244);
    EXPECT_EQ(named("foam1", z)->opacity(), 9);
    upAt({340, 900});

    PickZoomTool(BathViewZoom::Soap);
    EXPECT_EQ(rubWhile(bathtest::kFoamA, bathtest::kFoamB, 400, zoomDragging), 246);
    upAt(bathtest::kFoamB);
    EXPECT_EQ(named("foam2", z)->opacity(), 255);

    PickZoomTool(BathViewZoom::Sponge);
    EXPECT_EQ(rubWhile(bathtest::kFoamA, bathtest::kFoamB, 400, zoomDragging), 246 - 9);
    upAt(bathtest::kFoamB);
    EXPECT_EQ(named("foam2", z)->opacity(), 0);

    PickZoomTool(BathViewZoom::ShowerAgain);
    rubWhile({300, 900}, {340, 900}, 1000, zoomDragging);
    upAt({340, 900});
    EXPECT_EQ(named("water", z)->opacity(), 246);

    PickZoomTool(BathViewZoom::Towel);
    EXPECT_EQ(rubWhile(bathtest::kFoamA, bathtest::kFoamB, 400, zoomDragging), 246 - 9);
    upAt(bathtest::kFoamB);
    EXPECT_EQ(named("water", z)->opacity(), 0);

    // The toy swims once it touches the water; the close-up closes 4.5 s + 0.5 s later.
    PickZoomTool(BathViewZoom::RubberToy);
    moveTo({331, 600});
    EXPECT_TRUE(z->dragging());
    moveTo({331, 450});
    EXPECT_FALSE(z->dragging());
    upAt({331, 450});
    const double toyIn = now();
    ASSERT_TRUE(advanceUntil([] { return zoom() == nullptr; }, 6.0));
    EXPECT_NEAR(now() - toyIn, 5.0, 0.05);
    EXPECT_EQ(count(logLines(), "Done"), 1 + 4 + 1);
    EXPECT_FALSE(named("dirt", room())->isVisible());

    // Drying: the hand points at the dryer's arrival place once it is there.
    advance(2.8);
    const eng::Vec2 hand = named<HintAnimation>("tapHint", room())->tapHand()->position();
    EXPECT_NEAR(hand.x, 637, 1);
    EXPECT_NEAR(hand.y, 278, 1);
    PickDryer();
    EXPECT_TRUE(named("barFrame", room())->isVisible());
    EXPECT_EQ(played("blower.mp3"), 1);
    int steps = 0;
    while (room()->dragging() && steps < 400) {
        moveTo(steps % 2 ? bathtest::kDryB : bathtest::kDryA);
        ++steps;
        if (steps == 240) {
            EXPECT_LT(named<eng::ProgressBar>("bar", room())->percentage(), 100.f);
        }
        if (steps == 241) {
            EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", room())->percentage(), 100.f);
        }
    }
    EXPECT_EQ(steps, 246);
    EXPECT_EQ(room()->dryingCounter(), 0);
    EXPECT_FALSE(named("barFrame", room())->isVisible());
    upAt(bathtest::kDryB);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    advance(2.6);
    EXPECT_TRUE(named("nextButton", panel)->isVisible());
    EXPECT_TRUE(named("nextButton", panel)->hasRunningAction()) << "the next button breathes";
    EXPECT_EQ(played("cheer.mp3"), 1);

    // The stages' sounds, each where it belongs.
    for (const char* s : {"shampoo rub.mp3", "shower.mp3", "towel clean.mp3", "pop_up_close.mp3"})
        EXPECT_GE(played(s), 1) << s;

    ASSERT_NO_FATAL_FAILURE(tapNextButton(panel, "CareView"));
    EXPECT_EQ(WhichLevel, 2);
}

}  // namespace
