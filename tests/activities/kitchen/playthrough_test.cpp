// The whole kitchen through touches only: the wish, the cake made, decorated in four rounds,
// fed; the rice made and fed; then the settings panel's next button and level 4.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/menu.h"
#include "engine/progress_bar.h"
#include "engine/skeleton.h"
#include "kit/SettingPanel.h"
#include "tests/activities/kitchen/kitchen_fixture.h"

namespace {

using namespace kitchentest;

// The picture chosen on decoration panels 1..4 (from 1): a different one each round.
constexpr int kChoice[] = {2, 4, 5, 3};
// Where a strip's picture buttons stand once it has stopped sliding (the strip spans 45..723
// of the layer, buttons step by 140 from 60 inside it, at mid-height of the bar).
eng::Vec2 thumbAt(int picture) {
    return {45.f + 60.f + 140.f * static_cast<float>(picture - 1), 100.f};
}

class KitchenPlaythroughTest : public KitchenTest {
  protected:
    // Feeds the item waiting on the plate; it is eaten, and gone from the plate.
    void feed(int item) {
        eng::Node* food = named("panelItem", item, kitchen);
        ASSERT_EQ(food->position(), kOnPlate);
        dragIn(kitchen, {kOnPlate, fingerFor(kMouth)});
        EXPECT_EQ(named<eng::SkeletonNode>("panda", kitchen)->currentAnimation(1),
                  "happy_animation");
        advance(1.6);
        EXPECT_EQ(food->tag(), kEatenTag);
        EXPECT_EQ(kitchen->selected(), -1);
    }
};

TEST_F(KitchenPlaythroughTest, FromTheWishToLevelFour) {
    // The wish: the bubble grows with the cake's picture; the cake layer opens 3 s in.
    EXPECT_EQ(count(hostCalls(), "AppActivity.Screen_View_Name \"Panda_Eating\""), 1);
    EXPECT_EQ(named<eng::Sprite>("thinkingThumb", kitchen)->texture()->name(),
              "BE_ThinkingPopupThumb1.png");
    advance(0.6);
    EXPECT_FLOAT_EQ(named("thinkingPopup", kitchen)->scale(), 1.0f);
    advance(2.5);
    auto* making = subScene<CakeMaking>();
    ASSERT_NE(making, nullptr);
    EXPECT_FLOAT_EQ(making->positionY(), -50);
    advance(2.5);  // grown in, and its touches are on

    // Three ingredients, each into the bowl.
    const eng::Vec2 intoBowl = fingerFor({414, 616});
    for (int tool : {0, 1, 2}) {
        dragIn(making, {kCakeToolHome[tool], intoBowl});
        EXPECT_EQ(making->selected(), tool);
        advance(4.1);
        EXPECT_EQ(named("bowlContent", tool, making)->scale(), 1.0f) << "tool " << tool;
    }
    // The whisk came in after the third; it mixes for 5 s.
    ASSERT_EQ(named("tool", kWhisk, making)->position(), kCakeToolHome[kWhisk]);
    dragIn(making, {kCakeToolHome[kWhisk], intoBowl});
    EXPECT_EQ(played("Stir.mp3"), 1);
    advance(7.1);
    EXPECT_EQ(named("mixingBowl", making)->tag(), 1);
    EXPECT_EQ(named("bowlContent", 3, making)->opacity(), 255);

    // The mix into the steel bowl, the steel bowl into the oven.
    dragIn(making, {named("mixingBowl", making)->position(), fingerFor({532, 582})});
    EXPECT_EQ(named("mixingBowl", making)->tag(), 2);
    advance(5.1);
    EXPECT_EQ(named("steelBowl", making)->tag(), 1);
    dragIn(making, {named("steelBowl", making)->position(), fingerFor({532, 623})});
    EXPECT_EQ(named("steelBowl", making)->tag(), 2);
    advance(4.9);
    EXPECT_EQ(named("steelBowlBurn", making)->opacity(), 255);
    EXPECT_EQ(played("steam machine.mp3"), 1);

    // The hub closes it and opens decoration a second later.
    advance(0.6);
    EXPECT_EQ(kitchen->childByTag(kSubSceneTag), nullptr);
    advance(0.5);
    auto* decoration = subScene<CakeDecoration>();
    ASSERT_NE(decoration, nullptr);
    EXPECT_FLOAT_EQ(decoration->positionY(), 0);
    advance(2.1);

    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(decoration->current(), round);
        EXPECT_EQ(named("doneButton", decoration)->opacity(), 0);
        tapIn(decoration, thumbAt(kChoice[round]));
        EXPECT_EQ(named("preview", round, decoration)->tag(), kChoice[round]) << "round " << round;
        EXPECT_TRUE(named("preview", round, decoration)->isVisible());
        EXPECT_EQ(named("doneButton", decoration)->opacity(), 255);
        tapIn(decoration, named("doneButton", decoration)->position());
        EXPECT_EQ(decoration->current(), round + 1);
        advance(1.7);  // the next strip slides out and back
    }
    advance(1.5);
    // The four numbers reached the hub, and its cake shows them.
    const char* dressed[] = {"CD_Panel1_Use2.png", "CD_Panel2_Use4.png", "CD_Panel3_Use5.png",
                             "CD_Panel4_Use3.png"};
    for (int k = 0; k < 4; ++k) {
        const auto* dressing = named<eng::Sprite>("cakeDecoration", k, kitchen);
        EXPECT_EQ(dressing->texture()->name(), dressed[k]) << "decoration " << k + 1;
        EXPECT_EQ(dressing->opacity(), 255);
    }
    advance(1.1);
    EXPECT_EQ(kitchen->childByTag(kSubSceneTag), nullptr);
    feed(0);

