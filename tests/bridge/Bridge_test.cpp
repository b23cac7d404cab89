// The host bridge against the host stand-in in the real VM: the calls each operation makes, in
// order, the answers it reads, the share picture and the entry points the host calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "bridge/AdCall_Jni.h"
#include "bridge/BridgeClass.h"
#include "bridge/HostMethods.h"
#include "bridge/NativeEntryPoints.h"
#include "bridge/demoClass.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/jni.h"
#include "engine/node.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "tests/game/harness.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The ASSERT returns from this helper alone, so it keeps a null environment from being used here,
// but the calling test goes on.
void expectNoPendingException() {
    JNIEnv* env = eng::jni::env();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(HostMethodTable, SharesTheHostActivityPathWithTheGlobal) {
    EXPECT_STREQ(host::kAppActivity, AppActivityClassName);
}

class BridgeTest : public GameTest {};

// One bridge operation and the full list of host calls it must make. The name becomes the end of
// the generated test's name, so it has to be unique and made of letters and digits. The operation
// is a plain function pointer, so a static method fits but a capturing lambda does not.
struct Composite {
    const char* name;
    void (*operation)();
    std::vector<std::string> calls;
};

class CompositeTest : public GameTest, public ::testing::WithParamInterface<Composite> {};

TEST_P(CompositeTest, CallsTheHostInOrder) {
    launch();
    // Drops whatever the launch recorded, so that the list checked below holds the operation's own
    // calls.
    clearTrace();
    GetParam().operation();
    // The whole list is matched in order: an extra, missing or swapped call fails the test.
    EXPECT_THAT(hostCalls(), ElementsAreArray(GetParam().calls));
    expectNoPendingException();
}

// Order matters most where one call must precede another: ShowTopBanner hides the banner and the
// box before it shows the new banner, and FullScreen loads before it shows.
INSTANTIATE_TEST_SUITE_P(
    Operations, CompositeTest,
    ::testing::Values(
        Composite{"ShowTopBanner",
                  &BridgeClass::Show_Top_Banner_Ad,
                  {"AppActivity.HideBanner_Ad", "AppActivity.HideBox_Ad",
                   "AppActivity.CallShowBannerAd"}},
        Composite{"HideBanner", &BridgeClass::Hide_Banner_Ad, {"AppActivity.HideBanner_Ad"}},
        Composite{"HideBannerBox",
                  &BridgeClass::Hide_Banner_Box_Ad,
                  {"AppActivity.HideBanner_Ad", "AppActivity.HideBox_Ad"}},
        Composite{"ShowBox",
                  &BridgeClass::Show_Box_Ad,
                  {"AppActivity.HideBanner_Ad", "AppActivity.BoxAD_Call"}},
        Composite{"HideBox", &BridgeClass::Hide_Box_Ad, {"AppActivity.HideBox_Ad"}},
        Composite{"FullScreen",
                  &BridgeClass::Show_Admob_FullAd,
                  {"AppActivity.LoadAds", "AppActivity.CallAdmobAdsNative"}},
        Composite{"Rate", &BridgeClass::RateGame, {"AppActivity.Review_Popup"}},
        Composite{"LoadAppOpen", &AdCall_Jni::LoadAppOpen_AD, {"AppActivity.AppOpen_load"}},
        Composite{"ShowAppOpen", &AdCall_Jni::AppOpen_AD_Call, {"AppActivity.AppOpen_load_1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, ScreenNameCrossesAsText) {
    launch();
    clearTrace();
    BridgeClass::Screen_Name("MainScreen");
    // The last character takes four bytes in UTF-8, while JNI's modified UTF-8 writes it as a
    // surrogate pair of three bytes each. A name handed over as raw bytes would therefore not be
    // valid input for the VM's own string call.
    BridgeClass::Screen_Name("Panda_Eating \xF0\x9F\x90\xBC");
    EXPECT_THAT(hostCalls(), ElementsAre("AppActivity.Screen_View_Name \"MainScreen\"",
                                         "AppActivity.Screen_View_Name \"Panda_Eating "
                                         "\xF0\x9F\x90\xBC\""));
}

struct ConsentCase {
    const char* name;
    const char* answer;  // null: the host answers a null string
    // The value Get_Consent must return for this answer.
    bool settled;
};

class ConsentTest : public GameTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, OnlyTheThreeCapitalLettersCount) {
    const ConsentCase& c = GetParam();
    if (c.answer == nullptr) {
        host.nullConsent = true;
    } else {
        host.consent = c.answer;
    }
    launch();
    clearTrace();
    EXPECT_EQ(BridgeClass::Get_Consent(), c.settled);
    EXPECT_THAT(hostCalls(), ElementsAre("AppActivity.CheckConsent"));
    expectNoPendingException();
}

// The near misses each rule out a looser comparison: "yes" one that ignores case, "YES " one that
// trims, "YESS" one that looks at the first three letters only. The null string must read as false
// without leaving an exception behind.
INSTANTIATE_TEST_SUITE_P(Answers, ConsentTest,
                         ::testing::Values(ConsentCase{"Yes", "YES", true},
                                           ConsentCase{"LowerCase", "yes", false},
                                           ConsentCase{"TrailingSpace", "YES ", false},
                                           ConsentCase{"FourthLetter", "YESS", false},
                                           ConsentCase{"Empty", "", false},
                                           ConsentCase{"NullString", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, AdvertisementLoadedOnlyOnceTheHostHasOne) {
    // Set before the launch. The first query then comes before the second is over, and the next
    // one 1.1 seconds later, just past it.
    host.adAfter = 1.0;
    launch();
    EXPECT_FALSE(BridgeClass::is_LoadAdCall());
    advance(1.1);
    EXPECT_TRUE(BridgeClass::is_LoadAdCall());
    EXPECT_THAT(hostAnswers(), ::testing::Contains("AppActivity.isAdLoader -> true"));
}

TEST_F(BridgeTest, AppOpenOnlineLoadsAndShows) {
    launch();
    clearTrace();
    BridgeClass::AppOpenMethod();
    // The connection is asked first because its answer decides whether the other two calls happen;
    // loading comes before showing.
    EXPECT_THAT(hostCalls(), ElementsAre("Connectivity.isConnectedToInternet",
                                         "AppActivity.AppOpen_load", "AppActivity.AppOpen_load_1"));
    EXPECT_THAT(logLines(), ElementsAre("is connected: 1"));
}

TEST_F(BridgeTest, AppOpenOfflineOnlyLogs) {
    host.online = false;
    launch();
    clearTrace();
    BridgeClass::AppOpenMethod();
    // The chain ends at the query: offline there is neither a load nor a show, but the state is
    // still logged.
    EXPECT_THAT(hostCalls(), ElementsAre("Connectivity.isConnectedToInternet"));
    EXPECT_THAT(logLines(), ElementsAre("is connected: 0"));
}

// A scene with a known picture: red everywhere, a blue square in the lower left corner of the
// world and a green one in the upper right of the shared area.
eng::Scene* markedScene() {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    // Larger than the 768x1300 picture and added first, so it lies under the squares and leaves no
    // pixel of the picture uncovered.
    layer->addChild(eng::ColorLayer::create({255, 0, 0, 255}, {2000, 3000}));
    eng::ColorLayer* blue = eng::ColorLayer::create({0, 0, 255, 255}, {100, 100});
    layer->addChild(blue);
    eng::ColorLayer* green = eng::ColorLayer::create({0, 255, 0, 255}, {100, 100});
    // The square spans x 668 to 768 and y 1200 to 1300, which puts it exactly into the upper right
    // corner of the picture.
    green->setPosition(668, 1200);
    layer->addChild(green);
    return scene;
}

// Reads one pixel as 0xRRGGBB; the mask drops the alpha byte. Rows count from the top, so (10,
// 1290) in a picture 768 wide is index 1290 * 768 + 10 = 990730. There is no range check: the
// caller must know the size first.
uint32_t rgbAt(const eng::Texture& t, int x, int yFromTop) {
    return t.pixels()[size_t(yFromTop) * size_t(t.width()) + size_t(x)] & 0x00ffffffu;
}

TEST_F(BridgeTest, ShareWritesAPictureOfTheRunningSceneAndOpensTheSheet) {
    launch();
    runScene(markedScene());
    // The picture's path already holds a file that is not a PNG, so the checks below pass only if
    // sharing replaces it.
    const std::filesystem::path picture = writableDir() / "Image_Save.png";
    { std::ofstream(picture) << "an older, broken picture"; }
    // Compared again after the share, to show that taking the picture leaves no helper node in the
    // scene.
    const size_t childrenBefore = eng::director().runningScene()->children().size();
    clearTrace();

    demoClass::ShareScreen();

    EXPECT_THAT(hostCalls(), ElementsAre("AppActivity.ShareDialog \"Image_Save.png\""));
    EXPECT_TRUE(traced("host", "share-sheet \"Image_Save.png\" png 768x1300"));
    EXPECT_EQ(eng::director().runningScene()->children().size(), childrenBefore);

    // Makes the load below read the file from disk and not a texture kept under the same path.
    eng::clearTextureCache();
    eng::TexturePtr saved = eng::loadTexture(picture.string());
    // These are ASSERTs because the pixel reads further down index by width and height; with a
    // missing or smaller picture they would run out of bounds.
    ASSERT_TRUE(saved);
    ASSERT_FALSE(saved->isPlaceholder());
    ASSERT_EQ(saved->width(), 768);
    ASSERT_EQ(saved->height(), 1300);
    // Row 1290 from the top is near the bottom edge, inside the blue square. In an upside-down
    // picture this spot would show the red of the upper left.
    EXPECT_EQ(rgbAt(*saved, 10, 1290), 0x0000ffu);  // lower left: upright
    EXPECT_EQ(rgbAt(*saved, 758, 10), 0x00ff00u);   // upper right
    EXPECT_EQ(rgbAt(*saved, 384, 650), 0xff0000u);
    // The file is RGB: no alpha channel in the PNG header (colour type 2).
    std::ifstream in(picture, std::ios::binary);
    // A PNG starts with 8 signature bytes and 8 bytes of chunk length and type; width and height
    // take 16 to 23, the bit depth is byte 24 and the colour type byte 25. The zero fill makes a
    // short read fail the check.
    char header[26] = {};
    in.read(header, sizeof header);
    EXPECT_EQ(header[25], 2);
}

TEST_F(BridgeTest, ShareStillAsksTheHostWhenThePictureCannotBeSaved) {
    launch();
    // A directory under the picture's name makes writing a file there fail.
    std::filesystem::create_directory(writableDir() / "Image_Save.png");
    clearTrace();
    demoClass::ShareScreen();
    EXPECT_THAT(hostCalls(), ElementsAre("AppActivity.ShareDialog \"Image_Save.png\""));
    expectNoPendingException();
}

TEST_F(BridgeTest, EntryPointsAreBoundInTheVM) {
    // main() registered them once; registering again binds the same four.
    EXPECT_EQ(registerNativeEntryPoints(), 4);
    expectNoPendingException();
}

TEST_F(BridgeTest, PauseAndResumeFromAnotherThreadWaitForTheMainLoop) {
    launch();
    // The join makes the entry point return before the next check, so a state that has not changed
    // yet shows that the work was queued and not done on the calling thread.
    auto fromHostThread = [](void (*entry)(JNIEnv*, jclass)) {
        // Both arguments are null, so these entry points must work without the environment and the
        // class.
        std::thread t([entry] { entry(nullptr, nullptr); });
        t.join();
    };
    fromHostThread(&Java_org_kivra_cpp_AdActivity_Pause);
    EXPECT_FALSE(eng::director().isPaused());
    frames(1);
    EXPECT_TRUE(eng::director().isPaused());
    fromHostThread(&Java_org_kivra_cpp_AdActivity_Resume);
    // Still paused until a frame runs. The request to resume must get through while the game is
    // paused, or it could not be woken again.
    EXPECT_TRUE(eng::director().isPaused());
    frames(1);
    EXPECT_FALSE(eng::director().isPaused());
}

// The host shows a loaded full-screen advertisement by pausing the game through the registered
// entry point, and resumes it after its time; actions stand still meanwhile.
TEST_F(BridgeTest, FullScreenAdvertisementPausesTheGameThroughTheHost) {
    // The advertisement is ready after half a second, before the show at 0.6, and holds the game
    // for two seconds.
    host.adAfter = 0.5;
    host.adPause = 2.0;
    launch();
    advance(0.6);
    eng::Node* mover = eng::Node::create();
    eng::director().runningScene()->addChild(mover);
    // Ten seconds outlast the whole test, so the mover can still be seen moving after the resume.
    mover->runAction(eng::moveBy(10.0, {100.f, 0.f}));

    BridgeClass::Show_Admob_FullAd();
    frames(2);
    EXPECT_TRUE(eng::director().isPaused());
    EXPECT_TRUE(traced("host", "call AdActivity.Pause"));
    // Read once the pause is in force, since the mover may have advanced in the frames before it.
    const float parked = mover->positionX();
    advance(1.0);
    EXPECT_TRUE(eng::director().isPaused());
    EXPECT_EQ(mover->positionX(), parked);
    // 1.0 + 1.2 = 2.2 seconds have now passed, more than the two of the advertisement.
    advance(1.2);
    EXPECT_FALSE(eng::director().isPaused());
    EXPECT_TRUE(traced("host", "call AdActivity.Resume"));
    advance(0.5);
    EXPECT_GT(mover->positionX(), parked);
}

// Checked JNI prints "JNI local refs: N, exceeds capacity" on standard output once a frame holds
// more than its capacity (32 on this thread); a call that leaked one reference would get there.
class StdoutCapture {
  public:
    // Redirects the file descriptor and not a C++ stream, because the VM prints from its own
    // native code. Flushing first sends text already buffered to the real output and keeps it out
    // of the capture.
    StdoutCapture() {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        std::FILE* f = std::tmpfile();
        file_ = f;
        ::dup2(::fileno(f), STDOUT_FILENO);
    }
    // Puts the output back even when a test leaves early; after finish() it does nothing.
    ~StdoutCapture() { restore(); }
    // Ends the capture and returns its text. Restoring comes first because it flushes the last
    // output into the file, and the rewind is needed because the writes moved the shared file
    // offset to the end.
    std::string finish() {
        restore();
        std::string text;
        std::rewind(file_);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;)
            text.append(buf, n);
        return text;
    }

  private:
    // May run twice: saved_ is -1 once the output is back. The flush must come before the
    // descriptor is switched, or buffered text would land on the real output and be missing from
    // the capture.
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

// One round over the bridge, including calls that pass a string, return one or go to the
// connectivity class. Results are ignored. ShareScreen is left out because it writes a picture.
void everyHostCall() {
    BridgeClass::Show_Top_Banner_Ad();
    BridgeClass::Hide_Banner_Box_Ad();
    BridgeClass::Show_Box_Ad();
    BridgeClass::Show_Admob_FullAd();
    BridgeClass::AppOpenMethod();
    BridgeClass::is_LoadAdCall();
    BridgeClass::Get_Consent();
    BridgeClass::RateGame();
    BridgeClass::Screen_Name("LevelScreen");
}

TEST_F(BridgeTest, CallsLeaveNoLocalReferenceBehind) {
    launch();
    StdoutCapture capture;
    // Forty rounds exceed the capacity of 32, so a single reference leaked per round is enough to
    // trigger the message.
    for (int i = 0; i < 40; ++i)
        everyHostCall();
    demoClass::ShareScreen();
    const std::string printed = capture.finish();
    EXPECT_EQ(printed.find("JNI local refs"), std::string::npos) << printed;
    expectNoPendingException();
}

// --- Against the host that lacks methods: the calls are skipped and read false ---

TEST_F(MinimalHostTest, MissingQueriesReadFalse) {
    launch();
    advance(4.0);
    clearTrace();
    EXPECT_FALSE(BridgeClass::is_LoadAdCall());
    // Checked after each query, because a failed method lookup raises a Java exception, and one
    // left pending would spoil the JNI calls that follow.
    expectNoPendingException();
    EXPECT_FALSE(BridgeClass::Get_Consent());
    expectNoPendingException();
    // An empty optional keeps "could not ask" apart from "offline".
    EXPECT_FALSE(BridgeClass::Connectivity().has_value());
    expectNoPendingException();
    EXPECT_THAT(hostCalls(), IsEmpty());
}

TEST_F(MinimalHostTest, AppOpenWithoutConnectivityDoesNothing) {
    launch();
    clearTrace();
    BridgeClass::AppOpenMethod();
    TheGameApp()->onEnterBackground();
    TheGameApp()->onEnterForeground();
    EXPECT_TRUE(eng::director().isAnimating());
    EXPECT_THAT(hostCalls(), IsEmpty());
    // Unlike the offline case, nothing is logged, as there is no answer to log.
    EXPECT_THAT(logLines(), IsEmpty());
    expectNoPendingException();
}

// A skipped call must also release what it had obtained before it gave up.
TEST_F(MinimalHostTest, SkippedCallsLeaveNoLocalReferenceBehind) {
    launch();
    StdoutCapture capture;
    for (int i = 0; i < 40; ++i)
        everyHostCall();
    const std::string printed = capture.finish();
    EXPECT_EQ(printed.find("JNI local refs"), std::string::npos) << printed;
    expectNoPendingException();
}

// Methods are skipped one by one: a host that lacks some still gets the same three banner calls as
// the full one.
TEST_F(MinimalHostTest, PresentMethodsAreStillCalled) {
    launch();
    clearTrace();
    BridgeClass::Show_Top_Banner_Ad();
    EXPECT_THAT(hostCalls(), ElementsAre("AppActivity.HideBanner_Ad", "AppActivity.HideBox_Ad",
                                         "AppActivity.CallShowBannerAd"));
    expectNoPendingException();
}

}  // namespace
}  // namespace gametest
