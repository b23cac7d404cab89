#include "app/LevelScreen.h"

#include <algorithm>
#include <cstdio>

#include "app/MainScreen.h"
#include "app/RedirectView.h"
#include "bridge/BridgeClass.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"

namespace {
constexpr int kPictureZ = 4;
constexpr int kHomeZ = 11;
// The opening scroll: 0.5 s of rest, 2.0 s of travel, with touches held off a little longer.
constexpr float kOpeningLock = 2.6f;
constexpr float kOpeningRest = 0.5f;
constexpr float kOpeningTravel = 2.0f;
constexpr float kHomeLock = 2.0f;
constexpr float kMenuFade = 1.0f;
// A pick blocks the screen until the activity has replaced it.
constexpr float kPickLock = 9.f;
constexpr float kPickDelay = 0.1f;

// Each picture breathes on its own clock, so the strip never pulses in step.
void breathe(eng::Sprite* picture) {
    const double wait = 0.3 + 0.7 * eng::randomCanonical();
    picture->runAction(eng::repeatForever(
        eng::sequence(eng::delay(wait), eng::scaleTo(1.0, 0.93f), eng::scaleTo(1.0, 1.0f))));
}
}  // namespace

eng::Scene* LevelScreen::createScene() {
    return createSceneFor<LevelScreen>();
}

bool LevelScreen::init() {
    // Before the screen name: a box left over from the activity goes, the banner comes back.
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Show_Top_Banner_Ad();
    if (!GuardFrameLayer::init()) return false;
    buildLayout();
    guard = background_;

    if (!isMainScreen) {
        isMainScreen = true;
        strip_->setPosition(kStripMinX, 0);
        background_->runAction(eng::delay(kOpeningLock));
        strip_->runAction(
            eng::sequence(eng::delay(kOpeningRest), eng::moveTo(kOpeningTravel, {kStripMaxX, 0})));
    }
    return true;
}

void LevelScreen::buildLayout() {
    home_ = createSprite(this, "LS_home.png", {60, 1100 + 0.5f * HeightAdjust}, kHomeZ);
    home_->setName("homeButton");
    background_ = createSprite(this, "LS_BG.png", {384, 650});

    strip_ = eng::Layer::create();
    strip_->setName("strip");
    strip_->setPosition(LevelScreenCurrentPosi);
    addChild(strip_);
    eng::log("LevelScreenCurrentPosi.y===%f", static_cast<double>(LevelScreenCurrentPosi.y));

    for (int k = 1; k <= kLevels; ++k) {
        char file[32];
        std::snprintf(file, sizeof file, "LS_Level%d.png", k);
        eng::Sprite* picture =
            createSprite(strip_, file, {384 + kPictureSpacing * float(k - 1), 650}, kPictureZ);
        pictures_[static_cast<size_t>(k - 1)] = picture;
        breathe(picture);
    }
    createSprite(this, "LS_Text.png", {384, 114}, kPictureZ);
}

bool LevelScreen::onTouchBegan(const eng::Touch&) {
    if (home_->boundingBox().contains(touchPoint)) {
        goHome();
        return false;
    }
    strip_->stopAllActions();
    return true;
}

void LevelScreen::goHome() {
    TapSound();
    home_->runAction(eng::sequence(eng::scaleTo(0.15, 0.9f), eng::scaleTo(0.15, 1.0f)));
    background_->runAction(eng::delay(kHomeLock));
    if (eng::Scene* scene = MainScreen::createScene())
        eng::director().replaceScene(scene, kMenuFade);
}

void LevelScreen::onTouchMoved(const eng::Touch& touch) {
    const float x = strip_->positionX() + kDragFactor * (touch.location.x - touch.previous.x);
    strip_->setPositionX(std::clamp(x, kStripMinX, kStripMaxX));
}

void LevelScreen::onTouchEnded(const eng::Touch& touch) {
    tapMissed_ = false;
    LevelScreenCurrentPosi = strip_->position();
    // Measured from where this touch began: another finger put down meanwhile has a start of its
    // own, and must not make a drag a tap.
    const eng::Vec2 startPoint = convertToNodeSpace(touch.start);
    if (startPoint.distance(touchPoint) > kTapSlop) return;
    const int level = pictureAt(touchPoint);
    tapMissed_ = level == 0;
    // A second finger lifting while a pick (or the home button) holds the screen must not start
    // another change of scene.
    if (level != 0 && !isGuarded()) pickLevel(level);
}

int LevelScreen::pictureAt(eng::Vec2 layerPoint) const {
    const eng::Vec2 inStrip = strip_->convertToNodeSpace(convertToWorldSpace(layerPoint));
    for (int k = 1; k <= kLevels; ++k) {
        if (picture(k)->boundingBox().contains(inStrip)) return k;
    }
    return 0;
}

void LevelScreen::pickLevel(int level) {
    background_->runAction(eng::delay(kPickLock));
    TapSound();
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Show_Admob_FullAd();
    scheduleOnce(
        "RedirectView",
        [level](float) {
            WhichLevel = level;
            eng::log("WhichLevel==%d", level);
            RedirectView(level);
        },
        kPickDelay);
}
