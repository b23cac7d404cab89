// Replays tests/scripts/shopping.txt, the headless runner's playthrough of the supermarket,
// through the game harness and checks its trace: the scenes, the list's "Done" line, the
// sounds of the cart and of the scanner.
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "tests/activities/shopping/shopping_fixture.h"

namespace {

using ShoppingScriptTest = shelltest::ShellTest;

TEST_F(ShoppingScriptTest, TheScriptPlaysTheSupermarketToTheNextLevel) {
    launch({1080, 2340});
    double listDone = -1, counterOpen = -1, panelOpen = -1;
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("shopping.txt", [&] {
        frames(1);
        // The stage order, read off the running supermarket as it goes.
        if (auto* shop = screen<ShoppingView>()) {
            if (listDone < 0 && count(logLines(), "Done") == 1) listDone = now();
            if (counterOpen < 0 && shop->atCheckout()) counterOpen = now();
            if (panelOpen < 0 && shop->settingPanelLayer()->nextButton()->isVisible())
                panelOpen = now();
        }
    }));
    advance(1.0);

    const std::vector<std::string> expected = {"First_Screen", "MainScreen fade=1.0", "LevelScreen",
                                               "ShoppingView", "Loading_Screen",      "ToyRepair"};
    EXPECT_EQ(scenes(), expected);
    EXPECT_EQ(WhichLevel, 9);
    EXPECT_EQ(count(hostCalls(), "AppActivity.Screen_View_Name \"ShoppingView\""), 1);
    ASSERT_GT(listDone, 0);
    EXPECT_GT(counterOpen, listDone);
    EXPECT_GT(panelOpen, counterOpen);
    EXPECT_EQ(count(logLines(), "Done"), 1);
    // The menu's play button, then five things into the cart and five into the bag, each with
    // its burst; no refusals.
    EXPECT_EQ(played("PARTICLE.mp3"), 1 + 10);
    EXPECT_EQ(played("Scanner.mp3"), 5);
    EXPECT_EQ(played("wrong put 2.mp3"), 0);
    EXPECT_EQ(played("cheer.mp3"), 1);
}

}  // namespace
