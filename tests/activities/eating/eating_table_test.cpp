// The eating table on its own: the thoughts in their order and timing, and feeding a food.
// The foods are brought in through the table's own entry (ToolsEntry(3), as the pizza layer
// calls it) so that each case starts from a food on the table.
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "engine/skeleton.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"
#include "tests/activities/eating/eating_fixture.h"

namespace {

using eatingtest::EatingTest;

constexpr int kPizza = EatingView::kPizza;

class EatingTableTest : public EatingTest {
  protected:
    // The pizza comes onto the table and its lock runs out.
    void ServePizza() {
        QuietTable();
        table()->ToolsEntry(kPizza);
        ASSERT_TRUE(WaitForFood(kPizza, 1.5));
    }
    int tapSounds() const { return played("TapSound.mp3"); }
    eng::Vec2 handAt() const { return table()->tapHintLayer()->tapHand()->position(); }
};

TEST_F(EatingTableTest, ThePandaSitsAtTheTableAndThinksOfTablePiecesThenThePlate) {
    ASSERT_NE(table(), nullptr);
    const double start = now();
    EXPECT_FLOAT_EQ(table()->positionY(), HeightAdjust);
    eng::SkeletonNode* panda = named<eng::SkeletonNode>("panda", table());
    ASSERT_NE(panda, nullptr);
    EXPECT_EQ(panda->currentAnimation(1), "normal_animation");
    EXPECT_FLOAT_EQ(panda->timeScale(), 0.65f);
    SettingPanel* panel = table()->settingPanelLayer();
    ASSERT_NE(panel, nullptr);

    // The first bubble opens after 1 s and holds the table pieces.
    EXPECT_EQ(thought(), "Eating_Thinking_min-bati.png");
    EXPECT_EQ(played("popup_open.mp3"), 0);
    advance(1.05);
    EXPECT_EQ(played("popup_open.mp3"), 1);

    // 3 s after the call the two pieces stand on the table, each with its burst.
    auto pieces = [] {
        int n = 0;
        for (eng::Node* c : table()->children())
            if (pictureOf(dynamic_cast<eng::Sprite*>(c)) == "Eating_Use_min-bati.png") ++n;
        return n;
    };
    advance(1.9);
    EXPECT_EQ(pieces(), 0);
    advance(0.1);
    EXPECT_EQ(pieces(), 2);
    EXPECT_EQ(played("PARTICLE.mp3"), 2);

    // 6 s in: the plate is wished for, and the panel holds still until the jigsaw opens 4 s on.
    ASSERT_TRUE(advanceUntil([] { return thought() == "Eating_Thinking_plate.png"; }, 3.5));
    EXPECT_NEAR(now() - start, 6.0, 0.05);
    EXPECT_FALSE(named<eng::MenuItemImage>("gearButton", panel)->isEnabled());
    const double wished = now();
    ASSERT_TRUE(advanceUntil([this] { return jigsaw() != nullptr; }, 5.0));
    EXPECT_NEAR(now() - wished, 4.0, 0.05);
    EXPECT_TRUE(named<eng::MenuItemImage>("gearButton", panel)->isEnabled());
    EXPECT_EQ(jigsaw()->localZOrder(), 1000);
    EXPECT_LT(jigsaw()->scale(), 1.f);
    advance(0.55);
    EXPECT_FLOAT_EQ(jigsaw()->scale(), 1.f);
}

TEST_F(EatingTableTest, AFoodIsClaimedOnlyOnceItsArrivalLockIsOver) {
    QuietTable();
    table()->ToolsEntry(kPizza);
    frames(1);
    const eng::Vec2 at = table()->item(kPizza)->position();
    EXPECT_EQ(at, (eng::Vec2{401, 292}));
    advance(0.9);
    downAt(at);
    EXPECT_FALSE(table()->dragging());
    upAt(at);
    advance(0.15);
    downAt(at);
    EXPECT_TRUE(table()->dragging());
    EXPECT_FALSE(table()->item(kPizza)->isVisible());
    EXPECT_EQ(table()->item(kPizza)->tag(), 10);
    ASSERT_NE(table()->dragCopy(), nullptr);
    EXPECT_EQ(table()->dragCopy()->tag(), kPizza);
    EXPECT_EQ(table()->dragCopy()->localZOrder(), 100);
    EXPECT_EQ(tapSounds(), 1);
}

TEST_F(EatingTableTest, ALetGoFoodGoesBackAndCanBePickedAgainButAReleasedCopyIsNeverEaten) {
    ServePizza();
    const eng::Vec2 home = table()->item(kPizza)->position();
    downAt(home);
    moveAlong(home, {650, 700}, 5);
    EXPECT_TRUE(near(table()->dragCopy()->position(), {650, 700}));
    EXPECT_EQ(table()->item(kPizza)->position(), home) << "only the copy moves";
    upAt({650, 700});
    EXPECT_FALSE(table()->dragging());
    EXPECT_EQ(table()->dragCopy(), nullptr);
    EXPECT_TRUE(table()->item(kPizza)->isVisible());
    EXPECT_EQ(table()->item(kPizza)->tag(), 0);
    EXPECT_EQ(handAt(), home);

    // A new touch that does not start on the food moves nothing over the mouth.
    downAt({100, 600});
    moveAlong({100, 600}, eatingtest::kMouth, 5);
    upAt(eatingtest::kMouth);
    EXPECT_EQ(played("eating.mp3"), 0);
    EXPECT_FALSE(table()->isGuarded());

    // Picked again, it is eaten.
    Feed(kPizza);
    advance(0.3);
    EXPECT_EQ(played("eating.mp3"), 1);
    EXPECT_EQ(tapSounds(), 2);
}

TEST_F(EatingTableTest, AnEatenFoodIsGoneForGoodAndThePandaThinksOfTheNext) {
    ServePizza();
    const eng::Vec2 home = table()->item(kPizza)->position();
    Feed(kPizza);
    EXPECT_FALSE(table()->dragging());
    EXPECT_TRUE(table()->isGuarded());

    // The copy is swallowed just below the mouth: crumbs and the sound 0.25 s on.
    advance(0.2);
    EXPECT_EQ(played("eating.mp3"), 0);
    advance(0.1);
    EXPECT_EQ(played("eating.mp3"), 1);

    // The lock holds touches off for 1 s after the bite.
    advance(0.5);
    downAt(home);
    EXPECT_FALSE(table()->dragging());
    upAt(home);
    advance(0.3);
    downAt(home);
    EXPECT_FALSE(table()->dragging()) << "the eaten food stays hidden";
    upAt(home);
    EXPECT_FALSE(table()->item(kPizza)->isVisible());
    EXPECT_EQ(table()->item(kPizza)->tag(), 10);

    // 1.75 s after the bite the doughnut is wished for, and it arrives 3 s after that.
    ASSERT_TRUE(advanceUntil([] { return thought() == "Eating_Thinking_donet.png"; }, 1.0));
    const double wished = now();
    ASSERT_TRUE(WaitForFood(EatingView::kDoughnut, 5.0));
    EXPECT_NEAR(now() - wished, 3.0 + 1.0, 0.05) << "arrival plus its lock";
    EXPECT_TRUE(near(table()->item(EatingView::kDoughnut)->position(), {401, 292}));
}

// The mouth test is the copy's box against the fixed point, not where the finger is. The pizza's
// copy is 180 x 180, so it covers the mouth up to 90 points away on each axis.
TEST_F(EatingTableTest, AFoodIsEatenWhenItsCopyCoversTheMouth) {
    struct Row {
        eng::Vec2 offset;
        bool eaten;
    };
    for (const Row& row :
         {Row{{85, 0}, true}, Row{{0, -85}, true}, Row{{-95, 0}, false}, Row{{0, 95}, false}}) {
        freshProcess();
        launch();
        WhichLevel = 5;
        RedirectView(5);
        frames(1);
        ServePizza();
        const eng::Vec2 home = table()->item(kPizza)->position();
        const eng::Vec2 finger = eatingtest::kMouth + row.offset;
        downAt(home);
        moveTo(finger);
        EXPECT_EQ(!table()->dragging(), row.eaten) << row.offset.x << "," << row.offset.y;
        upAt(finger);
    }
}

TEST_F(EatingTableTest, ACancelledDragPutsTheFoodBackForTheNextTouchToTake) {
    ServePizza();
    const eng::Vec2 home = table()->item(kPizza)->position();
    downAt(home);
    moveTo({600, 400});
    cancelAt({600, 400});
    EXPECT_FALSE(table()->dragging());
    EXPECT_EQ(table()->dragCopy(), nullptr);
    EXPECT_TRUE(table()->item(kPizza)->isVisible());
    EXPECT_EQ(count(logLines(), "touch cancelled"), 1);

    // The next touch on the food's place takes it up afresh.
    downAt(home, 1);
    ASSERT_NE(table()->dragCopy(), nullptr);
    EXPECT_EQ(tapSounds(), 2);
    moveTo({650, 450}, 1);
    EXPECT_TRUE(near(table()->dragCopy()->position(), {650, 450}));
    upAt({650, 450}, 1);
    EXPECT_FALSE(table()->dragging());
    EXPECT_TRUE(table()->item(kPizza)->isVisible());
    EXPECT_EQ(table()->dragCopy(), nullptr);
}

// Another finger neither takes, moves nor drops the food the first one carries to the mouth.
TEST_F(EatingTableTest, ASecondFingerLeavesTheCarriedFoodToTheFirst) {
    ServePizza();
    downAt(table()->item(kPizza)->position());
    moveTo({500, 500});
    downAt(table()->item(kPizza)->position(), 1);
    moveTo({210, 310}, 1);
    upAt({210, 310}, 1);
    ASSERT_TRUE(table()->dragging());
    EXPECT_TRUE(near(table()->dragCopy()->position(), {500, 500}));
    EXPECT_EQ(tapSounds(), 1);
    moveAlong({500, 500}, eatingtest::kMouth, 10);
    upAt(eatingtest::kMouth);
    EXPECT_FALSE(table()->item(kPizza)->isVisible()) << "eaten, not put back";
    EXPECT_EQ(count(logLines(), "touch cancelled"), 0);
}

TEST_F(EatingTableTest, TheBackKeyLeavesTheTableAndTheDragAsTheyAre) {
    ServePizza();
    downAt(table()->item(kPizza)->position());
    EatingView* before = table();
    back();
    advance(1.0);
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(scenes().empty());
    EXPECT_TRUE(table()->dragging());
    moveTo({500, 700});
    EXPECT_TRUE(near(table()->dragCopy()->position(), {500, 700}));
}

TEST_F(EatingTableTest, AnUnknownThoughtShowsAnEmptyBubbleAndLeadsNowhere) {
    QuietTable();
    SettingPanel* panel = table()->settingPanelLayer();
    table()->ShowThinkingItem(7, 0);
    EXPECT_EQ(thought(), "");
    EXPECT_EQ(table()->thinkingBubble()->runningActionCount(), 1u);
    EXPECT_TRUE(named<eng::MenuItemImage>("gearButton", panel)->isEnabled());
    // ToolsEntry serves only the pizza.
    for (int other : {0, 2, 4})
        table()->ToolsEntry(other);
    frames(1);
    for (int i = 0; i < table()->itemCount(); ++i)
        EXPECT_GT(table()->item(i)->positionX(), 768) << "item " << i;
    EXPECT_FALSE(table()->isGuarded());
}

}  // namespace
