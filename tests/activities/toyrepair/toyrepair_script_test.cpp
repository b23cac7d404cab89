// Replays tests/scripts/toyrepair.txt, the toy repair's playthrough: the three close-ups open in
// turn, then the room's next button shows (what every
// activity's script must do is checked in tests/activities/activity_scripts_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "engine/menu.h"
#include "tests/activities/toyrepair/toyrepair_fixture.h"

namespace {

class ToyRepairScriptTest : public toyrepairtest::ToyRepairTest {
  protected:
    // The script starts from the launch, not from the room.
    void SetUp() override { ShellTest::SetUp(); }
};

TEST_F(ToyRepairScriptTest, TheCloseUpsOpenInTurnBeforeTheNextButton) {
    launch({1080, 2340});
    // When each close-up first stood open, and when the room's next button showed.
    double opened[3] = {-1, -1, -1};
    double panelOpen = -1;
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("toyrepair.txt", [&] {
        frames(1);
        const GuardFrameLayer* closeUps[3] = {puzzle(), doll(), cleaning()};
        for (int i = 0; i < 3; ++i)
            if (opened[i] < 0 && closeUps[i] && closeUps[i]->scale() == 1.f) opened[i] = now();
        if (panelOpen < 0 && room() && named("nextButton", roomPanel())->isVisible())
            panelOpen = now();
    }));
    advance(1.0);

    ASSERT_GT(opened[0], 0);
    EXPECT_GT(opened[1], opened[0]);
    EXPECT_GT(opened[2], opened[1]);
    EXPECT_GT(panelOpen, opened[2]);
}

}  // namespace
