// Replays tests/scripts/bath.txt, the headless runner's playthrough of the bath, through the
// game harness and checks its trace: the scenes, the stages' "Done" lines and sounds.
#include <gtest/gtest.h>

#include "tests/activities/bath/bath_fixture.h"

namespace {

using BathScriptTest = shelltest::ShellTest;

TEST_F(BathScriptTest, TheScriptPlaysTheBathToTheNextLevel) {
    launch({1080, 2340});
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("bath.txt"));
    advance(1.0);

    const std::vector<std::string> expected = {"First_Screen", "MainScreen fade=1.0", "LevelScreen",
                                               "BathView",     "Loading_Screen",      "CareView"};
    EXPECT_EQ(scenes(), expected);
    EXPECT_EQ(WhichLevel, 2);
    // The dress, four rubbing tools, the toy and the dryer.
    EXPECT_EQ(count(logLines(), "Done"), 7);
    EXPECT_EQ(played("germ kill 1.mp3"), 3);
    EXPECT_EQ(played("shower.mp3"), 2);
    EXPECT_EQ(played("blower.mp3"), 1);
    EXPECT_GE(played("shampoo rub.mp3"), 3);
    EXPECT_GE(played("towel clean.mp3"), 1);
    EXPECT_EQ(played("cheer.mp3"), 1);
}

}  // namespace
