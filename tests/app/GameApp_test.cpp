// The application's launch, life cycle and native-init hook, in the real VM with the host
// stand-in.
#include "app/GameApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/store.h"
#include "kit/Globals.h"
#include "tests/game/harness.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One screen and what the launch must make of it: the frame is the input in pixels, the rest are
// expected results in design units. The 768 x 1300 content area always fits whole; the side with
// room to spare grows, and the offset is half of the surplus.
struct ScreenCase {
    eng::Size frame;
    eng::Size design;
    float widthAdjust;
    float heightAdjust;
    const char* logLine;
};

class DesignSizeTest : public GameTest, public ::testing::WithParamInterface<ScreenCase> {};

// The same result is read from three places, the globals, the director and the log, so they cannot
// drift apart unnoticed.
TEST_P(DesignSizeTest, FitsTheDesignAreaToTheScreen) {
    const ScreenCase& c = GetParam();
    launch(c.frame);

    EXPECT_FLOAT_EQ(WidthAdjust, c.widthAdjust);
    EXPECT_FLOAT_EQ(HeightAdjust, c.heightAdjust);
    // This compares whole vectors, with both offsets in one position, so a swapped pair fails as
    // well.
    EXPECT_EQ(LevelScreenCurrentPosi, (eng::Vec2{c.widthAdjust, c.heightAdjust}));
    EXPECT_FLOAT_EQ(eng::director().designSize().width, c.design.width);
    EXPECT_FLOAT_EQ(eng::director().designSize().height, c.design.height);
    // At most one offset is ever non-zero.
    EXPECT_TRUE(WidthAdjust == 0.f || HeightAdjust == 0.f);
    EXPECT_THAT(logLines(), ::testing::Contains(std::string(c.logLine)));
}

// The content's own ratio, 768 / 1300 = 0.5908, divides the cases. Narrower screens keep the
// width: 1080 x 2340 gives 768 * 2340 / 1080 = 1664 high and (1664 - 1300) / 2 = 182 of offset.
// Wider ones keep the height: 1536 x 2048 gives 1300 * 0.75 = 975 wide and (975 - 768) / 2 =
// 103.5. Only the ratio matters, so 720 x 1280 fits like 1080 x 1920, and the last two screens
// need no offset.
INSTANTIATE_TEST_SUITE_P(
    Screens, DesignSizeTest,
    ::testing::Values(
        ScreenCase{{1080, 2340},
                   {768, 1664},
                   0.f,
                   182.f,
                   "final design res width: 768.0000; height: 1664.0000; ar: 0.4615;"},
        ScreenCase{{1080, 1920},
                   {768, 1365.3333f},
                   0.f,
                   32.666626f,
                   "final design res width: 768.0000; height: 1365.3333; ar: 0.5625;"},
        ScreenCase{{720, 1280},
                   {768, 1365.3333f},
                   0.f,
                   32.666626f,
                   "final design res width: 768.0000; height: 1365.3333; ar: 0.5625;"},
        ScreenCase{{1536, 2048},
                   {975, 1300},
                   103.5f,
                   0.f,
                   "final design res width: 975.0000; height: 1300.0000; ar: 0.7500;"},
        ScreenCase{{1200, 1920},
                   {812.5f, 1300},
                   22.25f,
                   0.f,
                   "final design res width: 812.5000; height: 1300.0000; ar: 0.6250;"},
        ScreenCase{{768, 1300},
                   {768, 1300},
                   0.f,
                   0.f,
                   "final design res width: 768.0000; height: 1300.0000; ar: 0.5908;"},
        ScreenCase{{1536, 2600},
                   {768, 1300},
                   0.f,
                   0.f,
                   "final design res width: 768.0000; height: 1300.0000; ar: 0.5908;"}));

// The offsets are computed in single precision: the tall-phone offset is the float result, not
// the exact third.
TEST(DesignFit, KeepsSinglePrecisionResults) {
    const DesignFit fit = FitDesignArea({1080, 1920});
    // EXPECT_EQ allows no rounding slack. The height is rounded to 1365.33325 first, and
    // subtracting 1300 and halving gives 32.666626, where exact arithmetic would give 32.666667.
    EXPECT_EQ(fit.heightAdjust, 32.666626f);
    EXPECT_EQ(fit.size.height, 1365.33325f);
    EXPECT_EQ(fit.widthAdjust, 0.f);
}

