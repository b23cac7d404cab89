// The main menu: its buttons, the locks they share, and the particle file of the play burst.
#include <gtest/gtest.h>

#include "app/ExitPopup.h"
#include "app/LevelScreen.h"
#include "app/MainScreen.h"
#include "engine/audio.h"
#include "engine/menu.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "kit/SettingPanel.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::ShellTest;

class MainScreenTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        host.adPause = 0;
        launch();
        openMenu();
    }
    // Replaces the running scene with a new menu and clears the trace afterwards, so a test sees
    // just what follows the creation. A test that wants the creation calls themselves must run the
    // scene without this helper.
    MainScreen* openMenu() {
        runScene(MainScreen::createScene());
        clearTrace();
        return menu();
    }
    static MainScreen* menu() { return screen<MainScreen>(); }
    // The file of the burst the play button left on the menu, or "" when there is none.
    static std::string burstFile() {
        // Looks at the menu's direct children and takes the first particle system. The menu must
        // still be the running scene, because menu() gives null once another screen's layer has
        // taken its place.
        for (eng::Node* child : menu()->children())
            if (auto* burst = dynamic_cast<eng::ParticleSystem*>(child)) return burst->file();
        return "";
    }
};

TEST_F(MainScreenTest, CreationHidesEveryAdvertisementAndReportsTheScreen) {
    openMenu();
    runScene(MainScreen::createScene());
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"AppActivity.HideBanner_Ad", "AppActivity.HideBox_Ad",
                                        "AppActivity.Screen_View_Name \"MainScreen\""}));
    EXPECT_FLOAT_EQ(menu()->positionY(), HeightAdjust);
}

TEST_F(MainScreenTest, TwoQuickTapsOnPlayMakeOneChangeOfScene) {
    tapNode(named("playButton"));
    advance(0.1);
    tapNode(named("playButton"));
    EXPECT_EQ(burstFile(), "ToolCompleteParti5.plist") << "first visit: WhichLevel is the bath";
    advance(0.2);
    EXPECT_TRUE(scenes().empty()) << "the pulse comes first";
    // Now 0.1 + 0.2 + 0.25 = 0.55 s after the first tap. At 0.3 s there was no change yet, so it
    // falls between the two, and the second tap at 0.1 s has added none.
    advance(0.25);
    EXPECT_EQ(scenes(), std::vector<std::string>{"LevelScreen"});
    int taps = 0, bursts = 0;
    for (const std::string& s : sounds()) {
        // The comparison is a bool added as 0 or 1; find() is used because a sound line holds more
        // than the file name.
        taps += s.find("TapSound.mp3") != std::string::npos;
        bursts += s.find("PARTICLE.mp3") != std::string::npos;
    }
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(bursts, 1);
}

TEST_F(MainScreenTest, TheSoundButtonAnswersOncePerPointFourSeconds) {
    ASSERT_TRUE(music);
    tapNode(named<eng::Sprite>("soundButton"));
    EXPECT_FALSE(music);
    EXPECT_FLOAT_EQ(eng::Audio::get().backgroundMusicVolume(), 0.f);
    advance(0.3);
    tapNode(named<eng::Sprite>("soundButton"));
    EXPECT_FALSE(music) << "second tap within 0.4 s is ignored";
    // The lock is the background's: the rate button is refused too.
    tapNode(named("rateButton"));
    EXPECT_EQ(count(hostCalls(), "AppActivity.Review_Popup"), 0);
    // This brings the next tap to 0.45 s after the first but only 0.15 s after the refused ones,
    // so a refused tap does not prolong the lock.
    advance(0.15);
    tapNode(named<eng::Sprite>("soundButton"));
    EXPECT_TRUE(music);
    EXPECT_FLOAT_EQ(eng::Audio::get().backgroundMusicVolume(), BgVolume);
    // The accepted tap has locked the buttons again, so the rate button needs its own wait.
    advance(0.45);
    tapNode(named("rateButton"));
    EXPECT_EQ(count(hostCalls(), "AppActivity.Review_Popup"), 1);
}

TEST_F(MainScreenTest, WithTheMusicOffTheMenuStartsSilentAndOneTapRestoresIt) {
    music = false;
    // The menu from SetUp was built with the music on, so a second one is opened to see how it
    // starts with the flag off.
    openMenu();
    EXPECT_EQ(named<eng::Sprite>("soundButton")->texture()->name(), "MS_SoundOff.png");
    EXPECT_FLOAT_EQ(eng::Audio::get().backgroundMusicVolume(), 0.f);
    tapNode(named<eng::Sprite>("soundButton"));
    EXPECT_TRUE(music);
    EXPECT_EQ(named<eng::Sprite>("soundButton")->texture()->name(), "MS_SoundOn.png");
    EXPECT_FLOAT_EQ(eng::Audio::get().backgroundMusicVolume(), BgVolume);
}

TEST_F(MainScreenTest, TheShareButtonIsOutOfReach) {
    // The content area is 1300 high, so a centre above 10000 puts the button far off the screen,
    // where no touch lands.
    EXPECT_GT(worldCentre(named("shareButton")).y, 10000.f);
}

// Back from an activity through the exit popup, WhichLevel is 0 and the burst is the default.
TEST_F(MainScreenTest, AfterTheExitPopupThePlayBurstUsesTheDefaultFile) {
    WhichLevel = 1;
    runScene(shelltest::PanelScreen::createScene());
    SettingPanel* panel = screen<shelltest::PanelScreen>()->panel;
    tapNode(named("gearButton", panel));
    advance(1.1);
    tapNode(panel->menuButton());
    advance(0.6);
    auto* popup = dynamic_cast<ExitPopup*>(panel->childByTag(1000));
    // The cast also gives null when tag 1000 belongs to some other kind of node, so this check
    // covers a missing popup and a wrong one.
    ASSERT_NE(popup, nullptr);
    tapNode(named("yesButton", popup));
    ASSERT_TRUE(waitForScreen("LevelScreen", 1.0));
    EXPECT_EQ(WhichLevel, 0);
    advance(3.0);
    tapNode(named("homeButton"));
    ASSERT_TRUE(waitForScreen("MainScreen", 2.0));
    tapNode(named("playButton"));
    EXPECT_EQ(burstFile(), "ToolCompleteParti4.plist");
}

}  // namespace
