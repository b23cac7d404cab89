// The splash: how long the bar takes under each host state, and how it ends.
#include <gtest/gtest.h>

#include <optional>

#include "app/First_Screen.h"
#include "engine/label.h"
#include "engine/progress_bar.h"
#include "kit/Globals.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::ShellTest;

// Does not launch in SetUp: the tests first set the host state they need and then call launch()
// themselves.
class SplashTest : public ShellTest {
  protected:
    explicit SplashTest(gametest::HostKind kind = gametest::HostKind::Full) : ShellTest(kind) {}
    // Advances to game time t (seconds since launch).
    void until(double t) { advance(t - now()); }
    // Gives -1 when the splash is no longer the running screen, so that cannot be mistaken for a
    // bar still at 0.
    int ticks() const {
        First_Screen* splash = screen<First_Screen>();
        return splash ? splash->tickCount() : -1;
    }
};

TEST_F(SplashTest, OfflineWithoutConsentTheBarAdvancesAndTheMenuComesAfter101SlowTicks) {
    host.online = false;
    host.consent = "NO";
    host.adAfter = -1;
    launch();
    ASSERT_NE(screen<First_Screen>(), nullptr);
    EXPECT_FALSE(named<eng::Label>("percentLabel")->isVisible());

    // Slow tick n is due at 2.0 + 0.6 n seconds, so the tenth is at 8.0 s; the extra 0.01 s lands
    // just after it. Each tick adds one per cent.
    until(2.0 + 0.6 * 10 + 0.01);
    EXPECT_EQ(ticks(), 10);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("loadingBar")->percentage(), 10.f);
    EXPECT_EQ(named<eng::Label>("percentLabel")->string(), "10%");
    EXPECT_TRUE(named<eng::Label>("percentLabel")->isVisible());
    EXPECT_EQ(count(logLines(), "is connected: 0"), 10);

    until(62.5);
    EXPECT_EQ(firstTime("scene", "MainScreen"), -1);
    until(62.7);
    // Tick 101 is due at 2.0 + 101 x 0.6 s.
    EXPECT_NEAR(firstTime("scene", "MainScreen fade=1.0"), 62.6, 1.5 * brimwell::test::kFrame);
    EXPECT_EQ(count(logLines(), "is connected: 0"), 101 + 1);  // the ticks, and AppOpenMethod
    // Offline: the app-open advertisement is not asked for.
    EXPECT_EQ(count(hostCalls(), "AppActivity.AppOpen_load"), 0);
}

// Online with consent still open is the case in which BarMayMove is false. The timer keeps
// running, twenty slow ticks by 14.0 s, but the tick count stays at 0.
TEST_F(SplashTest, OnlineWithoutConsentTheBarHoldsAndEveryTickLogsTheConnection) {
    host.online = true;
    host.consent = "no";
    host.adAfter = 0;
    launch();
    until(2.0 + 0.6 * 20 + 0.01);
    EXPECT_EQ(ticks(), 0);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("loadingBar")->percentage(), 0.f);
    EXPECT_FALSE(named<eng::Label>("percentLabel")->isVisible());
    // The fast ticks once the advertisement is in change nothing either: one line each.
    const int lines = count(logLines(), "is connected: 1");
    EXPECT_GT(lines, 20);
    // A tick makes one log line, one connection check and one consent check, so the three counts
    // must agree whatever the number of ticks.
    EXPECT_EQ(lines, count(hostCalls(), "Connectivity.isConnectedToInternet"));
    EXPECT_EQ(lines, count(hostCalls(), "AppActivity.CheckConsent"));
    until(100);
    EXPECT_TRUE(scenes().size() == 1u) << "still on the splash";
}