    // The rice: the bubble again, with the rice's picture.
    EXPECT_EQ(named<eng::Sprite>("thinkingThumb", kitchen)->texture()->name(),
              "BE_ThinkingPopupThumb2.png");
    advance(3.1);
    auto* rice = subScene<RiseMaking>();
    ASSERT_NE(rice, nullptr);
    advance(2.1);
    // The bowl: filled at the container, then poured into the pan in one drag.
    dragIn(rice, {kRiceToolHome[0], fingerFor({664, 597}), fingerFor({418, 687})});
    EXPECT_EQ(named("dragCopy", 0, rice)->tag(), 1);
    advance(4.1);
    ASSERT_EQ(named("tool", 1, rice)->position(), kRiceToolHome[1]);
    dragIn(rice, {kRiceToolHome[1], fingerFor({418, 687})});
    advance(4.1);
    EXPECT_EQ(named("stoveButton", 0, rice)->tag(), 1);
    tapIn(rice, named("stoveButton", 0, rice)->position());
    advance(4.1);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", rice)->percentage(), 100);
    EXPECT_EQ(named("cookedRice", rice)->opacity(), 255);
    tapIn(rice, named("stoveButton", 1, rice)->position());
    EXPECT_EQ(named("stoveButton", 1, rice)->tag(), 2);
    advance(2.6);
    EXPECT_EQ(kitchen->childByTag(kSubSceneTag), nullptr);
    feed(1);
    EXPECT_EQ(played("BearEating.mp3"), 2);

    // Over: the rice never brings the bubble back, and the panel offers the next level.
    advance(3.5);
    EXPECT_FLOAT_EQ(named("thinkingPopup", kitchen)->scale(), 0.0f);
    EXPECT_EQ(kitchen->childByTag(kSubSceneTag), nullptr);
    SettingPanel* panel = kitchen->settingPanelLayer();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(named("nextButton", panel)->isVisible());
    tapNode(named("nextButton", panel));
    EXPECT_TRUE(waitForScreen("Dental", 10));
    EXPECT_EQ(WhichLevel, 4);
}

}  // namespace
