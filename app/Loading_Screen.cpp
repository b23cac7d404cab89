#include "app/Loading_Screen.h"

#include <memory>

#include "app/Globals.h"
#include "app/LoadingLayout.h"
#include "app/RedirectView.h"
#include "bridge/BridgeClass.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/progress_bar.h"
#include "kit/Helpers.h"

namespace {
const std::string kTouchOnKey = "TouchOn";
const std::string kKeyBackOnKey = "EnabledKeyBack";
constexpr eng::Vec2 kBarPosition{390, 312};
}  // namespace

eng::Scene* Loading_Screen::createScene() {
    return createSceneFor<Loading_Screen>();
}

bool Loading_Screen::init() {
    if (!initFrame()) return false;
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Show_Box_Ad();
    registerListeners();

    bar_ = BuildLoadingLayout(this, kBarPosition);
    createSprite(this, "Loading_Text.png", {387, 219});
    // Without a bar the screen would never move on; the timer then runs on the layer itself.
    eng::Node* timer = bar_ ? static_cast<eng::Node*>(bar_) : this;
    timer->runAction(eng::sequence(bar_ ? eng::progressTo(kFillTime, 100.f) : eng::delay(kFillTime),
                                   eng::call([this] { nextLevel(); })));
    setPositionY(HeightAdjust);
    return true;
}

void Loading_Screen::registerListeners() {
    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [](eng::KeyCode) {};
    keyListener_ = addKeyListener(std::move(keys));
    DisableKeyBack();
    scheduleOnce(
        kKeyBackOnKey, [this](float) { EnabledKeyBack(); }, kKeyBackHold);

    auto touches = std::make_unique<eng::TouchListener>();
    touches->onBegan = [this](const eng::Touch& t) {
        storeTouchPoint(t);
        return true;
    };
    touches->onMoved = [this](const eng::Touch& t) { storeTouchPoint(t); };
    touches->onEnded = [this](const eng::Touch& t) {
        storeTouchPoint(t);
        eng::log("Vec2(%.0f,%.0f)", touchPoint.x, touchPoint.y);
    };
    touchListener_ = addTouchListener(std::move(touches));
    // An activity may have left input switched off as a whole.
    eng::director().setDispatchEnabled(true);
}

void Loading_Screen::nextLevel() {
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Show_Admob_FullAd();
    ++WhichLevel;
    eng::log("WhichLevel==%d", WhichLevel);
    RedirectView(WhichLevel);
}

void Loading_Screen::TouchOff() {
    if (touchListener_) touchListener_->setEnabled(false);
}

void Loading_Screen::TouchOn() {
    if (touchListener_) touchListener_->setEnabled(true);
}

void Loading_Screen::DisableKeyBack() {
    if (keyListener_) keyListener_->setEnabled(false);
}

void Loading_Screen::EnabledKeyBack() {
    if (keyListener_) keyListener_->setEnabled(true);
}

void Loading_Screen::Touch_Method(float seconds) {
    TouchOff();
    unschedule(kTouchOnKey);
    scheduleOnce(
        kTouchOnKey, [this](float) { TouchOn(); }, seconds);
}

bool Loading_Screen::isTouchOn() const {
    return touchListener_ && touchListener_->isEnabled();
}

bool Loading_Screen::isKeyBackOn() const {
    return keyListener_ && keyListener_->isEnabled();
}
