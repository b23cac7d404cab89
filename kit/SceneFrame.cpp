#include "kit/SceneFrame.h"

#include <memory>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/action.h"
#include "engine/log.h"
#include "kit/Effects.h"
#include "kit/SettingPanel.h"

namespace {
constexpr int kSettingPanelZ = 1000;
const std::string kEnableTouchKey = "EnableTouch";
const std::string kEnableBackKeyKey = "EnableBackKey";
}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared steps

bool FramedLayer::initFrame() {
    if (!eng::Layer::init()) return false;
    traits_ = &FrameTraitsFor(className());
    const FrameTraits& traits = *traits_;
    if (traits.screenName) BridgeClass::Screen_Name(traits.screenName);
    // Popups live inside their hub's layer, which is already offset.
    if (traits.screenName) setPositionY(HeightAdjust * traits.layerOffset);
    if (traits.settingPanel) {
        settingPanel = SettingPanel::create();
        if (settingPanel) addChild(settingPanel, kSettingPanelZ);
    }
    return true;
}

void FramedLayer::storeTouchPoint(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}

bool FramedLayer::isOnShow() const {
    for (const eng::Node* n = this; n; n = n->parent()) {
        if (n->scaleX() == 0.f || n->scaleY() == 0.f) return false;
        if (n->actionByTag(kPopupCloseTag)) return false;
    }
    return true;
}

void FramedLayer::onKeyReleased(eng::KeyCode) {}

// ---------------------------------------------------------------------------------------------
// Family 1: the guard node

bool GuardFrameLayer::init() {
    if (!initFrame()) return false;

    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    addKeyListener(std::move(keys));

    auto touches = std::make_unique<eng::TouchListener>();
    touches->onBegan = [this](const eng::Touch& t) { return began(t); };
    touches->onMoved = [this](const eng::Touch& t) { moved(t); };
    touches->onEnded = [this](const eng::Touch& t) { ended(t); };
    touches->onCancelled = [this](const eng::Touch& t) { cancelled(t); };
    touches->setSwallowTouches(frameTraits().swallowsTouches);
    addTouchListener(std::move(touches));
    return true;
}

void GuardFrameLayer::Touch_Method(float seconds) {
    eng::Node* node = guard.get();
    if (!node) return;
    node->stopAllActions();
    node->runAction(eng::delay(seconds));
}

bool GuardFrameLayer::isGuarded() const {
    const eng::Node* node = guard.get();
    return node && node->hasRunningAction();
}

bool GuardFrameLayer::takesTouchWhileGuarded() const {
    return frameTraits().takesTouchWhileGuarded;
}

bool GuardFrameLayer::began(const eng::Touch& touch) {
    storeTouchPoint(touch);
    if (!isOnShow()) return false;
    if (isGuarded()) return takesTouchWhileGuarded();
    return onTouchBegan(touch);
}

void GuardFrameLayer::moved(const eng::Touch& touch) {
    storeTouchPoint(touch);
    if (!frameTraits().movedEndedIgnoreGuard && isGuarded()) return;
    onTouchMoved(touch);
}

void GuardFrameLayer::ended(const eng::Touch& touch) {
    storeTouchPoint(touch);
    if (!frameTraits().movedEndedIgnoreGuard && isGuarded()) return;
    // The handler may close this layer; the engine keeps it alive until the callback returns.
    onTouchEnded(touch);
    if (logsTouchEnd()) eng::log("Vec2(%.0f,%.0f)", touchPoint.x, touchPoint.y);
}

void GuardFrameLayer::cancelled(const eng::Touch& touch) {
    storeTouchPoint(touch);
    eng::log("touch cancelled");
    onTouchCancelled(touch);
}

bool GuardFrameLayer::onTouchBegan(const eng::Touch&) {
    return true;
}
void GuardFrameLayer::onTouchMoved(const eng::Touch&) {}
void GuardFrameLayer::onTouchEnded(const eng::Touch&) {}
void GuardFrameLayer::onTouchCancelled(const eng::Touch&) {}

// ---------------------------------------------------------------------------------------------
// Family 2: the listener switch

bool ListenerFrameLayer::init() {
    return initFrame();
}

void ListenerFrameLayer::registerTouch() {
    if (touchListener) return;

    auto touches = std::make_unique<eng::TouchListener>();
    touches->onBegan = [this](const eng::Touch& t) {
        storeTouchPoint(t);
        return isOnShow() && onTouchBegan(t);
    };
    touches->onMoved = [this](const eng::Touch& t) {
        storeTouchPoint(t);
        onTouchMoved(t);
    };
    touches->onEnded = [this](const eng::Touch& t) {
        storeTouchPoint(t);
        onTouchEnded(t);
    };
    touches->onCancelled = [this](const eng::Touch& t) {
        storeTouchPoint(t);
        onTouchCancelled(t);
    };
    touches->setSwallowTouches(frameTraits().swallowsTouches);
    touchListener = addTouchListener(std::move(touches));

    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    keyListener = addKeyListener(std::move(keys));
}

void ListenerFrameLayer::DisableTouch() {
    if (touchListener) touchListener->setEnabled(false);
}

void ListenerFrameLayer::EnableTouch() {
    if (touchListener) touchListener->setEnabled(true);
}

void ListenerFrameLayer::HoldTouchOFF(float seconds) {
    DisableTouch();
    unschedule(kEnableTouchKey);
    scheduleOnce(
        kEnableTouchKey, [this](float) { EnableTouch(); }, seconds);
}

void ListenerFrameLayer::DisableBackKey() {
    if (keyListener && frameTraits().backKeySwitch) keyListener->setEnabled(false);
}

void ListenerFrameLayer::EnableBackKey() {
    if (keyListener && frameTraits().backKeySwitch) keyListener->setEnabled(true);
}

void ListenerFrameLayer::HoldKeyBackOFF(float seconds) {
    if (!frameTraits().backKeySwitch) return;
    DisableBackKey();
    unschedule(kEnableBackKeyKey);
    scheduleOnce(
        kEnableBackKeyKey, [this](float) { EnableBackKey(); }, seconds);
}

bool ListenerFrameLayer::isTouchEnabled() const {
    return touchListener && touchListener->isEnabled();
}

bool ListenerFrameLayer::isBackKeyEnabled() const {
    return keyListener && keyListener->isEnabled();
}

bool ListenerFrameLayer::onTouchBegan(const eng::Touch&) {
    return true;
}
void ListenerFrameLayer::onTouchMoved(const eng::Touch&) {}
void ListenerFrameLayer::onTouchEnded(const eng::Touch&) {}
void ListenerFrameLayer::onTouchCancelled(const eng::Touch& touch) {
    onTouchEnded(touch);
}
