#include "app/First_Screen.h"

#include <cstdio>
#include <memory>

#include "app/LoadingLayout.h"
#include "app/MainScreen.h"
#include "bridge/BridgeClass.h"
#include "bridge/HostMethods.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/jni.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/progress_bar.h"
#include "kit/Globals.h"

namespace {
const std::string kEnterKey = "Enter_Effect";
const std::string kTickKey = "progress_done";
const std::string kAdKey = "AdLoad";
constexpr float kMenuFade = 1.0f;
constexpr eng::Vec2 kBarPosition{390, 250};

// Looks the host's consent method up without calling it.
bool hostHasConsentStep() {
    const host::MethodEntry& consent = host::entry(host::Method::CheckConsent);
    eng::jni::MethodInfo info;
    if (!eng::jni::getStaticMethodInfo(info, consent.classPath, consent.name, consent.signature))
        return false;
    eng::jni::deleteLocalRefs(info);
    return true;
}
}  // namespace

eng::Scene* First_Screen::createScene() {
    return createSceneFor<First_Screen>();
}

bool First_Screen::init() {
    if (!initFrame()) return false;
    eng::Audio::get().stopAllEffects();
    emptyLayer_ = eng::Layer::create();
    if (emptyLayer_) addChild(emptyLayer_);
    buildLayout();
    scheduleOnce(
        kEnterKey, [this](float) { Enter_Effect(); }, kEnterDelay);
    registerTouch();
    setPositionY(HeightAdjust);
    return true;
}

void First_Screen::buildLayout() {
    bar_ = BuildLoadingLayout(this, kBarPosition);
    label_ = eng::Label::createWithTTF("0%", "arial.ttf", 50);
    if (label_) {
        label_->setPosition(384, 150);
        label_->setTextColor({255, 0, 0, 255});
        label_->enableOutline({255, 255, 255, 255}, 1);
        label_->setVisible(false);
        label_->setName("percentLabel");
        addChild(label_);
    }
}

void First_Screen::registerTouch() {
    // The splash only follows the touch point; it answers no touch.
    auto touches = std::make_unique<eng::MultiTouchListener>();
    auto follow = [this](const std::vector<eng::Touch>& all) {
        if (!all.empty()) storeTouchPoint(all.front());
    };
    touches->onBegan = follow;
    touches->onMoved = follow;
    touches->onEnded = follow;
    addMultiTouchListener(std::move(touches));
}

void First_Screen::Enter_Effect() {
    schedule(
        kTickKey, [this](float) { progress_done(); }, kSlowTick);
    schedule(
        kAdKey, [this](float) { AdLoad(); }, kAdPoll);
}

void First_Screen::AdLoad() {
    if (!BridgeClass::is_LoadAdCall()) return;
    unschedule(kAdKey);
    unschedule(kTickKey);
    schedule(
        kTickKey, [this](float) { progress_done(); }, kFastTick);
}

bool First_Screen::BarMayMove(bool consent, bool hostHasConsentStep, std::optional<bool> online) {
    if (consent || !hostHasConsentStep) return true;
    return !online.value_or(false);
}

bool First_Screen::mayAdvance() const {
    const bool consent = BridgeClass::Get_Consent();
    const bool consentStep = consent || hostHasConsentStep();
    std::optional<bool> online;
    if (!consent && consentStep) {
        online = BridgeClass::Connectivity();
        if (online) eng::log("is connected: %d", *online ? 1 : 0);
    }
    return BarMayMove(consent, consentStep, online);
}

void First_Screen::progress_done() {
    if (counter_ >= kLastTick || !mayAdvance()) return;
    if (label_) label_->setVisible(true);
    ++counter_;
    if (bar_) bar_->setPercentage(float(counter_));
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", counter_);
    if (label_) label_->setString(text);
    if (counter_ == kLastTick) finish();
}

void First_Screen::finish() {
    unschedule(kAdKey);
    unschedule(kTickKey);
    if (label_) label_->setVisible(false);
    if (AppOpen_Show == 0) BridgeClass::AppOpenMethod();
    if (eng::Scene* scene = MainScreen::createScene())
        eng::director().replaceScene(scene, kMenuFade);
}
