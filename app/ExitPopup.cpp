#include "app/ExitPopup.h"

#include "app/RedirectView.h"
#include "bridge/BridgeClass.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"

namespace {
constexpr uint8_t kDimOpacity = 150;
// However the popup is offset inside its panel, the dim layer still covers the screen.
constexpr float kDimScaleY = 4.25f;
constexpr int kContentZ = 1;
}  // namespace

ExitPopup* ExitPopup::create() {
    return eng::create<ExitPopup>();
}

bool ExitPopup::init() {
    if (!ListenerFrameLayer::init()) return false;
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Show_Box_Ad();

    dim_ = eng::ColorLayer::create({0, 0, 0, 255}, eng::director().winSize());
    if (!dim_) return false;
    dim_->setOpacity(kDimOpacity);
    dim_->setScaleY(kDimScaleY);
    dim_->setGlobalZOrder(kGlobalZ);
    dim_->setName("dim");
    addChild(dim_);
    eng::Sprite* box = createSprite(this, "Exit_Popup.png", {384, 780}, kContentZ);
    yes_ = createSprite(this, "Exit_Yes.png", {550, 493}, kContentZ);
    yes_->setName("yesButton");
    no_ = createSprite(this, "Exit_No.png", {215, 493}, kContentZ);
    no_->setName("noButton");
    for (eng::Node* node : {static_cast<eng::Node*>(box), static_cast<eng::Node*>(yes_),
                            static_cast<eng::Node*>(no_)})
        node->setGlobalZOrder(kGlobalZ);
    // Listeners run in draw order: with the layer itself above the scene, a popup an activity
    // opens after this one cannot take the touches meant for the visible dialog.
    setGlobalZOrder(kGlobalZ);

    registerTouchAfter(0);
    return true;
}

bool ExitPopup::onTouchBegan(const eng::Touch&) {
    if (dim_->hasRunningAction()) return false;
    if (no_->boundingBox().contains(touchPoint) && !no_->hasRunningAction()) {
        choose(no_, [this] { stay(); });
    } else if (yes_->boundingBox().contains(touchPoint) && !yes_->hasRunningAction()) {
        choose(yes_, [this] { leave(); });
    }
    return true;
}

void ExitPopup::choose(eng::Sprite* button, std::function<void()> then) {
    ScaleInOutEffectOnce(button);
    dim_->runAction(eng::sequence(eng::delay(kChoiceDelay), eng::call(std::move(then))));
}

void ExitPopup::stay() {
    answered_ = true;
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Show_Top_Banner_Ad();
    // This runs inside an action of one of the popup's own children: the popup goes through its
    // own remove-self action, so it is detached at the engine's safe point, not under that action.
    runAction(eng::removeSelf());
}

void ExitPopup::leave() {
    answered_ = true;
    BridgeClass::Show_Admob_FullAd();
    BridgeClass::Hide_Box_Ad();
    WhichLevel = 0;
    RedirectView(0);
}

void ExitPopup::onExit() {
    // Taken away with its parent (a close-up that closes itself) before either button was
    // used: the activity goes on, so put the advertisements back as the no button would. When
    // the whole scene is replaced, the new scene has already set its own.
    if (!answered_) {
        const eng::Node* root = this;
        while (root->parent())
            root = root->parent();
        if (root == eng::director().runningScene()) {
            answered_ = true;
            BridgeClass::Hide_Box_Ad();
            BridgeClass::Show_Top_Banner_Ad();
        }
    }
    ListenerFrameLayer::onExit();
}
