/*
 * Shows three bobbing germs over a dimmed room and closes once each has been tapped. Opacity
 * carries the state: 255 means alive, and HitGerm drops it to kHitOpacity before the germ shrinks
 * away. The last hit schedules ClosePopup, which tells the parent BathView to go on with
 * ToolsEntry(0).
 */
#include "activities/bath/BathViewPopup.h"

#include <algorithm>

#include "activities/bath/BathView.h"
#include "engine/action.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

constexpr eng::Vec2 kGermPositions[] = {{142, 535}, {337, 742}, {588, 578}};
constexpr eng::Vec2 kGermParking{1730, 78};
constexpr float kBackdropScale = 4.25f;
constexpr uint8_t kBackdropOpacity = 150;

}  // namespace

bool BathViewPopup::init() {
    // Panel, listeners (swallowing) and the silent back key come from the frame.
    if (!GuardFrameLayer::init()) return false;

    eng::ColorLayer* dim = eng::ColorLayer::create({0, 0, 0, kBackdropOpacity});
    dim->setScale(kBackdropScale);
    addChild(dim);

    background = createSprite(this, "BV_Popup.png", {384, 650});
    guard = background;

    for (size_t i = 0; i < germSprites.size(); ++i) {
        eng::Sprite* g =
            createSprite(this, "BV_Popup_Item" + std::to_string(i + 1) + ".png", kGermParking, 15);
        g->setPosition(kGermPositions[i]);
        // Waits of 0, 0.5 and 1 second before the bob and 1, 0.5 and 0 after it give each germ a
        // 2-second round, so the stagger holds.
        const double wait = 0.5 * static_cast<double>(i);
        g->runAction(
            eng::repeatForever(eng::sequence(eng::delay(wait), eng::moveBy(0.5, {0, 20}),
                                             eng::moveBy(0.5, {0, -20}), eng::delay(1.0 - wait))));
        g->setName("germ" + std::to_string(i));
        germSprites[i] = g;
    }

    tapHint = HintAnimation::create();
    tapHint->setName("tapHint");
    addChild(tapHint, 80);
    arrowHints.create(this, 20);
    tapHint->ShowTapHintHand(germSprites[0]->position(), 0, 1);

    Touch_Method(1);
    return true;
}

bool BathViewPopup::onTouchBegan(const eng::Touch&) {
    // Every germ under the finger is hit, so overlapping germs go together.
    for (eng::Sprite* g : germSprites)
        if (g->boundingBox().contains(touchPoint) && g->opacity() == 255) HitGerm(g);
    return true;
}

void BathViewPopup::HitGerm(eng::Sprite* germ) {
    tapHint->HideHint();
    // Ends the endless bob, and must come before the fade below is started or it would stop that
    // too.
    germ->stopAllActions();
    // Marked before the check, so this germ no longer counts as alive; a second tap during the
    // fade finds it below 255 and is ignored.
    germ->setOpacity(kHitOpacity);
    const bool allHit = std::none_of(germSprites.begin(), germSprites.end(),
                                     [](eng::Sprite* g) { return g->opacity() == 255; });
    if (allHit) {
        Touch_Method(2);
        background->runAction(eng::sequence(eng::delay(2.6), eng::call([this] { ClosePopup(); })));
    }
    PlaySound("germ kill 1.mp3");
    germ->runAction(eng::spawn(eng::fadeTo(0.6, 0), eng::scaleTo(0.6, 0)));
}

void BathViewPopup::ClosePopup() {
    PopupClose(this, {0, 0}, 0, [this] {
        // With any other parent the cast gives null and the popup closes without a report.
        if (auto* room = dynamic_cast<BathView*>(parent())) room->ToolsEntry(0);
    });
}
