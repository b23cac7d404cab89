// The exit popup: its two answers, the touches it takes, and its place above everything else.
#include <gtest/gtest.h>

#include <memory>

#include "app/ExitPopup.h"
#include "engine/input.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "kit/SettingPanel.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::ShellTest;

// Drives the exit popup through simulated taps and a stepped clock, then compares the recorded
// host calls and scene changes with exact lists. Each test starts with the popup already open,
// because SetUp launches the app, opens the settings panel by its gear and taps the menu button
// there. The tests then answer, tap elsewhere, add a competing layer, press back or remove a
// popup's parent. The trace accumulates until cleared, so a test clears it just before the action
// it measures.
class ExitPopupTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        host.adPause = 0;
        launch();
        // Starts away from 0, the value Yes leaves behind, so a test can tell whether Yes took
        // effect.
        WhichLevel = 1;
        runScene(shelltest::PanelScreen::createScene());
        tapNode(named("gearButton", panel()));
        advance(1.1);
        // Drops the calls made by launching and opening the panel; what follows in the trace
        // belongs to opening the popup.
        clearTrace();
        tapNode(panel()->menuButton());
        advance(0.6);  // the panel's 0.51 s lock
    }
    static SettingPanel* panel() { return screen<shelltest::PanelScreen>()->panel; }
    // Looked up afresh on each call, so it gives null once the popup has left the panel.
    static ExitPopup* popup() { return dynamic_cast<ExitPopup*>(panel()->childByTag(1000)); }
};

TEST_F(ExitPopupTest, OpeningHidesTheBannerAndShowsTheBox) {
    // Asserted, not expected: the checks below dereference the popup.
    ASSERT_NE(popup(), nullptr);
    // No clearTrace since SetUp's, so the repeated HideBanner_Ad comes from the opening itself.
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"AppActivity.HideBanner_Ad", "AppActivity.HideBanner_Ad",
                                        "AppActivity.BoxAD_Call"}));
    EXPECT_EQ(popup()->localZOrder(), 100);
    EXPECT_FLOAT_EQ(named<eng::ColorLayer>("dim", popup())->globalZOrder(), 10);
    EXPECT_EQ(named<eng::ColorLayer>("dim", popup())->opacity(), 150);
    EXPECT_TRUE(popup()->isTouchEnabled());
}

// The first answer counts: the second tap finds the dim layer busy.
TEST_F(ExitPopupTest, NoThenYesWithinPointFourSecondsOnlyCloses) {
    clearTrace();
    tapNode(named("noButton", popup()));
    advance(0.2);
    tapNode(named("yesButton", popup()));
    advance(0.3);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(WhichLevel, 1);
    // One closing only: an accepted Yes would have added LoadAds and CallAdmobAdsNative.
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"AppActivity.HideBox_Ad", "AppActivity.HideBanner_Ad",
                                        "AppActivity.HideBox_Ad", "AppActivity.CallShowBannerAd"}));
    // Yes needs up to 0.45 s to change the scene; tapped at 0.2 s it would show by 0.65 s, and
    // this wait runs to 1.5 s.
    advance(1.0);
    EXPECT_TRUE(scenes().empty()) << "the activity goes on";
    EXPECT_NE(screen<shelltest::PanelScreen>(), nullptr);
}

TEST_F(ExitPopupTest, YesLeavesForTheLevelScreen) {
    clearTrace();
    tapNode(named("yesButton", popup()));
    // Brackets the delay: nothing at 0.35 s, the change by 0.45 s.
    advance(0.35);
    EXPECT_TRUE(scenes().empty());
    advance(0.1);
    EXPECT_EQ(WhichLevel, 0);
    EXPECT_EQ(scenes(), std::vector<std::string>{"LevelScreen"});
    const std::vector<std::string> calls = hostCalls();
    // Keeps begin() + 7 within the vector; calls after the seventh are not compared.
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 7),
              (std::vector<std::string>{"AppActivity.LoadAds", "AppActivity.CallAdmobAdsNative",
                                        "AppActivity.HideBox_Ad", "AppActivity.HideBox_Ad",
                                        "AppActivity.HideBanner_Ad", "AppActivity.HideBox_Ad",
                                        "AppActivity.CallShowBannerAd"}));
    // The scene change takes the popup away; it makes no calls of its own then.
    clearTrace();
    frames(2);
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(ExitPopupTest, ATapOutsideTheButtonsIsSwallowed) {
    clearTrace();
    // The sound button lies under the dim layer.
    tapNode(panel()->soundButton());
    tapContent(384, 1000);
    // Well past the 0.45 s a Yes takes, so a delayed answer would show too.
    advance(1.5);
    EXPECT_NE(popup(), nullptr);
    EXPECT_TRUE(music);
    EXPECT_TRUE(scenes().empty());
    EXPECT_TRUE(hostCalls().empty());
}

// A popup the activity opens after the exit popup must not take the dialog's touches.
TEST_F(ExitPopupTest, ALaterPopupOfTheActivityDoesNotTakeTheDialogsTouches) {
    eng::Layer* later = eng::Layer::create();
    int taken = 0;
    auto listener = std::make_unique<eng::TouchListener>();
    listener->setSwallowTouches(true);
    // Returning true while swallowing would claim the touch, so a count of 0 means this layer was
    // never offered it.
    listener->onBegan = [&taken](const eng::Touch&) {
        ++taken;
        return true;
    };
    later->addTouchListener(std::move(listener));
    screen<shelltest::PanelScreen>()->addChild(later, 2000);  // above the settings panel
    frames(1);
    tapNode(named("noButton", popup()));
    advance(0.5);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(popup(), nullptr);
}

// A close-up that closes itself while its panel's exit popup is open.
TEST_F(ExitPopupTest, RemovedWithItsParentItPutsTheBannerBack) {
    eng::Layer* closeUp = eng::Layer::create();
    screen<shelltest::PanelScreen>()->addChild(closeUp, 100);
    SettingPanel* closeUpPanel = SettingPanel::create();
    closeUp->addChild(closeUpPanel, 1000);
    closeUpPanel->addChild(ExitPopup::create(), SettingPanel::kExitPopupZ,
                           SettingPanel::kExitPopupTag);
    frames(1);
    clearTrace();
    closeUp->removeFromParent();
    // No frame runs after the removal, so these calls must come during removeFromParent itself;
    // they are the same four that answering No makes.
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"AppActivity.HideBox_Ad", "AppActivity.HideBanner_Ad",
                                        "AppActivity.HideBox_Ad", "AppActivity.CallShowBannerAd"}));
}

TEST_F(ExitPopupTest, TheBackKeyDoesNothing) {
    clearTrace();
    back();
    // As long as the No test allows for closing, so a back key that acted as No would be caught.
    advance(0.5);
    EXPECT_NE(popup(), nullptr);
    EXPECT_TRUE(hostCalls().empty());
}

}  // namespace
