// Replays tests/scripts/playroom.txt, the headless runner's playthrough of the playroom, through
// the game harness and checks its trace: the scenes, each game's sounds, the four ticks and the
// way on to the next level. The script does not depend on the random draws; it is replayed with
// a few seeds.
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

TEST_P(PlayroomScriptTest, TheScriptPlaysThePlayroomToTheNextLevel) {
    launch({1080, 2340});
    eng::seedArc4random(GetParam());
    eng::seedSharedRandom(GetParam());
    double completed = -1;
    ASSERT_NO_FATAL_FAILURE(replayScriptFile("playroom.txt", [&] {
        frames(1);
        auto* room = screen<PandaPlaying>();
        if (completed < 0 && room && room->tag() == PandaPlaying::kCompleteTag) completed = now();
    }));
    ASSERT_TRUE(waitForScreen("Scooter", 10.0));

    const std::vector<std::string> expected = {"First_Screen", "MainScreen fade=1.0", "LevelScreen",
                                               "PandaPlaying", "Loading_Screen",      "Scooter"};
    EXPECT_EQ(scenes(), expected);
    EXPECT_EQ(WhichLevel, 7);

    const double room = firstTime("scene", "PandaPlaying");
    const double left = firstTime("scene", "Loading_Screen");
    ASSERT_GT(room, 0);
    // Games opened: the alphabet twice (the second board by the first), two choice panels and
    // their games, the balloons.
    EXPECT_EQ(playedBetween("panel_come.mp3", room, left), 2 + 2 + 2 + 1);
    // Closed: both boards, both games and both panels, the balloons.
    EXPECT_EQ(playedBetween("pop_up_close.mp3", room, left), 2 + 2 + 2 + 1);
    // One cheer each: the right answer, the puzzle, the figure; then the room's own.
    EXPECT_EQ(playedBetween("cheer.mp3", room, left), 4);
    // Bursts: twelve pieces; five ticks (the alphabet's toy twice).
    EXPECT_EQ(playedBetween("PARTICLE.mp3", room, left), 12 + 5);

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
