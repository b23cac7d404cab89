// Replays tests/scripts/shell_walk.txt, the headless runner's walk through the shell, and
// checks the scenes it passes and the advertisements the host is asked for on the way.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/menu.h"
#include "kit/SceneFrame.h"
#include "kit/SettingPanel.h"
#include "runners/script.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::ShellTest;

class ShellWalkTest : public ShellTest {
  protected:
    // The walk is about the shell, not the activities: an activity counts as finished as soon
    // as it is running, so its panel offers the next button (the stand-in hubs do this
    // themselves; a real activity gets the same shortcut).
    // A swallowing popup over the hub keeps taps from the hub's panel, so then it is the
    // popup's own panel that offers the next button (the toy repair opens one at once).
    void finishRunningActivity() {
        auto* hub = screen<FramedLayer>();
        SettingPanel* panel = hub ? hub->settingPanelLayer() : nullptr;
        for (eng::Node* child : hub ? hub->children() : std::vector<eng::Node*>{})
            if (auto* popup = dynamic_cast<FramedLayer*>(child);
                popup && popup->frameTraits().swallowsTouches && popup->settingPanelLayer())
                panel = popup->settingPanelLayer();
        if (panel && !panel->nextButton()->isVisible()) panel->OpenSettingPanel();
    }
    void step() {
        frames(1);
        finishRunningActivity();
    }
    // Scene changes and the advertisement-related host calls, in the order they happened.
    std::vector<std::string> walk() const {
        std::vector<std::string> out;
        for (const eng::Trace::Line& line : traceLines()) {
            if (line.kind == "scene") out.push_back("scene " + line.text);
            if (line.kind != "host") continue;
            for (const char* call : {"CallAdmobAdsNative", "BoxAD_Call", "CallShowBannerAd"})
                if (line.text == std::string("AppActivity.") + call) out.push_back(call);
        }
        return out;
    }
};

TEST_F(ShellWalkTest, TheScriptWalksEveryScreenOfTheShell) {
    std::ifstream file(std::string(BRIMWELL_TESTS_DIR) + "/scripts/shell_walk.txt");
    ASSERT_TRUE(file) << "tests/scripts/shell_walk.txt";
    const runner::ParsedScript script = runner::parseScript(file);
    ASSERT_EQ(script.error, "");

    launch({1080, 2340});
    replayScript(script, [this] { step(); });
    advance(2.0);

    // Every scene start through RedirectView brings the banner back; the level screen asks
    // for it once more itself. Each change of activity asks for a full-screen advertisement;
    // the loading screen and the exit popup show the box.
    std::vector<std::string> expected = {
        "scene First_Screen", "scene MainScreen fade=1.0", "CallShowBannerAd", "scene LevelScreen",
        "CallAdmobAdsNative", "CallShowBannerAd",          "scene BathView"};
    const char* next[] = {"CareView", "Panda_Eating", "Dental",    "EatingView", "PandaPlaying",
                          "Scooter",  "ShoppingView", "ToyRepair", "BathView"};
    for (const char* activity : next) {
        for (const char* step :
             {"BoxAD_Call", "scene Loading_Screen", "CallAdmobAdsNative", "CallShowBannerAd"})
            expected.push_back(step);
        expected.push_back(std::string("scene ") + activity);
    }
    for (const char* step : {"BoxAD_Call", "CallAdmobAdsNative", "CallShowBannerAd",
                             "CallShowBannerAd", "scene LevelScreen"})
        expected.push_back(step);
    EXPECT_EQ(walk(), expected);

    EXPECT_EQ(WhichLevel, 0);
    EXPECT_TRUE(waitForScreen("LevelScreen", 0));
    // Each activity reported its screen once, the bath twice.
    for (const char* name : next)
        EXPECT_EQ(count(hostCalls(), std::string("AppActivity.Screen_View_Name \"") + name + "\""),
                  std::string(name) == "BathView" ? 2 : 1)
            << name;
}

}  // namespace
