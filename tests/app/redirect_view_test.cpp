// Level routing: the scene for each number, the wrap after the ninth activity, and the
// advertisement calls every path makes.
#include <gtest/gtest.h>

#include "app/RedirectView.h"
#include "kit/Globals.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::ShellTest;

// The order counts, and the box is hidden twice: the tests compare the whole list, not just its
// members.
const std::vector<std::string> kBannerBack = {"AppActivity.HideBox_Ad", "AppActivity.HideBanner_Ad",
                                              "AppActivity.HideBox_Ad",
                                              "AppActivity.CallShowBannerAd"};

class RedirectViewTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        launchToEmptyScene();
    }
    // Host calls up to the new scene's own (its screen name and whatever it asks for).
    std::vector<std::string> callsBeforeScene() const {
        // Cuts the list to the length of kBannerBack. The min() matters when fewer calls were
        // made: resize() alone would pad with empty strings, whereas a short list stays short and
        // fails the comparison.
        std::vector<std::string> calls = hostCalls();
        calls.resize(std::min(calls.size(), kBannerBack.size()));
        return calls;
    }
};

TEST_F(RedirectViewTest, EachLevelStartsItsSceneAndTheBannerComesBack) {
    // The index is the level number: 0 is the level screen, 5 is EatingView, 9 is ToyRepair.
    const char* classes[] = {"LevelScreen",  "BathView",   "CareView",     "Panda_Eating",
                             "Dental",       "EatingView", "PandaPlaying", "Scooter",
                             "ShoppingView", "ToyRepair"};
    for (int level = 0; level <= 9; ++level) {
        clearTrace();
        WhichLevel = level;
        RedirectView(level);
        EXPECT_EQ(scenes(), std::vector<std::string>{classes[level]}) << "level " << level;
        EXPECT_EQ(callsBeforeScene(), kBannerBack) << "level " << level;
        EXPECT_EQ(count(hostCalls(),
                        std::string("AppActivity.Screen_View_Name \"") + classes[level] + "\""),
                  1);
        EXPECT_EQ(WhichLevel, level);
        frames(1);
        // With a limit of 0 the scene is checked once, so the single frame above must have been
        // enough to make it the running one.
        EXPECT_TRUE(waitForScreen(classes[level], 0));
    }
}

TEST_F(RedirectViewTest, PastTheNinthActivityPlayStartsAgainAtTheBath) {
    WhichLevel = 10;
    RedirectView(10);
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_EQ(scenes(), std::vector<std::string>{"BathView"});
    EXPECT_EQ(callsBeforeScene(), kBannerBack);
    // The wrap reads the global, not the argument.
    clearTrace();
    WhichLevel = 11;
    // Argument 4 alone would give Dental; BathView shows that the 11 in WhichLevel decided.
    RedirectView(4);
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_EQ(scenes(), std::vector<std::string>{"BathView"});
}

// The wrap looks at WhichLevel, which is held at 5 here, so argument 12 is not turned into the
// bath. The host calls are compared whole, since no new scene adds its own.
TEST_F(RedirectViewTest, ALevelOutsideTheTableMakesTheCallsAndLeavesTheSceneInPlace) {
    eng::Scene* before = eng::director().runningScene();
    for (int level : {12, -1}) {
        clearTrace();
        WhichLevel = 5;
        RedirectView(level);
        EXPECT_EQ(hostCalls(), kBannerBack) << "level " << level;
        EXPECT_TRUE(scenes().empty());
        frames(2);
        EXPECT_EQ(eng::director().runningScene(), before);
        EXPECT_EQ(WhichLevel, 5);
    }
}

}  // namespace
