// The loading screen between two activities: 6 s under a box advertisement, then the next
// activity; it answers no touch and no back key.
#include <gtest/gtest.h>

#include "app/Loading_Screen.h"
#include "engine/menu.h"
#include "engine/progress_bar.h"
#include "kit/Globals.h"
#include "kit/SettingPanel.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::ShellTest;

class LoadingScreenTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The host is set up before launch(), as in the shared launch helpers, so that the
        // full-screen advertisement's pause does not shift the times measured in the tests.
        host.adPause = 0;
        launch();
    }
};

TEST_F(LoadingScreenTest, AfterTheNinthActivityItLeadsToTheBath) {
    WhichLevel = 9;
    runScene(shelltest::PanelScreen::createScene());
    SettingPanel* panel = screen<shelltest::PanelScreen>()->panel;
    panel->OpenSettingPanel();  // the activity is complete
    advance(1.1);
    clearTrace();
    tapNode(named("nextButton", panel));
    // The change of scene is pinned between 0.95 s and 1.05 s after the tap: nothing in the trace
    // at the first check, the loading screen at the second.
    advance(0.95);
    EXPECT_TRUE(scenes().empty());
    advance(0.1);
    ASSERT_EQ(scenes(), std::vector<std::string>{"Loading_Screen"});
    const double shown = firstTime("scene", "Loading_Screen");
    frames(1);
    Loading_Screen* loading = screen<Loading_Screen>();
    ASSERT_NE(loading, nullptr);
    EXPECT_FLOAT_EQ(loading->positionY(), HeightAdjust);
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"AppActivity.HideBanner_Ad", "AppActivity.HideBanner_Ad",
                                        "AppActivity.BoxAD_Call"}));

    // Touches and the back key change nothing; an ended touch is logged, a cancelled one not.
    clearTrace();
    tapContent(384, 650);
    downAt({100, 200}, 1);
    cancel(content(100, 200), 1);
    EXPECT_EQ(logLines(), std::vector<std::string>{"Vec2(384,650)"});
    // This press comes before the key listener has had its one second, the later one after it, so
    // both states are shown to do nothing.
    back();
    advance(1.5);
    back();
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_TRUE(scenes().empty());
    EXPECT_TRUE(loading->isKeyBackOn());
    EXPECT_NEAR(named<eng::ProgressBar>("loadingBar", loading)->percentage(),
                100.f * (now() - shown) / 6.0, 1.0);

    // Steps to 0.02 s past the sixth second, counted from the trace's scene line, so the frames
    // spent on the touches above do not matter.
    advance(shown + 6.0 - now() + 0.02);
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_EQ(count(logLines(), "WhichLevel==10"), 1);
    EXPECT_EQ(scenes(), std::vector<std::string>{"BathView"});
    EXPECT_NEAR(firstTime("scene", "BathView"), shown + 6.0, 2 * brimwell::test::kFrame);
    const std::vector<std::string> calls = hostCalls();
    ASSERT_GE(calls.size(), 8u);
    // The last four calls are the run that RedirectView makes before a scene; the new scene's own
    // calls may follow, hence the cut at eight.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 8),
              (std::vector<std::string>{"AppActivity.HideBanner_Ad", "AppActivity.HideBox_Ad",
                                        "AppActivity.LoadAds", "AppActivity.CallAdmobAdsNative",
                                        "AppActivity.HideBox_Ad", "AppActivity.HideBanner_Ad",
                                        "AppActivity.HideBox_Ad", "AppActivity.CallShowBannerAd"}));
}

TEST_F(LoadingScreenTest, TheBackKeyListenerWaitsOneSecondAndTouchMethodHoldsTouchesOff) {
    WhichLevel = 4;
    runScene(Loading_Screen::createScene());
    Loading_Screen* loading = screen<Loading_Screen>();
    EXPECT_FALSE(loading->isKeyBackOn());
    EXPECT_TRUE(loading->isTouchOn());
    advance(1.05);
    EXPECT_TRUE(loading->isKeyBackOn());

    loading->Touch_Method(2.0f);
    EXPECT_FALSE(loading->isTouchOn());
    advance(1.0);
    // Counted from the first call, the old switch-on was due at 2.0 s and the new one is due at
    // 1.0 + 0.5 = 1.5 s; the checks fall at 1.45 s and 1.55 s.
    loading->Touch_Method(0.5f);  // replaces the pending switch-on
    advance(0.45);
    EXPECT_FALSE(loading->isTouchOn());
    advance(0.1);
    EXPECT_TRUE(loading->isTouchOn());
    // That makes 1.05 + 1.0 + 0.45 + 0.1 + 5.0 = 7.6 s on the screen, past its six, so the level
    // has gone from 4 to 5, which leads to EatingView.
    advance(5.0);
    EXPECT_EQ(WhichLevel, 5);
    EXPECT_NE(firstTime("scene", "EatingView"), -1);
}

}  // namespace
