// Runs tests/scripts/kitchen.txt, the kitchen's playthrough, through the headless runner as a
// process, as CI and people run it (the replay through the game harness is in
// tests/activities/activity_scripts_test.cpp).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/activities/kitchen/kitchen_fixture.h"

namespace {

const std::string kScript = std::string(BRIMWELL_TESTS_DIR) + "/scripts/kitchen.txt";

// The same script through the runner as a process, as CI and people run it.
TEST(KitchenScriptRunner, TheHeadlessRunnerPlaysItToTheDentalRoom) {
    const std::string runner = std::string(BRIMWELL_BINARY_DIR) + "/brimwell-headless";
    if (!std::filesystem::exists(runner)) GTEST_SKIP() << "the runner is not built";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brimwell-kitchen-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string trace = (dir / "trace.txt").string();
    const std::string cmd = runner + " --screen 1080x2340 --seed 1 --writable " +
                            (dir / "w").string() + " --script " + kScript + " --trace " + trace +
                            " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf;
    while (fgets(buf.data(), buf.size(), p))
        out += buf.data();
    ASSERT_EQ(pclose(p), 0) << out;

    std::ifstream in(trace);
    std::vector<std::string> scenes;
    int eaten = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string time, kind;
        words >> time >> kind;
        std::string rest;
        std::getline(words, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (kind == "scene") scenes.push_back(rest);
        if (kind == "sfx" && rest.rfind("\"BearEating.mp3\"", 0) == 0) ++eaten;
    }
    const std::vector<std::string> expected = {"First_Screen", "MainScreen fade=1.0", "LevelScreen",
                                               "Panda_Eating", "Loading_Screen",      "Dental"};
    EXPECT_EQ(scenes, expected);
    EXPECT_EQ(eaten, 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