// One slow tick comes at 2.6 s; at 3.0 s the loaded advertisement is found and the other 100 ticks
// follow every 0.05 s: 3.0 + 100 x 0.05 = 8.0 s for the 101st, which opens the menu.
TEST_F(SplashTest, WithConsentAndAnAdvertisementLoadedTheRestTakesFiveSeconds) {
    host.consent = "YES";
    host.adAfter = 0;
    launch();
    until(2.6 + 0.01);
    EXPECT_EQ(ticks(), 1);
    until(3.0 - 0.01);
    EXPECT_EQ(ticks(), 1);
    until(3.0 + 0.01);
    // The first AdLoad finds the advertisement while the bar is at 1 %.
    EXPECT_EQ(count(hostCalls(), "AppActivity.isAdLoader"), 1);
    EXPECT_EQ(ticks(), 1);
    until(7.9);
    EXPECT_EQ(firstTime("scene", "MainScreen"), -1);
    until(8.1);
    EXPECT_NEAR(firstTime("scene", "MainScreen fade=1.0"), 8.0, 1.5 * brimwell::test::kFrame);
    // Consent settled: no connectivity check while ticking; then the app-open advertisement.
    const std::vector<std::string> calls = hostCalls();
    // The one check belongs to the end of the splash, where AppOpenMethod looks at the connection.
    EXPECT_EQ(count(calls, "Connectivity.isConnectedToInternet"), 1);
    EXPECT_EQ(count(calls, "AppActivity.AppOpen_load"), 1);
    EXPECT_EQ(count(calls, "AppActivity.AppOpen_load_1"), 1);
    EXPECT_EQ(count(logLines(), "is connected: 1"), 1);
    EXPECT_TRUE(waitForScreen("MainScreen", 2.0));
}

TEST_F(SplashTest, AppOpenShowSetEndsWithoutTheAppOpenAdvertisement) {
    host.adAfter = 0;
    launch();
    AppOpen_Show = 1;
    until(8.1);
    ASSERT_NE(firstTime("scene", "MainScreen"), -1);
    const std::vector<std::string> calls = hostCalls();
    // This is 0, against 1 in the test above: with AppOpen_Show set even the connection check at
    // the end is skipped.
    EXPECT_EQ(count(calls, "Connectivity.isConnectedToInternet"), 0);
    EXPECT_EQ(count(calls, "AppActivity.AppOpen_load"), 0);
    EXPECT_EQ(count(calls, "AppActivity.AppOpen_load_1"), 0);
}

TEST_F(SplashTest, TheLabelNeverShowsMoreThanAHundredPerCent) {
    host.adAfter = 0;
    launch();
    // Tick 100 is due at 3.0 + 99 x 0.05 = 7.95 s and tick 101 at 8.0 s, so this time falls
    // between them. Tick 101 would read 101%, but the label is hidden by then.
    until(7.97);
    First_Screen* splash = screen<First_Screen>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->tickCount(), 100);
    EXPECT_EQ(named<eng::Label>("percentLabel", splash)->string(), "100%");
    frames(1);
    EXPECT_EQ(splash->tickCount(), 101);
    EXPECT_FALSE(named<eng::Label>("percentLabel", splash)->isVisible());
}

// A host without a consent step, online: the consent reads false, but the bar moves.
TEST(SplashConsentStep, AMissingConsentMethodCountsAsSettled) {
    struct Row {
        bool consent, consentStep;
        std::optional<bool> online;
        bool moves;
    };
    const Row rows[] = {
        {true, true, true, true}, {false, true, true, false}, {false, true, false, true},
        {false, true, {}, true},  {false, false, true, true}, {false, false, {}, true},
    };
    // The bar is held just when consent is false, the host has a consent step and the connection
    // is known to be up. An unknown connection (empty `online`) counts like offline.
    for (const Row& r : rows) {
        EXPECT_EQ(First_Screen::BarMayMove(r.consent, r.consentStep, r.online), r.moves)
            << "consent " << r.consent << " step " << r.consentStep << " online "
            << (r.online ? int(*r.online) : -1);
    }
}

class SplashMinimalHostTest : public SplashTest {
  protected:
    SplashMinimalHostTest() : SplashTest(gametest::HostKind::Minimal) {}
};

TEST_F(SplashMinimalHostTest, WithoutConsentAdvertisementOrConnectivityMethodsTheSplashEnds) {
    launch();
    // No advertisement speeds the bar up on this host, so it keeps the slow pace up to tick 101 at
    // 2.0 + 101 x 0.6 = 62.6 s.
    advance(62.7);
    EXPECT_NE(firstTime("scene", "MainScreen fade=1.0"), -1);
    for (const std::string& line : logLines())
        EXPECT_EQ(line.rfind("is connected", 0), std::string::npos);
}

}  // namespace
