// The whole toy repair from RedirectView(9) through its three close-ups to the loading screen
// and round to the bath, through touches only.
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "engine/skeleton.h"
#include "tests/activities/toyrepair/toyrepair_fixture.h"

namespace {

using toyrepairtest::ToyRepairTest;

// The fixture's helpers each wait until the piece or tool can be picked up, so the stages below
// need no waits of their own for the locks. The durations are differences between two readings of
// now(), each taken just after the event it counts from.
TEST_F(ToyRepairTest, PlaysThroughTheThreeToysToTheNextLevel) {
    ASSERT_NE(room(), nullptr);
    SettingPanel* panel = roomPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());

    // The puzzle toy rises onto the shelf and its close-up opens 3 s after the start.
    ASSERT_NE(puzzle(), nullptr);
    // The close-up is a child of the room from the start and only its scale hides it, so waiting
    // for a non-null pointer would prove nothing here.
    EXPECT_EQ(puzzle()->scale(), 0.f);
    const double start = now();
    ASSERT_TRUE(advanceUntil([] { return puzzle()->scale() == 1.f; }, 4.0));
    // 3 s of waiting and 0.5 s of growing to full scale.
    EXPECT_NEAR(now() - start, 3.5, 0.05);
    EXPECT_FLOAT_EQ(named<eng::Sprite>("puzzleToy", room())->positionY(), 266);

    SolvePuzzle();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(named("piece", i, puzzle())->isVisible()) << i;
    ASSERT_TRUE(hasNamed("finishedToy", puzzle()));
    const double solved = now();
    ASSERT_TRUE(advanceUntil([] { return puzzle() == nullptr; }, 3.0));
    EXPECT_NEAR(now() - solved, 2.1, 0.05);  // 1.6 s, then 0.5 s shrinking
    EXPECT_EQ(pictureOf(named<eng::Sprite>("puzzleToy", room())), "TR_PuzzleToy.png");
    EXPECT_EQ(named<eng::SkeletonNode>("panda", room())->currentAnimation(1), "happy_animation");
    EXPECT_FALSE(named<eng::MenuItemImage>("gearButton", panel)->isEnabled());

    // 7 s later the doll's close-up opens and the panel answers again.
    const double repaired = now();
    // This waits for the close-up to exist, not to be fully open; the first Pick waits out the
    // rest.
    ASSERT_TRUE(advanceUntil([] { return doll() != nullptr; }, 8.0));
    EXPECT_NEAR(now() - repaired, 7.0, 0.05);
    EXPECT_TRUE(named<eng::MenuItemImage>("gearButton", panel)->isEnabled());
    // The repaired toy has left the shelf, 800 below its place: 266 - 800 = -534.
    EXPECT_FLOAT_EQ(named<eng::Sprite>("puzzleToy", room())->positionY(), -534);
    EXPECT_FLOAT_EQ(named<eng::Sprite>("doll", room())->positionY(), 266);

    // The pointer holds only until the close-up goes, so the wait for its end asks doll() afresh.
    ToyRepairPart2* d = doll();
    for (int i = 0; i < 3; ++i) {
        PluckDebris(i);
        // The pluck itself takes one step off the opacity, 255 to 254; the debris is hidden later.
        EXPECT_EQ(named("debris", i, d)->opacity(), 254) << "debris " << i;
    }
    // One step of water for each counted move would reach only 241; finishing fills it to 255 and
    // clears what is left of the spots.
    EXPECT_EQ(
        RubTool(doll, ToyRepairPart2::Sprayer, toyrepairtest::kSprayA, toyrepairtest::kSprayB),
        241);
    EXPECT_EQ(named("water", d)->opacity(), 255);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(named("dirtSpot", i, d)->opacity(), 0) << "spot " << i;
    // 246 moves take the water from 255 down to 9, and finishing clears those last 9.
    EXPECT_EQ(RubTool(doll, ToyRepairPart2::Dryer, toyrepairtest::kDryA, toyrepairtest::kDryB),
              246);
    EXPECT_EQ(named("water", d)->opacity(), 0);
    EXPECT_EQ(played("blower.mp3"), 1);
    // The cracks are stitched in reverse to their indexes, so the order is left to the player.
    StitchCrack(1);
    StitchCrack(0);
    ASSERT_TRUE(advanceUntil([d] { return !named("crack", 0, d)->isVisible(); }, 3.0));
    EXPECT_EQ(named("stitch", 0, d)->opacity(), 255);
    EXPECT_EQ(named("stitch", 1, d)->opacity(), 255);
    // The clock starts when the last crack has vanished, not when the needle touched it.
    const double stitched = now();
    ASSERT_TRUE(advanceUntil([] { return doll() == nullptr; }, 7.0));
    EXPECT_NEAR(now() - stitched, 5.5, 0.05);
    EXPECT_EQ(pictureOf(named<eng::Sprite>("doll", room())), "TR_DollClean.png");
    EXPECT_FALSE(named<eng::MenuItemImage>("gearButton", panel)->isEnabled());

    ASSERT_TRUE(advanceUntil([] { return cleaning() != nullptr; }, 8.0));
    EXPECT_TRUE(named<eng::MenuItemImage>("gearButton", panel)->isEnabled());
    ToyRepairPart3* c = cleaning();
    EXPECT_EQ(
        RubTool(cleaning, ToyRepairPart3::Sprayer, toyrepairtest::kSprayA, toyrepairtest::kSprayB),
        241);
    EXPECT_EQ(named("dirtyOverlay", c)->opacity(), 255) << "the spray leaves the dirt";
    // Water and dirt fade together, 255 - 246 = 9. At the end only the water is cleared outright;
    // the overlay and the stain stay at 9.
    EXPECT_EQ(
        RubTool(cleaning, ToyRepairPart3::Towel, toyrepairtest::kTowelA, toyrepairtest::kTowelB),
        246);
    EXPECT_EQ(named("water", c)->opacity(), 0);
    EXPECT_EQ(named("dirtyOverlay", c)->opacity(), 9);
    EXPECT_EQ(named("dirtStain", c)->opacity(), 9);
    const double clean = now();
    ASSERT_TRUE(advanceUntil([] { return cleaning() == nullptr; }, 3.0));
    EXPECT_NEAR(now() - clean, 2.1, 0.05);
    EXPECT_EQ(pictureOf(named<eng::Sprite>("toy", room())), "TR_ToyFinal.png");
    EXPECT_TRUE(named<eng::MenuItemImage>("gearButton", panel)->isEnabled())
        << "not switched off after the last toy";

    // Seven tools done, and a burst of praise for each repaired toy.
    EXPECT_EQ(count(logLines(), "Done"), 4);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    ASSERT_TRUE(advanceUntil([panel] { return named("nextButton", panel)->isVisible(); }, 5.0));
    // Both spans count from the last towel move: 2.1 s until the close-up is gone, then 4 s until
    // the button shows.
    EXPECT_NEAR(now() - clean, 2.1 + 4.0, 0.05);
    EXPECT_EQ(played("cheer.mp3"), 1);
    // Three close-ups shrinking, four tools and three toys leaving.
    EXPECT_EQ(played("pop_up_close.mp3"), 3 + 4 + 3);

    // A fatal failure inside a helper returns only from that helper, so the macro is needed to
    // stop the test here too.
    ASSERT_NO_FATAL_FAILURE(tapNextButton(panel, "BathView"));
    EXPECT_EQ(WhichLevel, 1);
}

}  // namespace
