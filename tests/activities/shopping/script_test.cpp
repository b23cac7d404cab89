// Replays tests/scripts/shopping.txt, the supermarket's playthrough: the list is done, then the
// counter opens, then the panel's next button shows (what every
// activity's script must do is checked in tests/activities/activity_scripts_test.cpp).
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "tests/activities/shopping/shopping_fixture.h"

namespace {

using ShoppingScriptTest = shelltest::ShellTest;

TEST_F(ShoppingScriptTest, TheListTheCounterAndThePanelComeInTurn) {
    launch({1080, 2340});
    double listDone = -1, counterOpen = -1, panelOpen = -1;
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("shopping.txt", [&] {
        frames(1);
        // The stage order, read off the running supermarket as it goes.
        if (auto* shop = screen<ShoppingView>()) {
            if (listDone < 0 && count(logLines(), "Done") == 1) listDone = now();
            if (counterOpen < 0 && shop->atCheckout()) counterOpen = now();
            if (panelOpen < 0 && named("nextButton", shop->settingPanelLayer())->isVisible())
                panelOpen = now();
        }
    }));
    advance(1.0);

    ASSERT_GT(listDone, 0);
    EXPECT_GT(counterOpen, listDone);
    EXPECT_GT(panelOpen, counterOpen);
}

}  // namespace
