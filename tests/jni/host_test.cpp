// The Java host stand-in as the game sees it: traced calls and answers, its settings, and the
// full-screen advert's pause and resume driven by the frame clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/host_link.h"
#include "engine/files.h"
#include "engine/jni.h"
#include "engine/log.h"

namespace {

// Filled by the two entry points below when the host calls into native code. SetUp empties it
// last, so a test sees only its own pauses and resumes.
std::vector<std::string> gameCalls;

// Bound in place of the game's own pause and resume, with the JNI signature of a static method
// without arguments, so the order of the host's calls can be checked without a running game.
void JNICALL pauseEntry(JNIEnv*, jclass) {
    gameCalls.push_back("pause");
}
void JNICALL resumeEntry(JNIEnv*, jclass) {
    gameCalls.push_back("resume");
}

// The host's clock only moves forward, across tests too.
double hostClock = 0;

// The tests share one VM and one host, whose settings and clock carry over from test to test.
// SetUp therefore sets each value the tests rely on, and a test changes only what it is about.
class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A function-local static binds the entry points once per process. The result is kept, so
        // a failed binding fails each test of the fixture and not just the first.
        static bool linked = desktop::registerEntryPoints({&pauseEntry, &resumeEntry});
        ASSERT_TRUE(linked);
        advance(0.5);  // let any advert of an earlier test close
        ASSERT_TRUE(desktop::configureHost("online", "1"));
        ASSERT_TRUE(desktop::configureHost("consent", "YES"));
        ASSERT_TRUE(desktop::configureHost("ad-pause", "2"));
        // No advert loads until a test sets another delay.
        ASSERT_TRUE(desktop::configureHost("ad-after", "-1"));
        for (const char* call : {"HideBanner_Ad", "HideBox_Ad"})
            callVoid(call);
        // Runs with the new settings in force before the lists are cleared, so whatever the change
        // sets off does not count towards the test.
        advance(5);
        gameCalls.clear();
        eng::Trace::get().clear();
    }

    // Steps the host's clock in frames of 1/60 s.
    static void advance(double seconds) {
        // A duration that is not a whole number of frames is rounded up: 0.1 s is 6 ticks, 0.01 s
        // is 1, and zero or less is none. The 1e-9 absorbs rounding in the sum, which could
        // otherwise add a tick.
        const double end = hostClock + seconds;
        while (hostClock < end - 1e-9) {
            hostClock += 1.0 / 60;
            desktop::tickHost(hostClock);
        }
    }

    // A failed lookup returns from this helper only; the test goes on with the failure recorded.
    // clearException tells whether the call threw, and also leaves the environment usable for the
    // next JNI call. The class reference is released by hand because no Java caller returns here
    // to free it.
    static void callVoid(const char* method, const char* cls = "org/kivra/cpp/AppActivity") {
        eng::jni::MethodInfo info;
        ASSERT_TRUE(eng::jni::getStaticMethodInfo(info, cls, method, "()V")) << method;
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
        EXPECT_FALSE(eng::jni::clearException(info.env));
        eng::jni::deleteLocalRefs(info);
    }

    static void callWithString(const char* method, const std::string& arg) {
        eng::jni::MethodInfo info;
        ASSERT_TRUE(eng::jni::getStaticMethodInfo(info, "org/kivra/cpp/AppActivity", method,
                                                  "(Ljava/lang/String;)V"));
        jstring j = eng::jni::toJava(info.env, arg);
        info.env->CallStaticVoidMethod(info.classID, info.methodID, j);
        EXPECT_FALSE(eng::jni::clearException(info.env));
        // deleteLocalRefs covers what the lookup put in info; the string was made here and has to
        // be released here.
        info.env->DeleteLocalRef(j);
        eng::jni::deleteLocalRefs(info);
    }

    // Uses EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    static bool askBool(const char* cls, const char* method) {
        eng::jni::MethodInfo info;
        EXPECT_TRUE(eng::jni::getStaticMethodInfo(info, cls, method, "()Z"));
        if (!info.env) return false;
        const bool r = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
        EXPECT_FALSE(eng::jni::clearException(info.env));
        eng::jni::deleteLocalRefs(info);
        return r;
    }

    static bool adLoaded() { return askBool("org/kivra/cpp/AppActivity", "isAdLoader"); }

    static std::string consent() {
        eng::jni::MethodInfo info;
        EXPECT_TRUE(eng::jni::getStaticMethodInfo(info, "org/kivra/cpp/AppActivity", "CheckConsent",
                                                  "()Ljava/lang/String;"));
        auto s =
            static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
        EXPECT_FALSE(eng::jni::clearException(info.env));
        // A null answer gets a text of its own, so that it differs from an empty string, which is
        // also a possible answer.
        std::string text = s ? eng::jni::fromJava(info.env, s) : "<null>";
        if (s) info.env->DeleteLocalRef(s);
        eng::jni::deleteLocalRefs(info);
        return text;
    }

    // Holds more than calls: the host's own events, such as "ad-show" and "share-sheet" lines,
    // come in the same order.
    static std::vector<std::string> hostLines() {
        std::vector<std::string> out;
        for (const auto& l : eng::Trace::get().find("host"))
            out.push_back(l.text);
        return out;
    }
};

