/*
 * Stands between the engine's listeners and a scene's own handlers. initFrame() does the set-up
 * both families share; after that a touch has to pass hears(), which keeps other fingers out
 * during a hold, and the family's own block before a handler sees it. Guarded layers test whether
 * the guard node runs an action, while listener layers switch their listeners off and schedule the
 * switch back on. The hand is emptied after the end handler returns, so that handler can still ask
 * what is held.
 */
#include "kit/SceneFrame.h"

#include <memory>

#include "bridge/BridgeClass.h"
#include "engine/action.h"
#include "engine/log.h"
#include "kit/Effects.h"
#include "kit/Globals.h"
#include "kit/SettingPanel.h"

namespace {
constexpr int kSettingPanelZ = 1000;
// These names identify pending callbacks in the scheduler; unschedule() needs the same key that
// scheduleOnce() was given.
const std::string kEnableTouchKey = "EnableTouch";
const std::string kEnableBackKeyKey = "EnableBackKey";
const std::string kRegisterTouchKey = "registerTouch";
}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared steps

bool FramedLayer::initFrame() {
    if (!eng::Layer::init()) return false;
    // className() is virtual, so this lookup belongs in initialisation: during base construction
    // the derived class's name is not yet reachable.
    traits_ = &FrameTraitsFor(className());
    const FrameTraits& traits = *traits_;
    if (traits.screenName) BridgeClass::Screen_Name(traits.screenName);
    // Popups live inside their hub's layer, which is already offset.
    if (traits.screenName) setPositionY(HeightAdjust * traits.layerOffset);
    if (traits.settingPanel) {
        // A panel that cannot be made does not fail the frame; settingPanel just stays null, so
        // its users must check.
        settingPanel = SettingPanel::create();
        if (settingPanel) addChild(settingPanel, kSettingPanelZ);
    }
    return true;
}

void FramedLayer::storeTouchPoint(const eng::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}

// Climbs from this layer through all its parents, so a popup inside a closing hub is off show too.
// Only a scale of exactly 0 counts: a popup grown to 0.01 already takes touches.
bool FramedLayer::isOnShow() const {
    for (const eng::Node* n = this; n; n = n->parent()) {
        if (n->scaleX() == 0.f || n->scaleY() == 0.f) return false;
        if (n->actionByTag(kPopupCloseTag)) return false;
    }
    return true;
}

void FramedLayer::onKeyReleased(eng::KeyCode) {}

bool FramedLayer::hears(const eng::Touch& touch, eng::TouchPhase phase) {
    // Drops a stale hold first: if the listener no longer claims the holding finger, its end was
    // missed, and keeping the hold would shut out later touches. After that a new touch needs an
    // empty hand, while a move or end is refused only when another finger holds.
    if (hand.holding() && (!touchListener || !touchListener->claims(hand.finger()))) hand.letGo();
    if (phase == eng::TouchPhase::Began) return !hand.holding();
    return !hand.heldByOther(touch);
}

void FramedLayer::LogTouchEnd(eng::Vec2 at) {
    eng::log("Vec2(%.0f,%.0f)", at.x, at.y);
}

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
    touchListener = addTouchListener(std::move(touches));
    return true;
}

void GuardFrameLayer::Touch_Method(float seconds) {
    eng::Node* node = guard.get();
    if (!node) return;
    // The latest call wins, even when it is shorter: Touch_Method(3) followed one second later by
    // Touch_Method(1) unblocks at 2 s, not 3. Any animation running on the guard is cut off as
    // well.
    node->stopAllActions();
    node->runAction(eng::delay(seconds));
}

bool GuardFrameLayer::isGuarded() const {
    const eng::Node* node = guard.get();
    // With no live guard node the answer is false, so touches pass before a subclass sets `guard`
    // and after that node is gone.
    return node && node->hasRunningAction();
}

bool GuardFrameLayer::takesTouchWhileGuarded() const {
    return frameTraits().takesTouchWhileGuarded;
}

bool GuardFrameLayer::began(const eng::Touch& touch) {
    if (!hears(touch, eng::TouchPhase::Began)) return takesTouchWhileHeld();
    // Stored ahead of the two tests below, so takesTouchWhileGuarded() can use the point; even a
    // touch refused there therefore changes touchPoint.
    storeTouchPoint(touch);
    if (!isOnShow()) return false;
    if (isGuarded()) return takesTouchWhileGuarded();
    return onTouchBegan(touch);
}

void GuardFrameLayer::moved(const eng::Touch& touch) {
    if (!hears(touch, eng::TouchPhase::Moved)) return;
    storeTouchPoint(touch);
    if (!frameTraits().movedEndedIgnoreGuard && isGuarded()) return;
    onTouchMoved(touch);
}

