/*
 * Holds a timed pause between two activities. `init` swaps the banner for the box advertisement,
 * builds the shared layout and starts a single sequence that ends in `nextLevel`. That step takes
 * the advertisements down, asks for the full-screen one, raises the global `WhichLevel` and lets
 * `RedirectView` replace this scene.
 */
#include "app/Loading_Screen.h"

#include "app/LoadingLayout.h"
#include "app/RedirectView.h"
#include "bridge/BridgeClass.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/progress_bar.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"

namespace {
constexpr eng::Vec2 kBarPosition{390, 312};
}  // namespace

eng::Scene* Loading_Screen::createScene() {
    return createSceneFor<Loading_Screen>();
}

bool Loading_Screen::init() {
    if (!ListenerFrameLayer::init()) return false;
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Show_Box_Ad();
    registerTouch();
    HoldKeyBackOFF(kKeyBackHold);
    // An activity may have left input switched off as a whole.
    eng::director().setDispatchEnabled(true);

    bar_ = BuildLoadingLayout(this, kBarPosition);
    createSprite(this, "Loading_Text.png", {387, 219});
    // Without a bar the screen would never move on; the timer then runs on the layer itself.
    eng::Node* timer = bar_ ? static_cast<eng::Node*>(bar_) : this;
    // Both choices last `kFillTime`, so the next activity comes after 6 s with or without a bar.
    timer->runAction(eng::sequence(bar_ ? eng::progressTo(kFillTime, 100.f) : eng::delay(kFillTime),
                                   eng::call([this] { nextLevel(); })));
    setPositionY(HeightAdjust);
    return true;
}

void Loading_Screen::onTouchEnded(const eng::Touch&) {
    LogTouchEnd(touchPoint);
}

void Loading_Screen::onTouchCancelled(const eng::Touch&) {}

void Loading_Screen::nextLevel() {
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Show_Admob_FullAd();
    // Must come before `RedirectView`, which tests the global for its wrap: 3 becomes 4 and starts
    // activity 4.
    ++WhichLevel;
    eng::log("WhichLevel==%d", WhichLevel);
    RedirectView(WhichLevel);
}
