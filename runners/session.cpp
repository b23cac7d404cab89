#include "runners/session.h"

#include "app/GameApp.h"
#include "app/Globals.h"
#include "bridge/NativeEntryPoints.h"
#include "desktop/host_link.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/random.h"
#include "engine/store.h"

namespace runner {

bool Session::start(const SessionOptions& o, std::string& error) {
    eng::Files& files = eng::Files::get();
    files.setWritablePath(o.writable.empty() ? eng::Files::defaultWritablePath() : o.writable);
    if (files.writablePath().empty()) {
        error = "cannot use the writable folder";
        return false;
    }
    eng::Store::get().open(files.writablePath() + "settings.store");
    if (!o.assets.empty()) {
        files.clearSearchPaths();
        files.addSearchPath(o.assets);
        files.addSearchPath(BRIMWELL_ASSET_DIR);
    }

    if (o.seeded) {
        eng::seedSharedRandom(o.seed);
        eng::seedArc4random(o.seed);
    }
    std::unique_ptr<eng::AudioBackend> audio;
    if (o.sound) audio = eng::makeSdlAudio();
    eng::Audio::get().setBackend(audio ? std::move(audio) : eng::makeSilentAudio());

    eng::director().reset();
    eng::director().setFrameSize(o.screen);

    std::vector<std::string> vmOptions;
    if (o.checkJni) vmOptions.push_back("-Xcheck:jni");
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
    desktop::tickHost(eng::director().time());
    eng::director().step(dt);
    clock_ += dt;
}

double Session::time() const {
    return clock_;
}

void Session::touch(eng::TouchPhase phase, int id, eng::Vec2 design) {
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

std::string Session::hostState() const {
    return desktop::hostState();
}

}  // namespace runner
