// Replays tests/scripts/shell_walk.txt, the headless runner's walk through the shell with every
// activity played to its end, and checks the scenes it passes, the levels and the
// advertisements the host is asked for on the way.
#include <gtest/gtest.h>

#include "runners/script.h"
#include "tests/app/shell_fixture.h"
#include "tests/runners/shell_walk_expected.h"

namespace {

using ShellWalkTest = shelltest::ShellTest;

TEST_F(ShellWalkTest, TheScriptWalksEveryScreenOfTheShell) {
    // Read as the runner reads it, so that the activities' play parts it includes are found.
    const runner::ParsedScript script =
        runner::parseScriptFile(std::string(BRIMWELL_TESTS_DIR) + "/scripts/shell_walk.txt");
    ASSERT_EQ(script.error, "");
    ASSERT_FALSE(script.events.empty());

    launch({1080, 2340});
    replayScript(script);
    advance(2.0);

    std::vector<std::string> walk;
    for (const eng::Trace::Line& line : traceLines())
        if (std::string step = shellwalk::walkStep(line.kind, line.text); !step.empty())
            walk.push_back(step);
    EXPECT_EQ(walk, shellwalk::expectedWalk());

    EXPECT_EQ(WhichLevel, 0);
    EXPECT_TRUE(waitForScreen("LevelScreen", 0));
    // Each activity reported its screen once, the bath twice.
    for (const std::string& name : shellwalk::activitiesAfterTheBath())
        EXPECT_EQ(count(hostCalls(), "AppActivity.Screen_View_Name \"" + name + "\""),
                  name == "BathView" ? 2 : 1)
            << name;
}

}  // namespace