TEST_F(HostTest, EveryCallAndAnswerIsTraced) {
    for (const char* m : {"CallShowBannerAd", "HideBanner_Ad", "BoxAD_Call", "HideBox_Ad",
                          "LoadAds", "AppOpen_load", "AppOpen_load_1", "Review_Popup"})
        callVoid(m);
    callWithString("Screen_View_Name", "MainScreen");
    // False in spite of the LoadAds call above, since SetUp's ad-after of -1 keeps adverts from
    // loading.
    EXPECT_FALSE(adLoaded());
    EXPECT_EQ(consent(), "YES");
    EXPECT_TRUE(askBool("org/kivra/cpp/Connectivity", "isConnectedToInternet"));
    ASSERT_TRUE(desktop::configureHost("online", "0"));
    EXPECT_FALSE(askBool("org/kivra/cpp/Connectivity", "isConnectedToInternet"));
    // A query gives one line holding both call and answer, and changing a setting gives none:
    // eight plain calls, one with a string and four queries make 13 lines.
    EXPECT_EQ(hostLines(), (std::vector<std::string>{
                               "AppActivity.CallShowBannerAd",
                               "AppActivity.HideBanner_Ad",
                               "AppActivity.BoxAD_Call",
                               "AppActivity.HideBox_Ad",
                               "AppActivity.LoadAds",
                               "AppActivity.AppOpen_load",
                               "AppActivity.AppOpen_load_1",
                               "AppActivity.Review_Popup",
                               "AppActivity.Screen_View_Name \"MainScreen\"",
                               "AppActivity.isAdLoader -> false",
                               "AppActivity.CheckConsent -> \"YES\"",
                               "Connectivity.isConnectedToInternet -> true",
                               "Connectivity.isConnectedToInternet -> false",
                           }));
}

TEST_F(HostTest, ConsentAnswerIsWhatWasConfigured) {
    // Near misses of "YES" must arrive unchanged, so the host may neither trim nor change case.
    // The last text is one four-byte UTF-8 character, which Java holds as two char values, so it
    // tests the conversion both ways.
    for (const char* text : {"yes", "YES ", "YESS", "", "\xF0\x9F\x90\xBC"}) {
        ASSERT_TRUE(desktop::configureHost("consent", text));
        EXPECT_EQ(consent(), text);
    }
    ASSERT_TRUE(desktop::configureHostNoConsent());
    EXPECT_EQ(consent(), "<null>");
    // Null is traced without quotes, which tells it from a configured text "null".
    EXPECT_EQ(hostLines().back(), "AppActivity.CheckConsent -> null");
}

TEST_F(HostTest, BadSettingsAreRefusedWithoutAPendingException) {
    // In turn: an unknown name, a switch that is not 0 or 1, a delay that is not a number, and a
    // negative pause. Below zero is valid for ad-after only.
    EXPECT_FALSE(desktop::configureHost("volume", "11"));
    EXPECT_FALSE(desktop::configureHost("online", "yes"));
    EXPECT_FALSE(desktop::configureHost("ad-after", "soon"));
    EXPECT_FALSE(desktop::configureHost("ad-pause", "-1"));
    // Most JNI calls are not allowed while an exception is pending, so a refusal must not leave
    // one for the next caller.
    EXPECT_FALSE(eng::jni::env()->ExceptionCheck());
}

