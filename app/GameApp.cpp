#include "app/GameApp.h"

#include <memory>

#include "app/ExitPopup.h"
#include "app/First_Screen.h"
#include "app/Loading_Screen.h"
#include "bridge/BridgeClass.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/store.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"
#include "kit/SettingPanel.h"

namespace {

constexpr float kDesignWidth = 768.f;
constexpr float kDesignHeight = 1300.f;
constexpr float kEffectsVolume = 1.2f;  // above the audio layer's maximum, which caps it

std::unique_ptr<GameApp>& appOwner() {
    static std::unique_ptr<GameApp> owner;
    return owner;
}

}  // namespace

DesignFit FitDesignArea(eng::Size framePixels) {
    const float designRatio = kDesignWidth / kDesignHeight;
    const float screenRatio = framePixels.width / framePixels.height;
    DesignFit fit;
    fit.size = {kDesignWidth, kDesignHeight};
    if (screenRatio > designRatio) {
        fit.size.width = (screenRatio / designRatio) * kDesignWidth;
    } else if (screenRatio < designRatio) {
        fit.size.height = (designRatio / screenRatio) * kDesignHeight;
    }
    fit.widthAdjust = (fit.size.width - kDesignWidth) * 0.5f;
    fit.heightAdjust = (fit.size.height - kDesignHeight) * 0.5f;
    if (fit.widthAdjust < 0.f) fit.widthAdjust = 0.f;
    if (fit.heightAdjust < 0.f) fit.heightAdjust = 0.f;
    return fit;
}

GameApp::GameApp() {
    InstallSettingPanelRoutes();
}
GameApp::~GameApp() = default;

void GameApp::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisamplingCount = 0;
    setGLContextAttrs(attrs);
}

bool GameApp::onLaunch() {
    eng::Director& director = eng::director();
    if (!director.hasView()) director.createView("Brimwell");
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60.0f);

    const DesignFit fit = FitDesignArea(director.frameSize());
    eng::log("final design res width: %4.4f; height: %4.4f; ar: %4.4f;\n",
             static_cast<double>(fit.size.width), static_cast<double>(fit.size.height),
             static_cast<double>(fit.size.width / fit.size.height));
    WidthAdjust = fit.widthAdjust;
    HeightAdjust = fit.heightAdjust;
    director.setDesignResolution(fit.size, eng::ResolutionPolicy::FixedHeight);
    LevelScreenCurrentPosi = {WidthAdjust, HeightAdjust};

    PlayBackgroundMusic("MUSIC.mp3", BgVolume);

    eng::Store& store = eng::Store::get();
    if (!store.getBool("IsFirstTime")) {
        store.setBool("IsFirstTime", true);
        store.flush();
    }
    store.setFloat("AdScaleRatio", 1.0f);
    store.flush();
    store.setBool("isAdLoaded", false);
    store.flush();

    eng::Audio& audio = eng::Audio::get();
    audio.setBackgroundMusicVolume(BgVolume);
    audio.setEffectsVolume(kEffectsVolume);

    director.runWithScene(First_Screen::createScene());
    return true;
}

void GameApp::onEnterBackground() {
    eng::director().stopAnimation();
}

void GameApp::onEnterForeground() {
    eng::director().startAnimation();
    if (AppOpen_Show == 0) BridgeClass::AppOpenMethod();
}

void InstallSettingPanelRoutes() {
    SetSettingPanelRoutes({[]() -> eng::Node* { return ExitPopup::create(); },
                           [] { return Loading_Screen::createScene(); }});
}

void BrimwellNativeInit() {
    eng::logTagged("main", "native init: creating the application");
    // The earlier application goes first, so two never exist at once.
    appOwner().reset();
    appOwner() = std::make_unique<GameApp>();
}

GameApp* TheGameApp() {
    return appOwner().get();
}
