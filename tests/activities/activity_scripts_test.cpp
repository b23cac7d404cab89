// Every activity's playthrough script (tests/scripts/<activity>.txt), replayed from the launch
// through the game harness: it must reach the next level's scene, and the activity's trace must
// hold its stages' log lines and sounds. One row an activity; what only one activity checks
// (the order of its stages, other seeds) stays with that activity's tests.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/app/shell_fixture.h"

namespace {

struct Counted {
    const char* text;
    int times;
    bool atLeast = false;  // rubbing sounds restart with the finger's pace
};

struct ActivityScript {
    const char* script;
    const char* activity;  // the hub's class, which is also its reported screen name
    const char* next;      // the next level's hub
    int nextLevel;
    bool touchesOnly;  // a cancel or the back key in the script is then a failure
    std::vector<Counted> logs;
    std::vector<Counted> sounds;           // started (once or looping) while the activity ran
    std::vector<const char*> stageSounds;  // each stage's first sound, in the stages' order
    double activityStarts = 0;  // when the script reaches the hub, if it counts its times from it
};

void PrintTo(const ActivityScript& a, std::ostream* os) {
    *os << a.script;
}

// clang-format off
const ActivityScript kScripts[] = {
    {"bath.txt", "BathView", "CareView", 2, false,
     // The dress, four rubbing tools, the toy and the dryer.
     {{"Done", 7}},
     {{"germ kill 1.mp3", 3}, {"shower.mp3", 2}, {"blower.mp3", 1},
      {"shampoo rub.mp3", 3, true}, {"towel clean.mp3", 1, true}, {"cheer.mp3", 1}},
     {}},
    {"care.txt", "CareView", "Panda_Eating", 3, false,
     // The nose, seven spots, the ear bud and the X-ray.
     {{"Done", 10}},
     // Taps: the ice bag, the tweezers six times, the tube, the tissue, the ear bud, the popup's
     // bud seven times, the X-ray and the next button.
     {{"plunger put.mp3", 4}, {"towel clean.mp3", 5 + 7, true},
      {"TapSound.mp3", 1 + 6 + 1 + 1 + 1 + 7 + 1 + 1}, {"cheer.mp3", 1}},
     {}, 18.13},
    {"kitchen.txt", "Panda_Eating", "Dental", 4, false,
     {},
     // The flour, the milk and the rice pour alike; the cake and the rice are eaten, and the
     // last decoration and the eaten rice cheer.
     {{"Stir.mp3", 1}, {"Juice Pour.mp3", 1}, {"steam machine.mp3", 1}, {"flour pour.mp3", 3},
      {"water pour.mp3", 1}, {"BearEating.mp3", 2}, {"cheer.mp3", 2}},
     {}},
    {"dental.txt", "Dental", "EatingView", 5, false,
     {{"WhichLevel==4", 1}},
     // Two breaths, four germs, two drinks, the brushes, four green bits, the spray, and the
     // one phase-complete cheer at the end.
     {{"Me_Breathing.mp3", 2}, {"germ kill 1.mp3", 4}, {"baby_suck_milk.mp3", 2},
      {"Honey Apply.mp3", 4, true}, {"plucker hair pick.mp3", 4}, {"Me_Velo_spray.mp3", 1, true},
      {"cheer.mp3", 1}},
     {}},
    {"eating.txt", "EatingView", "PandaPlaying", 6, true,
     // The sauce, done once.
     {{"Done", 1}},
     // Five thoughts. Bursts: two table pieces, six jigsaw pieces, the plate, three foods on the
     // table, the sauce's two halves and four toppings. Three foods eaten, the cheer at the end.
     {{"popup_open.mp3", 5}, {"PARTICLE.mp3", 2 + 6 + 1 + 3 + 2 + 4}, {"eating.mp3", 3},
      {"shampoo rub.mp3", 2, true}, {"cheer.mp3", 1}},
     {}},
    {"playroom.txt", "PandaPlaying", "Scooter", 7, true,
     {},
     // Opened: the alphabet twice (the second board by the first), two choice panels and their
     // games, the balloons; each closed again. One cheer each for the right answer, the puzzle
     // and the figure, then the room's own. Bursts: twelve pieces; five ticks (the alphabet's toy
     // twice).
     {{"panel_come.mp3", 2 + 2 + 2 + 1}, {"pop_up_close.mp3", 2 + 2 + 2 + 1}, {"cheer.mp3", 4},
      {"PARTICLE.mp3", 12 + 5}},
     {}},
    {"scooter.txt", "Scooter", "ShoppingView", 8, false,
     {},
     // The plucker at the wheel and the pincer at each of the four needles; the tyre patched,
     // the oil machine run, the scooter repainted.
     {{"shower.mp3", 1}, {"plucker hair pick.mp3", 5}, {"common put.mp3", 2},
      {"water pour.mp3", 1}, {"cheer.mp3", 3}},
     {"soap rub.mp3", "shower.mp3", "towel clean.mp3", "plucker hair pick.mp3", "common put.mp3",
      "water pour.mp3"}},
    {"shopping.txt", "ShoppingView", "ToyRepair", 9, false,
     {{"Done", 1}},
     // Five things into the cart and five into the bag, each with its burst; no refusals.
     {{"PARTICLE.mp3", 10}, {"Scanner.mp3", 5}, {"wrong put 2.mp3", 0}, {"cheer.mp3", 1}},
     {}},
    {"toyrepair.txt", "ToyRepair", "BathView", 1, false,
     // The doll's sprayer and dryer, the toy's sprayer and towel.
     {{"Done", 4}},
     // Bursts: four pieces, three plucks, the wash, the drying, two stitches, the wetting, the
     // towel and the three repaired toys.
     {{"blower.mp3", 1}, {"water spray.mp3", 2, true}, {"towel clean.mp3", 4, true},
      {"PARTICLE.mp3", 4 + 3 + 2 + 2 + 2 + 3}, {"cheer.mp3", 1}},
     {}},
};
// clang-format on

class ActivityScriptTest : public shelltest::ShellTest,
                           public ::testing::WithParamInterface<ActivityScript> {
  protected:
    // Effects started (once or looping) from `from` on, before `to`, by file name.
    int startedBetween(const std::string& file, double from, double to) const {
        const std::string head = "\"" + file + "\"";
        int n = 0;
        for (const eng::Trace::Line& line : traceLines())
            if ((line.kind == "sfx" || line.kind == "sfx-loop") && line.time >= from &&
                line.time < to && line.text.rfind(head, 0) == 0)
                ++n;
        return n;
    }
    double firstStarted(const std::string& file) const {
        const std::string head = "\"" + file + "\"";
        for (const eng::Trace::Line& line : traceLines())
            if ((line.kind == "sfx" || line.kind == "sfx-loop") && line.text.rfind(head, 0) == 0)
                return line.time;
        return -1;
    }
};

void expectCount(int seen, const Counted& c) {
    if (c.atLeast) {
        EXPECT_GE(seen, c.times) << c.text;
    } else {
        EXPECT_EQ(seen, c.times) << c.text;
    }
}

TEST_P(ActivityScriptTest, PlaysItsActivityToTheNextLevel) {
    const ActivityScript& a = GetParam();
    scriptTouchesOnly = a.touchesOnly;
    launch({1080, 2340});
    ASSERT_NO_FATAL_FAILURE(replayScriptFile(a.script));
    ASSERT_TRUE(waitForScreen(a.next, 10.0)) << a.script;

    const std::vector<std::string> expected = {"First_Screen", "MainScreen fade=1.0", "LevelScreen",
                                               a.activity,     "Loading_Screen",      a.next};
    EXPECT_EQ(scenes(), expected);
    EXPECT_EQ(WhichLevel, a.nextLevel);
    EXPECT_EQ(
        count(hostCalls(), std::string("AppActivity.Screen_View_Name \"") + a.activity + "\""), 1);

    const double from = firstTime("scene", a.activity);
    const double to = firstTime("scene", "Loading_Screen");
    ASSERT_GT(from, 0);
    if (a.activityStarts > 0) {
        EXPECT_NEAR(from, a.activityStarts, 0.01);
    }
    for (const Counted& c : a.logs)
        expectCount(count(logLines(), c.text), c);
    for (const Counted& c : a.sounds)
        expectCount(startedBetween(c.text, from, to), c);
    for (size_t i = 0; i < a.stageSounds.size(); ++i) {
        EXPECT_GT(firstStarted(a.stageSounds[i]), from) << a.stageSounds[i];
        if (i > 0) {
            EXPECT_GT(firstStarted(a.stageSounds[i]), firstStarted(a.stageSounds[i - 1]))
                << a.stageSounds[i];
        }
    }
}

std::string scriptName(const ::testing::TestParamInfo<ActivityScript>& info) {
    std::string name = info.param.script;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Activities, ActivityScriptTest, ::testing::ValuesIn(kScripts), scriptName);

}  // namespace
