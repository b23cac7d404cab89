#include "activities/care/CareViewPopup.h"

#include <string>

#include "activities/care/CareView.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

// Spot i shows "CV_Popup_Injury_<i + 1>.png".
constexpr eng::Vec2 kSpots[CareViewPopup::kSpotCount] = {
    {643, 473}, {81, 706}, {587, 793}, {486, 931}, {212, 367}, {442, 715}, {201, 900},
};

constexpr eng::Vec2 kBackgroundPlace{381, 607};
constexpr eng::Vec2 kEarBudStart{1240, 340};
constexpr float kBackdropScale = 4.25f;
constexpr uint8_t kBackdropOpacity = 150;
constexpr int kSpotZ = 1;
constexpr int kEarBudZ = 15;
constexpr int kArrowHintZ = 20;
constexpr int kMopZ = 50;
constexpr int kTapHintZ = 80;

constexpr eng::Vec2 kArrowLift{0, 50};
// The cotton tip, inside the drag copy's top-left corner.
constexpr float kTipInset = 18;
// Dirt taken off a spot per touch-move event; at this opacity or below the spot is clean.
constexpr int kRubStep = 5;
constexpr int kCleanAt = 9;
// The first spot's delay keeps the rubbing sound and splash to one every this long.
constexpr double kRubInterval = 0.6;

}  // namespace

bool CareViewPopup::init() {
    // Panel, listeners (swallowing) and the silent back key come from the frame.
    if (!GuardFrameLayer::init()) return false;

    eng::ColorLayer* dim = eng::ColorLayer::create({0, 0, 0, kBackdropOpacity});
    dim->setScale(kBackdropScale);
    addChild(dim);
    background = createSprite(this, "CV_popup.png", kBackgroundPlace);
    guard = background;

    for (size_t i = 0; i < earDirts.size(); ++i) {
        earDirts[i] = createSprite(this, "CV_Popup_Injury_" + std::to_string(i + 1) + ".png",
                                   kSpots[i], kSpotZ);
        earDirts[i]->setName("spot" + std::to_string(i));
    }

    eng::Sprite* bud = createSprite(this, "CV_UseTool_earbird.png", kEarBudStart, kEarBudZ);
    bud->setName("earBud");
    toolSprites[0] = bud;
    ToolEntry(bud, kEarBudPlace, 0.5f);

    // A touch lock while the bud arrives, then the hand points at it.
    background->runAction(
        eng::sequence(eng::delay(1.0), eng::call([this] {
                          tapHint->ShowTapHintHand({kEarBudPlace.x - 20, kEarBudPlace.y}, 0, 0.7f);
                      })));

    tapHint = HintAnimation::create();
    tapHint->setName("tapHint");
    addChild(tapHint, kTapHintZ);
    arrowHints.create(this, kArrowHintZ);
    mopParticle = eng::ParticleSystem::create("Classroom_MopWaterParticle.plist");
    if (mopParticle) {
        mopParticle->setPosition(0, 0);
        mopParticle->stopSystem();
        addChild(mopParticle, kMopZ);
    }
    return true;
}

eng::Vec2 CareViewPopup::TipFor(const eng::Rect& dragBox) {
    return {dragBox.minX() + kTipInset, dragBox.maxY() - kTipInset};
}

bool CareViewPopup::onTouchBegan(const eng::Touch& touch) {
    eng::Sprite* bud = toolSprites[0];
    if (HitTool({&bud, 1}, this, touchPoint) < 0) return true;

    PickUpTool(this, tapHint, hand, touch, bud, 0, touchPoint, dragSprite);
    for (size_t i = 0; i < earDirts.size(); ++i)
        if (earDirts[i]->opacity() > 0) arrowHints.Show(i, earDirts[i]->position() + kArrowLift);
    return true;
}

void CareViewPopup::onTouchMoved(const eng::Touch&) {
    eng::Sprite* copy = dragSprite.get();
    if (!hand.holding() || !copy) return;
    copy->setPosition(touchPoint);
    const eng::Vec2 tip = TipFor(copy->boundingBox());
    // Every spot under the tip is rubbed by the same event.
    for (eng::Sprite* dirt : earDirts)
        if (dirt->boundingBox().contains(tip) && dirt->opacity() > 0) CleanSpot(dirt, tip);

    if (earDirtsCleaned == kSpotCount) {
        hand.letGo();
        Touch_Method(5);
        ToolExit(copy, AwayToTheRight(copy, 900), 0);
        ClosePopup();
    }
}

void CareViewPopup::CleanSpot(eng::Sprite* dirt, eng::Vec2 tip) {
    dirt->setOpacity(static_cast<uint8_t>(dirt->opacity() - kRubStep));
    arrowHints.HideAllArrowHint();
    // The first spot is the timer for all of them.
    eng::Sprite* timer = earDirts[0];
    if (!timer->hasRunningAction()) {
        timer->runAction(eng::delay(kRubInterval));
        PlaySound("towel clean.mp3");
        if (mopParticle) {
            mopParticle->setPosition(tip);
            mopParticle->resetSystem();
        }
    }
    if (dirt->opacity() > kCleanAt) return;

    AddParticle(this, dirt->position(), false, true, 1000, true);
    AppriciationSound(this);
    eng::log("Done");
    dirt->setOpacity(0);
    ++earDirtsCleaned;
}

void CareViewPopup::ClosePopup() {
    PopupClose(this, {0, 0}, 1.5f, [this] {
        if (auto* room = dynamic_cast<CareView*>(parent())) room->ToolsEntry(CareView::kEarBud);
    });
}

void CareViewPopup::onTouchEnded(const eng::Touch&) {
    if (!hand.holding()) return;
    // Let go: the bud goes back; every spot keeps the dirt it has left.
    eng::Sprite* bud = toolSprites[0];
    ReturnTool(arrowHints, tapHint, hand, bud, bud->position(), dragSprite);
}
