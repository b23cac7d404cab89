// Replays tests/scripts/care.txt, the headless runner's playthrough of the care room, through
// the game harness and checks its trace: the scenes, the stages' "Done" lines and sounds.
#include <gtest/gtest.h>

#include "tests/activities/care/care_fixture.h"

namespace {

class CareScriptTest : public caretest::CareTest {
  protected:
    // The script starts from the launch, not from the care room.
    void SetUp() override { ShellTest::SetUp(); }
};

TEST_F(CareScriptTest, TheScriptPlaysTheCareRoomToTheNextLevel) {
    launch({1080, 2340});
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("care.txt"));
    advance(1.0);

    const std::vector<std::string> expected = {"First_Screen",   "MainScreen fade=1.0",
                                               "LevelScreen",    "CareView",
                                               "Loading_Screen", "Panda_Eating"};
    EXPECT_EQ(scenes(), expected);
    EXPECT_EQ(WhichLevel, 3);
    // The script's times are counted from the care room's start.
    EXPECT_NEAR(firstTime("scene", "CareView"), 18.13, 0.01);
    // The nose, seven spots, the ear bud and the X-ray.
    EXPECT_EQ(count(logLines(), "Done"), 10);
    EXPECT_EQ(played("plunger put.mp3"), 4);
    EXPECT_GE(played("towel clean.mp3"), 5 + 7);
    // The menu's play button, the level picture, the ice bag, the tweezers six times, the tube,
    // the tissue, the ear bud, the popup's bud seven times, the X-ray and the next button.
    EXPECT_EQ(played("TapSound.mp3"), 1 + 1 + 1 + 6 + 1 + 1 + 1 + 7 + 1 + 1);
    EXPECT_EQ(played("cheer.mp3"), 1);
    EXPECT_EQ(count(hostCalls(), "AppActivity.Screen_View_Name \"CareView\""), 1);
}

}  // namespace
