// Replays tests/scripts/playroom.txt, the playroom's playthrough, with a few seeds (the script
// does not depend on the random draws): the games come in their order and the room completes
// before its next button is tapped (what every
// activity's script must do is checked in tests/activities/activity_scripts_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/random.h"
#include "tests/activities/playroom/playroom_fixture.h"

namespace {

class PlayroomScriptTest : public playroomtest::PlayroomTest,
                           public ::testing::WithParamInterface<uint32_t> {
  protected:
    // The script starts from the launch, not from the room, and its playthrough is touches
    // only.
    void SetUp() override {
        ShellTest::SetUp();
        scriptTouchesOnly = true;
    }

    double firstAfter(const std::string& file, double from) const {
        for (const eng::Trace::Line& line : traceLines())
            if (line.kind == "sfx" && line.time >= from &&
                line.text.rfind("\"" + file + "\"", 0) == 0)
                return line.time;
        return -1;
    }
};

TEST_P(PlayroomScriptTest, WhateverTheSeedTheGamesComeInTurnAndTheRoomCompletes) {
    launch({1080, 2340});
    eng::seedArc4random(GetParam());
    eng::seedSharedRandom(GetParam());
    double completed = -1;
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("playroom.txt", [&] {
        frames(1);
        auto* room = screen<PandaPlaying>();
        // The room is tagged 2 once every toy is ticked.
        if (completed < 0 && room && room->tag() == 2) completed = now();
    }));
    ASSERT_TRUE(waitForScreen("Scooter", 10.0));

    const double room = firstTime("scene", "PandaPlaying");
    const double left = firstTime("scene", "Loading_Screen");
    ASSERT_GT(room, 0);
    // The stages in order: the alphabet's cheer, the puzzle's, the figure's, then balloons.
    const double alphabetCheer = firstAfter("cheer.mp3", room);
    const double puzzleCheer = firstAfter("cheer.mp3", alphabetCheer + 0.1);
    const double figureCheer = firstAfter("cheer.mp3", puzzleCheer + 0.1);
    EXPECT_GT(alphabetCheer, room + 5);
    EXPECT_LT(alphabetCheer, room + 8);
    EXPECT_GT(puzzleCheer, room + 22);
    EXPECT_LT(puzzleCheer, room + 27);
    EXPECT_GT(figureCheer, room + 38);
    EXPECT_LT(figureCheer, room + 40);
    double firstPop = left;
    for (const char* pop : {"pop1.mp3", "pop2.mp3", "pop3.mp3"})
        if (const double t = firstAfter(pop, room); t > 0) firstPop = std::min(firstPop, t);
    EXPECT_GT(firstPop, figureCheer);

    // The room was complete before the next button was tapped, and the panel answered it.
    ASSERT_GT(completed, 0) << "seed " << GetParam();
    EXPECT_LT(completed, 104.5 - 1.0);
    EXPECT_GT(completed, firstPop);
    EXPECT_EQ(babyPlayingItem, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayroomScriptTest, ::testing::Values(6u, 61u, 612u));

}  // namespace
