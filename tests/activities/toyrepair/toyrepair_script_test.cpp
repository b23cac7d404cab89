// Replays tests/scripts/toyrepair.txt, the headless runner's playthrough of the toy repair,
// through the game harness and checks its trace: the scenes, the close-ups in their order, the
// tools' "Done" lines and sounds, and the way round to the bath.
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

TEST_F(ToyRepairScriptTest, TheScriptPlaysTheToyRepairRoundToTheBath) {
    launch({1080, 2340});
    // When each close-up first stood open, and when the room's next button showed.
    double opened[3] = {-1, -1, -1};
    double panelOpen = -1;
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("toyrepair.txt", [&] {
        frames(1);
        const GuardFrameLayer* closeUps[3] = {puzzle(), doll(), cleaning()};
        for (int i = 0; i < 3; ++i)
            if (opened[i] < 0 && closeUps[i] && closeUps[i]->scale() == 1.f) opened[i] = now();
        if (panelOpen < 0 && room() && roomPanel()->nextButton()->isVisible()) panelOpen = now();
    }));
    advance(1.0);

    const std::vector<std::string> expected = {"First_Screen", "MainScreen fade=1.0", "LevelScreen",
                                               "ToyRepair",    "Loading_Screen",      "BathView"};
    EXPECT_EQ(scenes(), expected);
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_EQ(count(hostCalls(), "AppActivity.Screen_View_Name \"ToyRepair\""), 1);

    ASSERT_GT(opened[0], 0);
    EXPECT_GT(opened[1], opened[0]);
    EXPECT_GT(opened[2], opened[1]);
    EXPECT_GT(panelOpen, opened[2]);
    // The doll's sprayer and dryer, the toy's sprayer and towel.
    EXPECT_EQ(count(logLines(), "Done"), 4);
    EXPECT_EQ(played("blower.mp3"), 1);
    EXPECT_GE(played("water spray.mp3"), 2);
    EXPECT_GE(played("towel clean.mp3"), 4);
    // Bursts: the menu's play button, four pieces, three plucks, the wash, the drying, two
    // stitches, the wetting, the towel and the three repaired toys.
    EXPECT_EQ(played("PARTICLE.mp3"), 1 + 4 + 3 + 2 + 2 + 2 + 3);
    EXPECT_EQ(played("cheer.mp3"), 1);
}

}  // namespace
