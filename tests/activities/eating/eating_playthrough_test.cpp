// The whole eating table from RedirectView(5) to level 6, through touches only.
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "kit/SettingPanel.h"
#include "tests/activities/eating/eating_fixture.h"

namespace {

using eatingtest::EatingTest;

TEST_F(EatingTest, PlaysThroughEveryStageToTheNextLevel) {
    ASSERT_NE(table(), nullptr);
    SettingPanel* panel = table()->settingPanelLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());

    // Table pieces, then the plate: the jigsaw opens 10 s in.
    const double start = now();
    EXPECT_EQ(thought(), "Eating_Thinking_min-bati.png");
    ASSERT_TRUE(advanceUntil([] { return jigsaw() != nullptr; }, 11.0));
    EXPECT_NEAR(now() - start, 10.0, 0.05);
    EXPECT_EQ(thought(), "Eating_Thinking_plate.png");
    SolveJigsaw();
    EXPECT_TRUE(jigsaw()->isGuarded()) << "the last piece's lock";
    ASSERT_TRUE(advanceUntil([] { return jigsaw() == nullptr; }, 2.5));
    EXPECT_TRUE(table()->plate()->isVisible());

    // The fruit.
    EXPECT_EQ(thought(), "Eating_Thinking_fruit.png");
    ASSERT_TRUE(WaitForFood(EatingView::kFruit, 6.0));
    Feed(EatingView::kFruit);
    EXPECT_TRUE(table()->isGuarded()) << "the bite's lock";
    EXPECT_FALSE(table()->item(EatingView::kFruit)->isVisible());

    // The pizza: thought of 1.75 s after the bite, its layer 3 s later.
    ASSERT_TRUE(advanceUntil([] { return thought() == "Eating_Thinking_pizza.png"; }, 2.0));
    ASSERT_TRUE(advanceUntil([] { return ready(pizza()); }, 4.0));
    EXPECT_EQ(RubSauce(400), 120) << "half the sauce, then the spoon drops back";
    EXPECT_EQ(pizza()->sauce()->name(), "Sauce");
    EXPECT_EQ(RubSauce(400), 121) << "the rest";
    EXPECT_EQ(pizza()->sauce()->opacity(), 255);
    for (int c = 0; c < 4; ++c)
        TapTopping(c);
    ASSERT_TRUE(advanceUntil([] { return pizza() == nullptr; }, 2.0));
    ASSERT_TRUE(WaitForFood(EatingView::kPizza, 1.5));
    Feed(EatingView::kPizza);

    // The doughnut, and the end.
    ASSERT_TRUE(advanceUntil([] { return thought() == "Eating_Thinking_donet.png"; }, 2.0));
    ASSERT_TRUE(WaitForFood(EatingView::kDoughnut, 4.5));
    Feed(EatingView::kDoughnut);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    const double eaten = now();
    ASSERT_TRUE(advanceUntil([panel] { return named("nextButton", panel)->isVisible(); }, 2.5));
    EXPECT_NEAR(now() - eaten, 1.75, 0.05);
    EXPECT_TRUE(named("nextButton", panel)->hasRunningAction()) << "the next button breathes";

    // Five thoughts, three foods eaten, one shower of cheer at the end.
    EXPECT_EQ(played("popup_open.mp3"), 5);
    EXPECT_EQ(played("eating.mp3"), 3);
    EXPECT_EQ(played("cheer.mp3"), 1);
    EXPECT_EQ(count(logLines(), "Done"), 1) << "the sauce";

    ASSERT_NO_FATAL_FAILURE(tapNextButton(panel, "PandaPlaying"));
    EXPECT_EQ(WhichLevel, 6);
}

}  // namespace
