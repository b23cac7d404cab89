// Replays tests/scripts/dental.txt, the headless runner's playthrough of the dental activity,
// through the game harness and checks its trace: the scenes, and the sounds of every stage.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/activities/dental/dental_fixture.h"

// The runner's own script reader (compiled into this binary once, by the shell walk's test),
// so the test reads the script exactly as the runner does.
#include "runners/script.h"

namespace {

class DentalScriptTest : public shelltest::ShellTest {
  protected:
    void deliver(const runner::ScriptEvent& e) {
        const eng::Vec2 at = content(e.x, e.y);
        switch (e.kind) {
            case runner::ScriptEvent::Kind::Down:
                down(at, e.id);
                break;
            case runner::ScriptEvent::Kind::Move:
                move(at, e.id);
                break;
            case runner::ScriptEvent::Kind::Up:
                up(at, e.id);
                break;
            case runner::ScriptEvent::Kind::KeyBack:
                back();
                break;
            default:
                FAIL() << "line " << e.line << ": not used by this playthrough";
        }
    }
    int played(const std::string& file) const {
        int n = 0;
        for (const std::string& line : sounds())
            n += line.rfind("\"" + file + "\"", 0) == 0;
        return n;
    }
};

TEST_F(DentalScriptTest, TheScriptPlaysTheDentalActivityToTheNextLevel) {
    std::ifstream file(std::string(BRIMWELL_TESTS_DIR) + "/scripts/dental.txt");
    ASSERT_TRUE(file) << "tests/scripts/dental.txt";
    const runner::ParsedScript script = runner::parseScript(file);
    ASSERT_EQ(script.error, "");

    launch({1080, 2340});
    for (const runner::ScriptEvent& e : script.events) {
        while (now() + 1e-9 < e.time)
            frames(1);
        deliver(e);
    }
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
