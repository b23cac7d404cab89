/*
 * Brings the whole game up in one process and then drives it frame by frame. Starting goes through
 * the writable folder and settings store, random seeds, audio, director and Java host before the
 * app launches, and gives up with a message at the first step that fails. After that the caller
 * alternates input with frames; input goes straight to the shared director or app, so it relies on
 * a start that succeeded. The session itself keeps just the store's text at start, a background
 * flag and a running clock.
 */
#include "runners/session.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/GameApp.h"
#include "bridge/NativeEntryPoints.h"
#include "desktop/host_link.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/store_file.h"
#include "kit/Globals.h"

namespace runner {

namespace {

// The store's file when it is an intact store; a damaged one is set aside at open, as if absent.
std::string readStore(const std::string& path) {
    // Opening a named pipe would wait for a writer: only a file is read; the store sets aside
    // whatever else stands there.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Text that does not decode gives the same empty result as a missing file, so the caller
    // cannot tell the two apart.
    return eng::store_file::decode(text.str()) ? text.str() : std::string();
}

// Refuses when anything already stands at the path, checked before writing so that an existing
// store is not replaced. Empty text succeeds without creating a file, and commit runs only once
// the temporary file is written.
bool startStore(const std::string& path, const std::string& text, std::string& error) {
    if (std::filesystem::exists(path)) {
        error = "the writable folder already holds a settings store (" + path +
                "); a replay brings its own";
        return false;
    }
    if (!text.empty() &&
        !(eng::store_file::writeTemp(path, text) && eng::store_file::commit(path))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool Session::start(const SessionOptions& o, std::string& error) {
    eng::Files& files = eng::Files::get();
    files.setWritablePath(o.writable.empty() ? eng::Files::defaultWritablePath() : o.writable);
    if (files.writablePath().empty()) {
        error = "cannot use the writable folder";
        return false;
    }
    const std::string storePath = files.writablePath() + "settings.store";
    // An unset store accepts whatever the folder holds, while one set to empty text insists that
    // the folder has none.
    if (o.store && !startStore(storePath, *o.store, error)) return false;
    // Read before the store opens, since opening sets a damaged file aside and the running game
    // may change it.
    storeAtStart_ = readStore(storePath);
    eng::Store::get().open(storePath);
    if (!o.assets.empty()) {
        files.clearSearchPaths();
        files.addSearchPath(o.assets);
        files.addSearchPath(BRIMWELL_ASSET_DIR);
    }

    // Seeded ahead of the launch, so that random draws made during it repeat too.
    if (o.seeded) {
        eng::seedSharedRandom(o.seed);
        eng::seedArc4random(o.seed);
    }
    std::unique_ptr<eng::AudioBackend> audio;
    if (o.sound) audio = eng::makeSdlAudio();
    // A null backend, from sound being off or SDL audio not being made, falls back to the silent
    // one.
    eng::Audio::get().setBackend(audio ? std::move(audio) : eng::makeSilentAudio());

    eng::director().reset();
    eng::director().setFrameSize(o.screen);

    std::vector<std::string> vmOptions;
    if (o.checkJni) vmOptions.push_back("-Xcheck:jni");
    if (o.windowTakesSignals) vmOptions.push_back("-Xrs");
    if (!desktop::startHost(desktop::HostKind::Full, vmOptions)) {
        error = "cannot start the Java host stand-in";
        return false;
    }
    desktop::configureHost("writable", files.writablePath());
    for (const auto& [key, value] : o.host) {
        if (!desktop::configureHost(key, value)) {
            error = "bad host setting " + key + "=" + value;
            return false;
        }
    }
    registerNativeEntryPoints();

    // As the Android host does: the load hook makes the app, the engine asks for the surface
    // attributes, then launches.
    BrimwellNativeInit();
    GameApp* app = TheGameApp();
    app->initGLContextAttrs();
    app->onLaunch();
    return true;
}

void Session::frame(double dt) {
    // The host ticks before the step, so it sees the game time reached by the previous frame.
    desktop::tickHost(eng::director().time());
    eng::director().step(dt);
    clock_ += dt;
}

double Session::time() const {
    return clock_;
}

void Session::touch(eng::TouchPhase phase, int id, eng::Vec2 design) {
    // With a HeightAdjust of 100, a design y of 443 becomes world y 543; designPoint subtracts the
    // same amount.
    const eng::Vec2 world{design.x, design.y + HeightAdjust};
    touchPixels(phase, id, eng::director().worldToView(world));
}

void Session::touchPixels(eng::TouchPhase phase, int id, eng::Vec2 pixels) {
    eng::director().handleTouch(phase, id, pixels);
}

void Session::backKey() {
    eng::director().handleKey(eng::KeyCode::Back, true);
    eng::director().handleKey(eng::KeyCode::Back, false);
}

void Session::background() {
    // A repeated call is dropped, so the app gets one enter-background for each matching return.
    if (inBackground_) return;
    inBackground_ = true;
    TheGameApp()->onEnterBackground();
}

void Session::foreground() {
    if (!inBackground_) return;
    inBackground_ = false;
    TheGameApp()->onEnterForeground();
}

void Session::configureHost(const std::string& key, const std::string& value) {
    desktop::configureHost(key, value);
}

eng::Vec2 Session::designPoint(eng::Vec2 pixels) const {
    const eng::Vec2 world = eng::director().viewToWorld(pixels);
    return {world.x, world.y - HeightAdjust};
}

std::string Session::hostState() const {
    return desktop::hostState();
}

}  // namespace runner
