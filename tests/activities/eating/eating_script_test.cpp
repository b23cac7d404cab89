// Replays tests/scripts/eating.txt, the headless runner's playthrough of the eating table, and
// checks the order of its stages (what every activity's script must do is checked in
// tests/activities/activity_scripts_test.cpp).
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

TEST_F(EatingScriptTest, TheJigsawComesBeforeTheFirstBiteAndTheSauceAfterIt) {
    launch({1080, 2340});
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("eating.txt"));
    ASSERT_TRUE(waitForScreen("PandaPlaying", 10.0));
    const double table = firstTime("scene", "EatingView");
    // The jigsaw's pieces (from 10 s in) come before the first bite, the sauce between the first
    // and second.
    const double firstBite = firstTime("sfx", "\"eating.mp3\"");
    const double sauceDone = firstTime("log", "Done");
    EXPECT_GT(firstBite - table, 20.0);
    EXPECT_GT(sauceDone, firstBite);
}

}  // namespace
