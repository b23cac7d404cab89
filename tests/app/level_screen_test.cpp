// The level screen: tap or drag, the strip's clamps, the opening scroll and the pick sequence.
#include <gtest/gtest.h>

#include "app/LevelScreen.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::ShellTest;

constexpr float kPicture5X = -768.f * 4;  // strip x with picture 5 in view

class LevelScreenTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        host.adPause = 0;
        // One view pixel is one design point, so distances arrive exactly.
        launch({768, 1300});
    }
    // A later visit (no opening scroll) with the strip at x.
    LevelScreen* visitAt(float x) {
        isMainScreen = true;
        LevelScreenCurrentPosi = {x, 0};
        runScene(LevelScreen::createScene());
        clearTrace();
        return screen<LevelScreen>();
    }
    float stripX() const { return named("strip")->positionX(); }
    // Whether a level was picked: the full-screen advertisement and, 0.1 s later, the activity.
    bool picked() {
        advance(0.2);
        return count(hostCalls(), "AppActivity.CallAdmobAdsNative") > 0;
    }
};

TEST_F(LevelScreenTest, CreationAsksForTheBannerAndReportsTheScreen) {
    visitAt(0);
    runScene(LevelScreen::createScene());
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"AppActivity.HideBox_Ad", "AppActivity.HideBanner_Ad",
                                        "AppActivity.HideBox_Ad", "AppActivity.CallShowBannerAd",
                                        "AppActivity.Screen_View_Name \"LevelScreen\""}));
}

// Only where the touch ends counts: 40 points from its start is a tap, 41 a drag.
TEST_F(LevelScreenTest, ATouchEndingFortyPointsAwayIsATapAndFortyOneADrag) {
    struct Row {
        float end;  // x where the touch ends, from a start at 384
        bool tap;
    };
    for (const Row& row : {Row{424, true}, Row{425, false}, Row{344, true}, Row{343, false}}) {
        freshProcess();
        launch({768, 1300});
        visitAt(kPicture5X);
        down({384, 650});
        move({484, 650});  // wanders 100 points first
        move({row.end, 650});
        up({row.end, 650});
        EXPECT_EQ(picked(), row.tap) << "ends at " << row.end;
        if (row.tap) {
            EXPECT_EQ(WhichLevel, 5);
            EXPECT_EQ(scenes(), std::vector<std::string>{"EatingView"});
        } else {
            EXPECT_TRUE(scenes().empty());
        }
    }
}

TEST_F(LevelScreenTest, DraggingAHundredPointsMovesTheStripFourHundred) {
    visitAt(kPicture5X);
    drag({500, 650}, {400, 650}, 10);
    EXPECT_FLOAT_EQ(stripX(), kPicture5X - 400);
    EXPECT_FLOAT_EQ(LevelScreenCurrentPosi.x, kPicture5X - 400);
    drag({300, 650}, {350, 650}, 5);
    EXPECT_FLOAT_EQ(stripX(), kPicture5X - 200);
    EXPECT_FALSE(picked());
}

TEST_F(LevelScreenTest, TheStripStopsAtEitherEnd) {
    visitAt(-100);
    drag({200, 650}, {400, 650}, 4);
    EXPECT_FLOAT_EQ(stripX(), 0);
    visitAt(-6144 + 100);
    drag({600, 650}, {300, 650}, 6);
    EXPECT_FLOAT_EQ(stripX(), -6144);
    EXPECT_FLOAT_EQ(LevelScreenCurrentPosi.x, -6144);
    // The far end shows picture 9.
    tap({384, 650});
    EXPECT_TRUE(picked());
    EXPECT_EQ(WhichLevel, 9);
}

TEST_F(LevelScreenTest, TheFirstVisitScrollsToPictureOneAndRefusesTapsMeanwhile) {
    isMainScreen = false;
    runScene(LevelScreen::createScene());
    EXPECT_TRUE(isMainScreen);
    EXPECT_FLOAT_EQ(stripX(), -6144);
    advance(1.0);
    tap({384, 650});
    EXPECT_FALSE(picked());
    advance(1.35);  // 2.55 s: the scroll is over, touches still refused
    EXPECT_FLOAT_EQ(stripX(), 0);
    tap({384, 650});
    EXPECT_FALSE(picked());
    advance(0.1);
    tap({384, 650});
    EXPECT_TRUE(picked());
    EXPECT_EQ(WhichLevel, 1);
}

