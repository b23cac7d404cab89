// Replays tests/scripts/scooter.txt, the headless runner's playthrough of the garage, through
// the game harness and checks its trace: the scenes, the stages in their order by their sounds,
// the three close-ups and the way on to the next level.
#include <gtest/gtest.h>

#include "tests/activities/scooter/scooter_fixture.h"

namespace {

class ScooterScriptTest : public scootertest::ScooterTest {
  protected:
    // The script starts from the launch, not from the garage.
    void SetUp() override { ShellTest::SetUp(); }

    // Game time at which an effect was first started (once or looping); -1 if never.
    double firstPlayed(const std::string& file) const {
        for (const eng::Trace::Line& line : traceLines())
            if ((line.kind == "sfx" || line.kind == "sfx-loop") &&
                line.text.rfind("\"" + file + "\"", 0) == 0)
                return line.time;
        return -1;
    }
};

TEST_F(ScooterScriptTest, TheScriptPlaysTheGarageToTheNextLevel) {
    launch({1080, 2340});
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("scooter.txt"));
    advance(1.0);

    const std::vector<std::string> expected = {"First_Screen",   "MainScreen fade=1.0",
                                               "LevelScreen",    "Scooter",
                                               "Loading_Screen", "ShoppingView"};
    EXPECT_EQ(scenes(), expected);
    EXPECT_EQ(WhichLevel, 8);

    // The stages, each started by its own sound, in their order.
    const std::vector<std::string> order = {"soap rub.mp3",    "shower.mp3",
                                            "towel clean.mp3", "plucker hair pick.mp3",
                                            "common put.mp3",  "water pour.mp3"};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_GT(firstPlayed(order[i]), 0) << order[i];
        if (i > 0) {
            EXPECT_GT(firstPlayed(order[i]), firstPlayed(order[i - 1])) << order[i];
        }
    }
    EXPECT_EQ(played("shower.mp3"), 1);
    // The plucker at the wheel and the pincer at each of the four needles.
    EXPECT_EQ(played("plucker hair pick.mp3"), 5);
    EXPECT_EQ(played("common put.mp3"), 2);
    EXPECT_EQ(played("water pour.mp3"), 1);
    // The tyre patched, the oil machine run, the scooter repainted.
    EXPECT_EQ(played("cheer.mp3"), 3);
}

}  // namespace