TEST_F(HostTest, FullScreenAdvertPausesAndResumesTheGameOnTheClock) {
    ASSERT_TRUE(desktop::configureHost("ad-after", "1"));
    advance(0.5);
    EXPECT_FALSE(adLoaded());
    callVoid("CallAdmobAdsNative");  // nothing ready: nothing shown
    advance(0.1);
    EXPECT_TRUE(gameCalls.empty());
    // 0.5 + 0.1 + 0.45 = 1.05 s since ad-after was set to 1, just past the moment the advert
    // becomes ready.
    advance(0.45);
    EXPECT_TRUE(adLoaded());

    // Asking for a load while an advert is ready must not discard it, or the next call would have
    // nothing to show.
    callVoid("LoadAds");
    callVoid("CallAdmobAdsNative");
    EXPECT_TRUE(gameCalls.empty()) << "the pause comes from the next frame, not from the call";
    const double shownAt = hostClock;
    advance(1.0 / 60);
    EXPECT_EQ(gameCalls, std::vector<std::string>{"pause"});
    EXPECT_NE(desktop::hostState().find("fullscreen=1"), std::string::npos);
    EXPECT_FALSE(adLoaded());
    callVoid("CallAdmobAdsNative");  // while one is showing: ignored
    // One frame has passed since shownAt, so this advances 2 - 1/60 - 0.05 s, or 116 frames, and
    // stops 1.95 s after the call. The 0.1 s that follows ends at 2.05 s, which is past the close
    // whether the pause is timed from the call or from the frame after it.
    advance(shownAt + 2 - hostClock - 0.05);
    EXPECT_EQ(gameCalls, std::vector<std::string>{"pause"});
    advance(0.1);
    EXPECT_EQ(gameCalls, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_NE(desktop::hostState().find("fullscreen=0"), std::string::npos);

    // The next advert is ready ad-after seconds after the last one closed.
    advance(0.9);
    // The close fell between 2.0 and 2.05 s after the call, so the next advert is due between 3.0
    // and 3.05 s. The checks are made at about 2.95 and 3.15 s, on either side of that.
    EXPECT_FALSE(adLoaded());
    advance(0.2);
    EXPECT_TRUE(adLoaded());
    auto lines = hostLines();
    // One of each also shows that the calls made with nothing ready and during the advert caused
    // no second pause.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "call AdActivity.Pause"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "call AdActivity.Resume"), 1);
}

TEST_F(HostTest, ZeroPauseShowsWithoutPausingAndNegativeDelayNeverLoads) {
    ASSERT_TRUE(desktop::configureHost("ad-pause", "0"));
    ASSERT_TRUE(desktop::configureHost("ad-after", "0"));
    // Even a zero delay needs a tick, as the host makes an advert ready on its clock.
    advance(1.0 / 60);
    ASSERT_TRUE(adLoaded());
    callVoid("CallAdmobAdsNative");
    advance(3);
    EXPECT_TRUE(gameCalls.empty());
    auto lines = hostLines();
    // The empty gameCalls would also fit an advert that was not shown; this line proves that it
    // was.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ad-show"), lines.end());

    // With ad-after at 0 for three seconds, another advert may already be waiting, and the new
    // setting has to hold for that one too.
    ASSERT_TRUE(desktop::configureHost("ad-after", "-1"));
    advance(30);
    EXPECT_FALSE(adLoaded());
}

TEST_F(HostTest, OfflineHostLoadsNoAdvertAndHidesBanners) {
    ASSERT_TRUE(desktop::configureHost("online", "0"));
    ASSERT_TRUE(desktop::configureHost("ad-after", "0.5"));
    callVoid("CallShowBannerAd");
    callVoid("BoxAD_Call");
    // Four times the delay, so it is the missing connection and not the wait that keeps the advert
    // away.
    advance(2);
    EXPECT_FALSE(adLoaded());
    EXPECT_NE(desktop::hostState().find("banner=0 box=0"), std::string::npos);
    ASSERT_TRUE(desktop::configureHost("online", "1"));
    // One frame is enough: the delay ran out while offline. The banner and box asked for offline
    // appear as well, without being asked for again.
    advance(1.0 / 60);
    EXPECT_TRUE(adLoaded());
    EXPECT_NE(desktop::hostState().find("banner=1 box=1"), std::string::npos);
    callVoid("HideBox_Ad");
    EXPECT_NE(desktop::hostState().find("banner=1 box=0"), std::string::npos);
}

TEST_F(HostTest, ShareDialogChecksTheFileInTheWritableFolder) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(eng::Files::get().writablePath()) / "Image_Save.png";
    // Clears a leftover from an earlier run so that the first call finds nothing; removing a file
    // that does not exist is not an error.
    fs::remove(file);
    callWithString("ShareDialog", "Image_Save.png");
    {
        // A PNG signature and the size fields of its header chunk: 768 x 1300.
        std::ofstream out(file, std::ios::binary);
        // PNG numbers are big-endian: 0, 0, 3, 0 is 3 * 256 = 768 and 0, 0, 5, 20 is 5 * 256 + 20
        // = 1300. No image data follows, so the host must get the size from the header without
        // decoding a picture.
        const unsigned char head[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                        'I',  'H', 'D', 'R', 0,    0,    3,    0,    0, 0, 5, 20};
        // The stream closes at the end of this block, so the bytes are in the file before the host
        // opens it.
        out.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    callWithString("ShareDialog", "Image_Save.png");
    // The temporary stream closes at the end of the statement, leaving the 5 bytes that the
    // expected line reports.
    std::ofstream(fs::path(eng::Files::get().writablePath()) / "notes.txt") << "hello";
    callWithString("ShareDialog", "notes.txt");
    EXPECT_EQ(hostLines(), (std::vector<std::string>{
                               "AppActivity.ShareDialog \"Image_Save.png\"",
                               "share-sheet \"Image_Save.png\" missing",
                               "AppActivity.ShareDialog \"Image_Save.png\"",
                               "share-sheet \"Image_Save.png\" png 768x1300",
                               "AppActivity.ShareDialog \"notes.txt\"",
                               "share-sheet \"notes.txt\" not a png (5 bytes)",
                           }));
    fs::remove(file);
}

}  // namespace
