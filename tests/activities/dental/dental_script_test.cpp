// Replays tests/scripts/dental.txt, the headless runner's playthrough of the dental activity,
// through the game harness and checks its trace: the scenes, and the sounds of every stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/activities/dental/dental_fixture.h"

namespace {

using DentalScriptTest = shelltest::ShellTest;

TEST_F(DentalScriptTest, TheScriptPlaysTheDentalActivityToTheNextLevel) {
    launch({1080, 2340});
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("dental.txt"));
    advance(1.0);

    const std::vector<std::string> expected = {"First_Screen", "MainScreen fade=1.0", "LevelScreen",
                                               "Dental",       "Loading_Screen",      "EatingView"};
    EXPECT_EQ(scenes(), expected);
    EXPECT_EQ(WhichLevel, 5);
    EXPECT_EQ(count(logLines(), "WhichLevel==4"), 1);
    // Two breaths, four germs, two drinks, the brushes, four green bits, the spray, and the
    // one phase-complete cheer at the end.
    EXPECT_EQ(played("Me_Breathing.mp3"), 2);
    EXPECT_EQ(played("germ kill 1.mp3"), 4);
    EXPECT_EQ(played("baby_suck_milk.mp3"), 2);
    EXPECT_GE(played("Honey Apply.mp3"), 4);
    EXPECT_EQ(played("plucker hair pick.mp3"), 4);
    EXPECT_GE(played("Me_Velo_spray.mp3"), 1);
    EXPECT_EQ(played("cheer.mp3"), 1);
}

}  // namespace