// Of the touches that end, only a tap that finds no picture leaves its point in the log: a drag
// and a pick write nothing of their own.
TEST_F(LevelScreenTest, OnlyATapBetweenTwoPicturesLogsThePoint) {
    struct Row {
        const char* what;
        eng::Vec2 from, to;
        std::vector<std::string> log;
    };
    const Row rows[] = {
        {"gap", {768, 650}, {768, 650}, {"Vec2(768,650)"}},
        {"gap, wandering", {760, 650}, {790, 650}, {"Vec2(790,650)"}},
        {"drag", {600, 650}, {500, 650}, {}},
        {"pick", {384, 650}, {384, 650}, {"WhichLevel==1"}},
    };
    for (const Row& row : rows) {
        freshProcess();
        launch({768, 1300});
        visitAt(0);
        drag(row.from, row.to, 5);
        advance(0.2);
        EXPECT_EQ(logLines(), row.log) << row.what;
    }
}

TEST_F(LevelScreenTest, APickHidesTheAdvertisementsAndRedirectsAfterATenthOfASecond) {
    visitAt(-768.f * 2);
    tap({384, 650});
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"AppActivity.HideBox_Ad", "AppActivity.HideBanner_Ad",
                                        "AppActivity.LoadAds", "AppActivity.CallAdmobAdsNative"}));
    EXPECT_EQ(WhichLevel, 1) << "not yet";
    advance(0.05);
    EXPECT_TRUE(scenes().empty());
    advance(0.07);
    EXPECT_EQ(WhichLevel, 3);
    EXPECT_EQ(count(logLines(), "WhichLevel==3"), 1);
    EXPECT_EQ(scenes(), std::vector<std::string>{"Panda_Eating"});
}

// A second finger lifting while the first one's pick holds the screen starts nothing more.
TEST_F(LevelScreenTest, ASecondFingerLiftingDuringThePickSelectsNothing) {
    visitAt(0);
    // Close together, so the first finger's end is also within the tap distance.
    down({380, 650}, 0);
    down({400, 660}, 1);
    up({400, 660}, 1);
    move({375, 650}, 0);  // the strip still follows: 4 x 5 points
    up({375, 650}, 0);
    advance(0.3);
    EXPECT_EQ(count(hostCalls(), "AppActivity.CallAdmobAdsNative"), 1);
    EXPECT_EQ(scenes(), std::vector<std::string>{"BathView"});
    EXPECT_EQ(LevelScreenCurrentPosi, (eng::Vec2{-20, 0})) << "the position is still saved";
    EXPECT_EQ(logLines(), std::vector<std::string>{"WhichLevel==1"}) << "both ends found picture 1";
}

// A drag is told from a tap by its own finger's start: another finger put down meanwhile (a
// thumb resting on the glass) does not turn the drag into a pick where it ends.
TEST_F(LevelScreenTest, ADragIsNoTapBecauseAnotherFingerWentDownWhereItEnds) {
    visitAt(0);
    down({384, 650}, 0);
    moveAlong({384, 650}, {200, 650}, 4, 0);
    down({200, 650}, 1);
    up({200, 650}, 0);
    EXPECT_FALSE(picked());
    EXPECT_FLOAT_EQ(stripX(), -4 * 184);
}

TEST_F(LevelScreenTest, TheHomeButtonFadesToTheMenuAndTheStripIsRememberedWhereItWas) {
    visitAt(kPicture5X);
    drag({500, 650}, {440, 650}, 3);
    tapNode(named("homeButton"));
    EXPECT_EQ(scenes(), std::vector<std::string>{"MainScreen fade=1.0"});
    // Nothing more is taken while the fade runs.
    tap({384, 650});
    EXPECT_FALSE(picked());
    ASSERT_TRUE(waitForScreen("MainScreen", 2.0));
    runScene(LevelScreen::createScene());
    EXPECT_FLOAT_EQ(stripX(), kPicture5X - 240);
}

// On a tall screen the launch value (WidthAdjust, HeightAdjust) is kept until a touch ends.
TEST_F(LevelScreenTest, LeavingTheFirstVisitThroughHomeKeepsTheLaunchPosition) {
    freshProcess();
    launch({1080, 2340});
    ASSERT_FLOAT_EQ(HeightAdjust, 182.f);
    runScene(LevelScreen::createScene());
    advance(2.7);
    tapNode(named("homeButton"));
    ASSERT_TRUE(waitForScreen("MainScreen", 2.0));
    runScene(LevelScreen::createScene());
    EXPECT_EQ(named("strip")->position(), (eng::Vec2{0, 182}));
    EXPECT_FLOAT_EQ(named("homeButton")->positionY(), 1100 + 91);
}

}  // namespace
