/*
 * Puts the engine's singletons, the game's globals and the Java host back to a known state around
 * each game test, then runs the game frame by frame and reads back what it did. SetUp settles the
 * host and calls freshProcess. A test may then edit `host` before launch, which sends those
 * settings to the host again ahead of the game's own start-up code. hostCalls, hostAnswers and
 * sounds filter the trace, which freshProcess clears as its last step so that set-up leaves no
 * lines in it.
 */
#include "tests/game/harness.h"

#include <cstdlib>

#include "app/GameApp.h"
#include "bridge/AdCall_Jni.h"
#include "desktop/host_link.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/render/missing_asset.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "kit/Globals.h"

namespace gametest {

namespace {

HostKind g_hostKind = HostKind::Full;
constexpr const char* kStoreFile = "brimwell.store";

// std::to_string writes six decimals, so 3.0 reaches the host as "3.000000".
std::string number(double v) {
    return std::to_string(v);
}

// rfind at position 0 can match only at the start: "AppActivity.LoadAds" passes, while "call
// AdActivity.Pause" and "ad-show" do not.
bool isHostCall(const std::string& text) {
    for (const char* cls : {"AppActivity.", "Connectivity.", "AdActivity."}) {
        if (text.rfind(cls, 0) == 0) return true;
    }
    return false;
}

// The stand-in's state outlives a test; this brings it back to nothing shown, nothing loaded
// and nothing pending, at game time 0, using only what the host offers.
void settleHost() {
    // Set before the ticks, so that the jump in time cannot make another advert ready.
    desktop::configureHost("ad-pause", "0");
    desktop::configureHost("ad-after", "-1");
    // A full-screen advert asked for or still open closes now; a resume it sends is posted to
    // the director, which the test's reset then drops.
    desktop::tickHost(1e9);
    // Back to the start, because frames() ticks with the director's time, which is nowhere near
    // 1e9.
    desktop::tickHost(0);
    AdCall_Jni::HideBanner();
    AdCall_Jni::HideBoxAD();
}

}  // namespace

HostKind hostKind() {
    return g_hostKind;
}
void setHostKind(HostKind kind) {
    g_hostKind = kind;
}

void GameTest::SetUp() {
    // GTEST_SKIP returns from SetUp, but GoogleTest still calls TearDown, which must therefore
    // cope with a Harness that was not started.
    if (hostKind() != needs_) {
        GTEST_SKIP() << "needs the " << (needs_ == HostKind::Full ? "full" : "minimal")
                     << " host stand-in";
    }
    eng::Files::get().setWritablePath(writableDir().string());
    settleHost();
    freshProcess();
}

void GameTest::TearDown() {
    // Every picture, sound and file the game names must be in the pack, undamaged.
    for (const auto& line : eng::Trace::get().lines())
        if (line.kind == "log" && eng::isAssetFault(line.text)) ADD_FAILURE() << line.text;
    // ADD_FAILURE does not return, so each asset fault is reported and this clean-up still runs.
    Harness::stop();
    eng::Store::get().reset();
    eng::Audio::get().reset();
    ResetGlobals();
}

void GameTest::freshProcess() {
    Harness::start();
    ResetGlobals();
    eng::Application::setGLContextAttrs(eng::GLContextAttrs{});
    eng::Audio::get().reset();
    eng::clearTextureCache();
    eng::Files& files = eng::Files::get();
    files.clearSearchPaths();
    // The environment variable wins over the path built into the binary; unset or empty, it falls
    // back to that path.
    const char* assets = std::getenv("BRIMWELL_ASSET_DIR");
    files.addSearchPath(assets != nullptr && *assets != '\0' ? assets : BRIMWELL_ASSET_DIR);
    files.setWritablePath(writableDir().string());
    eng::Store::get().reset();
    eng::Store::get().open(kStoreFile);
    configureHost();
    clearTrace();
}

void GameTest::configureHost() {
    desktop::configureHost("writable", writableDir().string());
    desktop::configureHost("online", host.online ? "1" : "0");
    if (host.nullConsent) {
        desktop::configureHostNoConsent();
    } else {
        desktop::configureHost("consent", host.consent);
    }
    desktop::configureHost("ad-pause", number(host.adPause));
    desktop::configureHost("ad-after", number(host.adAfter));
}

// A failed ASSERT leaves only this method, so the test body carries on unless it checks
// HasFatalFailure. BrimwellNativeInit has to run before TheGameApp is asked for the app.
void GameTest::launch(eng::Size frame) {
    eng::director().setFrameSize(frame);
    configureHost();
    BrimwellNativeInit();
    GameApp* app = TheGameApp();
    ASSERT_NE(app, nullptr);
    app->initGLContextAttrs();
    ASSERT_TRUE(app->onLaunch());
    frames(1);
}

void GameTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        desktop::tickHost(eng::director().time());
        eng::director().step(brimwell::test::kFrame);
    }
}

// The text is cut at the first arrow: "AppActivity.isAdLoader -> false" becomes
// "AppActivity.isAdLoader".
std::vector<std::string> GameTest::hostCalls() const {
    std::vector<std::string> out;
    for (const std::string& text : traceTexts("host")) {
        if (!isHostCall(text)) continue;
        const size_t answer = text.find(" -> ");
        out.push_back(answer == std::string::npos ? text : text.substr(0, answer));
    }
    return out;
}

std::vector<std::string> GameTest::hostAnswers() const {
    std::vector<std::string> out;
    for (const std::string& text : traceTexts("host")) {
        if (isHostCall(text) && text.find(" -> ") != std::string::npos) out.push_back(text);
    }
    return out;
}

// One-shot and looping sounds share one list in trace order; the text alone does not say which
// kind it was.
std::vector<std::string> GameTest::sounds() const {
    std::vector<std::string> out;
    for (const auto& line : traceLines()) {
        if (line.kind == "sfx" || line.kind == "sfx-loop") out.push_back(line.text);
    }
    return out;
}

}  // namespace gametest
