// Replays tests/scripts/eating.txt, the headless runner's playthrough of the eating table,
// through the game harness and checks its trace: the scenes, the stages' sounds and log lines.
#include <gtest/gtest.h>

#include "tests/activities/eating/eating_fixture.h"

namespace {

class EatingScriptTest : public eatingtest::EatingTest {
  protected:
    // The script starts from the launch, not from the table, and its playthrough is touches
    // only.
    void SetUp() override {
        ShellTest::SetUp();
        scriptTouchesOnly = true;
    }
};

TEST_F(EatingScriptTest, TheScriptPlaysTheEatingTableToTheNextLevel) {
    launch({1080, 2340});
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("eating.txt"));
    ASSERT_TRUE(waitForScreen("PandaPlaying", 10.0));

    const std::vector<std::string> expected = {"First_Screen",   "MainScreen fade=1.0",
                                               "LevelScreen",    "EatingView",
                                               "Loading_Screen", "PandaPlaying"};
    EXPECT_EQ(scenes(), expected);
    EXPECT_EQ(WhichLevel, 6);
    const double table = firstTime("scene", "EatingView");
    const double left = firstTime("scene", "Loading_Screen");
    // Five thoughts. Bursts: two table pieces, six jigsaw pieces, the plate, three foods on the
    // table, the sauce's two halves and four toppings. Three foods eaten, the sauce done once,
    // the cheer at the end.
    EXPECT_EQ(playedBetween("popup_open.mp3", table, left), 5);
    EXPECT_EQ(playedBetween("PARTICLE.mp3", table, left), 2 + 6 + 1 + 3 + 2 + 4);
    EXPECT_EQ(playedBetween("eating.mp3", table, left), 3);
    EXPECT_EQ(count(logLines(), "Done"), 1);
    EXPECT_GE(playedBetween("shampoo rub.mp3", table, left), 2);
    EXPECT_EQ(playedBetween("cheer.mp3", table, left), 1);
    // The jigsaw's pieces (from 10 s in) come before the first bite, the sauce between the first
    // and second.
    const double firstBite = firstTime("sfx", "\"eating.mp3\"");
    const double sauceDone = firstTime("log", "Done");
    EXPECT_GT(firstBite - table, 20.0);
    EXPECT_GT(sauceDone, firstBite);
}

}  // namespace