class LaunchTest : public GameTest {};

TEST_F(LaunchTest, SetsUpTheViewLoopAndSound) {
    // Values the launch must not leave behind are set first, here and for the statistics below, so
    // the later checks prove that it writes its own.
    eng::Application::setGLContextAttrs(eng::GLContextAttrs{1, 1, 1, 1, 1, 1, 4});
    eng::director().setDisplayStats(true);
    launch();

    EXPECT_EQ(eng::director().viewName(), "Brimwell");
    EXPECT_FALSE(eng::director().isDisplayingStats());
    // The division is done in float and then widened; 1.0 / 60.0 in double is a different number
    // and would fail this exact comparison.
    EXPECT_EQ(eng::director().animationInterval(), static_cast<double>(1.0f / 60.0f));

    const eng::GLContextAttrs gl = eng::Application::glContextAttrs();
    EXPECT_EQ(gl.red, 8);
    EXPECT_EQ(gl.green, 8);
    EXPECT_EQ(gl.blue, 8);
    EXPECT_EQ(gl.alpha, 8);
    EXPECT_EQ(gl.depth, 24);
    EXPECT_EQ(gl.stencil, 8);
    EXPECT_EQ(gl.multisamplingCount, 0);

    // The music loops from the start at the music volume; effects ask for 1.2 and get the
    // audio layer's maximum.
    EXPECT_THAT(traceTexts("music"), ElementsAre("\"MUSIC.mp3\""));
    EXPECT_FLOAT_EQ(eng::Audio::get().backgroundMusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(eng::Audio::get().effectsVolume(), 1.0f);
    // Only the last volume written counts; earlier writes are allowed.
    EXPECT_EQ(traceTexts("music-volume").back(), "0.2");

    ASSERT_NE(eng::director().runningScene(), nullptr);
    EXPECT_EQ(scenes().size(), 1u);
}

// The view exists before the launch, and its unchanged name shows that the launch made no second
// one over it.
TEST_F(LaunchTest, KeepsAViewThePlatformMade) {
    eng::director().createView("platform view");
    launch();
    EXPECT_EQ(eng::director().viewName(), "platform view");
}

TEST_F(LaunchTest, MakesNoHostCallAndShowsNoAdvertisement) {
    launch();
    EXPECT_THAT(hostCalls(), IsEmpty());
}

// Every write to the store is followed by its flush, so a crash loses nothing.
TEST_F(LaunchTest, StoredSettingsOnFirstAndLaterRuns) {
    // ElementsAre fixes the order and allows nothing extra, so a missing flush or an added key
    // fails.
    launch();
    EXPECT_THAT(traceTexts("store"), ElementsAre("IsFirstTime=true", "flush", "AdScaleRatio=1",
                                                 "flush", "isAdLoaded=false", "flush"));

    // The host changes what it owns between runs; the game rewrites it at every launch.
    eng::Store::get().setBool("isAdLoaded", true);
    // Both values differ from what the launch writes, so the rewrite can be seen.
    eng::Store::get().setFloat("AdScaleRatio", 3.5f);
    eng::Store::get().flush();

    // The stored values outlive the fresh process, which makes the next launch a later run:
    // IsFirstTime is not written again.
    freshProcess();
    launch();
    EXPECT_THAT(traceTexts("store"),
                ElementsAre("AdScaleRatio=1", "flush", "isAdLoaded=false", "flush"));

    // Another fresh process with no launch after it, so these reads show what was really kept.
    freshProcess();
    EXPECT_TRUE(eng::Store::get().getBool("IsFirstTime"));
    EXPECT_FLOAT_EQ(eng::Store::get().getFloat("AdScaleRatio"), 1.0f);
    // Checked apart from the value, since a false alone would not tell a stored key from a missing
    // one.
    EXPECT_TRUE(eng::Store::get().has("isAdLoaded"));
    EXPECT_FALSE(eng::Store::get().getBool("isAdLoaded"));
}

TEST_F(LaunchTest, GlobalsStartAtTheirValues) {
    // Each of these is moved off its starting value first, or the reset could do nothing and still
    // pass.
    WhichLevel = 7;
    music = false;
    isMainScreen = true;
    babyPlayingItem = 3;
    SoundEntry = 4;
    SoundExit = 5;
    AppOpen_Show = 2;
    ResetGlobals();
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_TRUE(music);
    EXPECT_FLOAT_EQ(BgVolume, 0.2f);
    EXPECT_FALSE(isMainScreen);
    EXPECT_EQ(babyPlayingItem, 1);
    EXPECT_EQ(SoundEntry, 0u);
    EXPECT_EQ(SoundExit, 0u);
    EXPECT_EQ(AppOpen_Show, 0);
    // Compares the characters, not the pointers.
    EXPECT_STREQ(AppActivityClassName, "org/kivra/cpp/AppActivity");

    // A launch keeps these starting values and sets the screen offset, here for a wide screen.
    launch({1536, 2048});
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_TRUE(music);
    EXPECT_EQ(LevelScreenCurrentPosi, (eng::Vec2{103.5f, 0.f}));
}

class LifeCycleTest : public GameTest {};

TEST_F(LifeCycleTest, BackgroundStopsTheLoopButNotTheMusic) {
    launch();
    // Drops what the launch itself traced, so the checks below see only the effect of going to the
    // background.
    clearTrace();
    TheGameApp()->onEnterBackground();
    EXPECT_FALSE(eng::director().isAnimating());
    EXPECT_THAT(traceTexts("music-stop"), IsEmpty());
    EXPECT_THAT(hostCalls(), IsEmpty());
}

TEST_F(LifeCycleTest, ForegroundAsksForTheAppOpenAdvertisement) {
    launch();
    TheGameApp()->onEnterBackground();
    clearTrace();
    TheGameApp()->onEnterForeground();
    EXPECT_TRUE(eng::director().isAnimating());
    // The order counts: the connection is asked for first, then come the two load calls. The
    // answer is logged as 1 for connected.
    EXPECT_THAT(hostCalls(), ElementsAre("Connectivity.isConnectedToInternet",
                                         "AppActivity.AppOpen_load", "AppActivity.AppOpen_load_1"));
    EXPECT_THAT(logLines(), ElementsAre("is connected: 1"));
}

// With the switch at 1 even the connection is not asked for, so its log line is missing too, while
// the loop still starts again.
TEST_F(LifeCycleTest, ForegroundWithTheAppOpenSwitchSetMakesNoHostCall) {
    launch();
    AppOpen_Show = 1;
    TheGameApp()->onEnterBackground();
    clearTrace();
    TheGameApp()->onEnterForeground();
    EXPECT_TRUE(eng::director().isAnimating());
    EXPECT_THAT(hostCalls(), IsEmpty());
    EXPECT_THAT(logLines(), IsEmpty());
}

// A 0.1 s timer sits through 1 s in the background without firing, then fires within 0.2 s of the
// return: it counts the time of frames that run, not the time that passes.
TEST_F(LifeCycleTest, FramesStandStillInTheBackground) {
    launch();
    eng::Node* probe = eng::director().runningScene();
    // The callback holds this by reference, so it has to outlive the timer.
    bool fired = false;
    probe->scheduleOnce(
        "probe", [&](float) { fired = true; }, 0.1f);
    TheGameApp()->onEnterBackground();
    advance(1.0);
    EXPECT_FALSE(fired);
    TheGameApp()->onEnterForeground();
    advance(0.2);
    EXPECT_TRUE(fired);
}

class NativeInitTest : public GameTest {};

TEST_F(NativeInitTest, MakesTheOneApplicationAndReplacesAnEarlierOne) {
    const std::string initLine = "native init: creating the application";
    launch();
    ASSERT_NE(TheGameApp(), nullptr);
    EXPECT_EQ(eng::Application::instance(), TheGameApp());
    const auto before = logLines();
    EXPECT_EQ(std::count(before.begin(), before.end(), initLine), 1);

    // The launch has already run this hook once, as the count of 1 shows. The second call is made
    // directly, and the log is not cleared between, so the count goes to 2.
    BrimwellNativeInit();
    // The application is asked for again because the earlier one has been replaced; a pointer kept
    // from before the call must not be used.
    ASSERT_NE(TheGameApp(), nullptr);
    EXPECT_EQ(eng::Application::instance(), TheGameApp());
    const auto lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), initLine), 2);
}

}  // namespace
}  // namespace gametest
