/*
 * Carries a tool through its life in a close-up: it slides in, is picked up as a copy, and either
 * goes back to its icon or finishes its work and slides away. The hand and the weak `dragSprite`
 * together tell whether a tool is in use. The sprayer hangs its particles on the copy, so they go
 * when the copy goes. CloseAndReport ends the close-up and passes its stage to the hub.
 */
#include "activities/toyrepair/ToyRepairCloseUp.h"

#include <algorithm>

#include "activities/toyrepair/ToyRepair.h"
#include "engine/action.h"
#include "engine/log.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ToolPickup.h"

namespace {

// Matches the -15 in kSprayAt, so the point that is tested and the visible spray sit at the same
// height; change both together.
constexpr float kNozzleBelowTop = 15;
constexpr eng::Vec2 kSprayAt{34, -15};  // y from the copy's top
constexpr float kSprayAngle = 180;
constexpr double kPuffGap = 0.3;

}  // namespace

namespace toyrepair {

void CreateHints(eng::Node* layer, HintAnimation*& tapHint, ArrowHints& arrowHints) {
    tapHint = HintAnimation::create();
    tapHint->setName("tapHint");
    layer->addChild(tapHint, 80);
    arrowHints.create(layer, 20);
}

}  // namespace toyrepair

eng::Sprite* ToyRepairCloseUp::PickUp(const eng::Touch& touch, eng::Sprite* icon, int number) {
    return PickUpTool(this, tapHint, hand, touch, icon, number, touchPoint, dragSprite);
}

// Both are needed: after FinishRub the copy lives on for 1 s with the hand already empty.
bool ToyRepairCloseUp::HoldsTool(const eng::Touch& touch) const {
    return hand.holds(touch) && dragSprite;
}

// The leading :: picks the kit's function; the bare name would find this method.
void ToyRepairCloseUp::ReturnTool(eng::Sprite* icon) {
    ::ReturnTool(arrowHints, tapHint, hand, icon, icon->position(), dragSprite);
}

void ToyRepairCloseUp::SlideToolIn(int number) {
    eng::Sprite* icon = tools[static_cast<size_t>(number)];
    // Worked out before the icon moves: from x 1000 it would arrive at 300, with the hand at 280.
    const eng::Vec2 arrival{icon->positionX() + toyrepair::kSlideIn, icon->positionY()};
    ToolEntry(icon, arrival, 0.5f);
    background->runAction(
        eng::sequence(eng::delay(1.0), eng::call([this, arrival] {
                          tapHint->ShowTapHintHand({arrival.x - 20, arrival.y}, 0, 0.7f);
                      })));
}

void ToyRepairCloseUp::AttachSpray(eng::Sprite* copy) {
    eng::ParticleSystem* spray = eng::ParticleSystem::create("ClassroomWaterSpray.plist");
    if (!spray) return;
    spray->setPosition(kSprayAt.x, copy->contentSize().height + kSprayAt.y);
    copy->addChild(spray, -1);
    spray->stopSystem();
    spray->setAngle(kSprayAngle);
    sprayParticle = spray;
}

bool ToyRepairCloseUp::Spray(eng::Sprite* copy, eng::Sprite* water) {
    const eng::Rect box = copy->boundingBox();
    const eng::Vec2 nozzle{box.minX(), box.maxY() - kNozzleBelowTop};
    if (!water->boundingBox().contains(nozzle) || water->opacity() >= 255) return false;
    AddOpacity(water, +1);
    eng::ParticleSystem* spray = sprayParticle.get();
    // The delay does nothing but mark time: while it runs, no new puff or sound starts, though the
    // water still gains opacity.
    if (spray && !spray->hasRunningAction()) {
        spray->runAction(eng::delay(kPuffGap));
        spray->resetSystem();
        PlaySound("water spray.mp3");
    }
    return true;
}

void ToyRepairCloseUp::FinishRub(eng::Sprite* water, uint8_t finalOpacity, float lock) {
    AddParticle(this, water->position(), false, true, 1000, true);
    AppriciationSound(this);
    water->setOpacity(finalOpacity);
    eng::log("Done");
    arrowHints.HideAllArrowHint();
    hand.letGo();
    Touch_Method(lock);
    if (eng::Sprite* copy = dragSprite.get()) {
        ToolExit(copy, AwayToTheRight(copy, toyrepair::kSlideOut), 0);
        copy->runAction(eng::sequence(eng::delay(1.0), eng::removeSelf()));
    }
}

void ToyRepairCloseUp::CloseAndReport(int stage) {
    PopupClose(this, {0, 0}, 0, [this, stage] {
        // A close-up shown in a scene of its own has no hub as parent, so it just closes.
        if (auto* hub = dynamic_cast<ToyRepair*>(parent())) hub->ItemCome(stage);
    });
}