void GuardFrameLayer::ended(const eng::Touch& touch) {
    const bool heard = hears(touch, eng::TouchPhase::Ended);
    const eng::Vec2 at = convertToNodeSpace(touch.location);
    // The lift of a finger that is not heard must not shift touchPoint under the finger that
    // holds; its own point is only logged.
    if (heard) touchPoint = at;
    // Settled before the handler runs, because onTouchEnded() may itself start the guard, and the
    // logging afterwards must still go by the state at the lift.
    const bool passes = frameTraits().movedEndedIgnoreGuard || !isGuarded();
    if (passes && logsTouchEndFirst()) LogTouchEnd(at);
    // The handler may close this layer; the engine keeps it alive until the callback returns.
    if (passes && heard) onTouchEnded(touch);
    // Done even when the guard kept the handler from running: the finger is gone, and the hold
    // must not outlive it.
    if (hand.holds(touch)) hand.letGo();
    if (passes && !logsTouchEndFirst() && logsTouchEnd()) LogTouchEnd(at);
}

void GuardFrameLayer::cancelled(const eng::Touch& touch) {
    eng::log("touch cancelled");
    if (!hears(touch, eng::TouchPhase::Cancelled)) return;
    storeTouchPoint(touch);
    // A touch that holds nothing goes to onTouchCancelled() without asking the guard; a holding
    // one continues below, where the guard can still block onTouchEnded().
    if (!hand.holds(touch)) {
        onTouchCancelled(touch);
        return;
    }
    // Otherwise what it holds would stay in hand with no finger able to drop it.
    if (frameTraits().movedEndedIgnoreGuard || !isGuarded()) onTouchEnded(touch);
    // Outside the guard test on purpose of order: the loop ends and the hand empties whether or
    // not the end handler ran.
    hand.stopLoop();
    hand.letGo();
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
    // The pointer doubles as the "already registered" mark; without this test a second call would
    // add another pair of listeners and handlers would run twice per event.
    if (touchListener) return;

    auto touches = std::make_unique<eng::TouchListener>();
    touches->onBegan = [this](const eng::Touch& t) {
        if (!hears(t, eng::TouchPhase::Began)) return takesTouchWhileHeld();
        storeTouchPoint(t);
        return isOnShow() && onTouchBegan(t);
    };
    touches->onMoved = [this](const eng::Touch& t) {
        if (!hears(t, eng::TouchPhase::Moved)) return;
        storeTouchPoint(t);
        onTouchMoved(t);
    };
    touches->onEnded = [this](const eng::Touch& t) {
        if (!hears(t, eng::TouchPhase::Ended)) return;
        storeTouchPoint(t);
        onTouchEnded(t);
        if (hand.holds(t)) hand.letGo();
    };
    touches->onCancelled = [this](const eng::Touch& t) {
        if (!hears(t, eng::TouchPhase::Cancelled)) return;
        storeTouchPoint(t);
        if (!hand.holds(t)) {
            onTouchCancelled(t);
            return;
        }
        onTouchEnded(t);
        hand.stopLoop();
        hand.letGo();
    };
    touches->setSwallowTouches(frameTraits().swallowsTouches);
    touchListener = addTouchListener(std::move(touches));

    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    keyListener = addKeyListener(std::move(keys));
}

void ListenerFrameLayer::registerTouchAfter(float seconds) {
    scheduleOnce(
        kRegisterTouchKey, [this](float) { registerTouch(); }, seconds);
}

// A switch-on already scheduled by HoldTouchOFF() stays pending and will still undo this.
void ListenerFrameLayer::DisableTouch() {
    if (touchListener) touchListener->setEnabled(false);
}

void ListenerFrameLayer::EnableTouch() {
    if (touchListener) touchListener->setEnabled(true);
}

void ListenerFrameLayer::HoldTouchOFF(float seconds) {
    DisableTouch();
    // HoldTouchOFF(2) followed one second later by HoldTouchOFF(3) gives touches back at 4 s; the
    // first timer must not fire at 2 s, in the middle of the second hold.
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
    // Leaving here also avoids a pointless timer: in a class without the switch the key listener
    // is never turned off.
    if (!frameTraits().backKeySwitch) return;
    DisableBackKey();
    unschedule(kEnableBackKeyKey);
    scheduleOnce(
        kEnableBackKeyKey, [this](float) { EnableBackKey(); }, seconds);
}

bool ListenerFrameLayer::isTouchEnabled() const {
    // Also false before registerTouch(), so it takes hasRegisteredListeners() to tell a
    // switched-off listener from one not yet made.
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
// Overriding onTouchEnded() is thus enough to get cancelled touches too, whereas the guard
// family's default drops those that hold nothing.
void ListenerFrameLayer::onTouchCancelled(const eng::Touch& touch) {
    onTouchEnded(touch);
}
