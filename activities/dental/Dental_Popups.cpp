// The germ popup and the teeth popup of the dental scene: built at creation at scale 0, opened
// by the breathing tools, served by the scene's own touch handlers, closed once and removed.
#include <algorithm>
#include <string>

#include "activities/dental/Dental.h"
#include "engine/action.h"
#include "engine/progress_bar.h"
#include "engine/random.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

constexpr int kPopupZ = 10;
constexpr int kParticleZ = 100;
// Black at alpha 150 of 255, so the scene stays dimly visible behind an open popup.
constexpr eng::Color4 kBackdrop{0, 0, 0, 150};
constexpr eng::Size kBackdropSize{768, 1300};
// Scaled by 3, the 768 by 1300 backdrop measures 2304 by 3900, well beyond the picture it lies
// behind.
constexpr float kBackdropScale = 3;
constexpr eng::Vec2 kPictureAt{384, 650};

constexpr eng::Vec2 kFirstGermAt{505, 753};
// Places of the second to fourth germs; the first one stays at kFirstGermAt.
constexpr eng::Vec2 kGermMoves[] = {{191, 671}, {300, 492}, {530, 524}};
constexpr eng::Vec2 kGermArrowOffset{0, 100};
constexpr eng::Vec2 kGermPraiseAt{377, 578};
// One below full opacity: the eye can't tell the difference, but the touch code reads any value
// other than 255 as already hit.
constexpr uint8_t kGermHit = 254;
// Four germs at 25 each fill the bar to 100.
constexpr float kGermStep = 25;

constexpr eng::Vec2 kTeethFinalAt{382, 761};
constexpr eng::Vec2 kTargetAt[Dental::kPieceCount] = {
    {304, 625}, {311, 711}, {315, 824}, {335, 834}, {434, 876}, {444, 792}, {442, 729}, {458, 631}};
constexpr eng::Vec2 kSlotAt[Dental::kSlotCount] = {{150, 423}, {300, 423}, {450, 423}, {600, 423}};
constexpr eng::Vec2 kPieceLift{0, 100};
// Eight pieces at 12.5 each fill the bar to 100.
constexpr float kPieceStep = 12.5f;
// The move of a released piece back to its slot.
constexpr int kReturnTag = 1;
constexpr int kLoosePieceZ = 1;

// Builds the parts both popups share and hands the picture back through pictureSprite. The layer
// starts at scale 0, so it is in the tree but unseen until something scales it up; the touch code
// takes a scale of exactly 1 to mean open.
eng::Layer* createPopupLayer(eng::Node* parent, const char* picture, eng::Sprite*& pictureSprite) {
    eng::Layer* layer = eng::Layer::create();
    parent->addChild(layer, kPopupZ);
    layer->setScale(0);
    eng::ColorLayer* backdrop = eng::ColorLayer::create(kBackdrop, kBackdropSize);
    backdrop->setScale(kBackdropScale);
    layer->addChild(backdrop);
    pictureSprite = createSprite(layer, picture, kPictureAt);
    return layer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Germ popup

void Dental::createGermLayer() {
    eng::Sprite* picture = nullptr;
    eng::Layer* layer = createPopupLayer(this, "D_GermPopup.png", picture);
    germLayer = layer;
    germPicture = picture;

    // Plain pointers serve while the layer is being built; the weak members are what later code
    // must use, since the germs go away with the popup.
    std::array<eng::Sprite*, kGermCount> germs{};
    for (size_t i = 0; i < germs.size(); ++i) {
        germs[i] = createSprite(layer, "D_Germ_0" + std::to_string(i + 1) + ".png", kFirstGermAt);
        popupGerms[i] = germs[i];
    }
    // Each germ draws its own pause and speeds once, then repeats them, so the four swell and
    // shrink out of step with each other.
    for (eng::Sprite* germ : germs) {
        const float d = eng::randomReal(1, 3);
        const float t1 = eng::randomReal(1, 2);
        const float t2 = eng::randomReal(1, 2);
        germ->runAction(eng::repeatForever(
            eng::sequence(eng::delay(d), eng::scaleTo(t1, 1.1f), eng::scaleTo(t2, 1.0f))));
    }

    // Drawn once, before the loop is built, so the first germ repeats the same swing at the same
    // pace for as long as it lives.
    const float angle = eng::randomReal(180, 320);
    const float there = eng::randomReal(1, 3);
    const float back = eng::randomReal(1, 3);
    germs[0]->runAction(
        eng::repeatForever(eng::sequence(eng::rotateTo(there, angle), eng::rotateTo(back, 0))));
    germs[1]->runAction(eng::repeatForever(
        eng::sequence(eng::scaleTo(0.2, 0.5f), eng::scaleTo(0.2, 1.1f), eng::scaleTo(0.2, 1.0f),
                      eng::delay(eng::randomReal(4, 8)))));
    // A jump by {0, 0} lands where it began, so repeating it never shifts the germ from its place.
    germs[2]->runAction(eng::repeatForever(
        eng::sequence(eng::delay(eng::randomReal(3, 5)), eng::jumpBy(1.0, {0, 0}, 100, 1))));
    germs[3]->runAction(eng::repeatForever(eng::sequence(
        eng::delay(eng::randomReal(3, 5)), eng::rotateTo(0.2, -30), eng::rotateTo(0.2, 30),
        eng::rotateTo(0.2, 0), eng::jumpBy(1.0, {0, 0}, 100, 1))));

    for (size_t i = 1; i < germs.size(); ++i)
        germs[i]->setPosition(kGermMoves[i - 1]);
}

// Empties the bar before bringing it in, then points an arrow 100 above each germ. Germ i uses
// arrow layer 13 + i, and GermTouchBegan hides it by the same index.
void Dental::StartGermPopup() {
    progressBar->setPercentage(0);
    ToolEntry(progressBack, progressHome, 0);
    for (size_t i = 0; i < popupGerms.size(); ++i)
        if (eng::Sprite* germ = popupGerms[i].get())
            arrowHints[kGermArrows + i]->ShowTapHintArrow(germ->position() + kGermArrowOffset, 0,
                                                          0.5f);
}

// The scale test keeps the popup from counting as open while it is still growing or shrinking.
bool Dental::GermPopupOpen() const {
    return childByTag(kGermPopupTag) && germLayer && germLayer->scaleX() == 1;
}

void Dental::GermTouchBegan() {
    int hit = 0;
    for (size_t i = 0; i < popupGerms.size(); ++i) {
        eng::Sprite* germ = popupGerms[i].get();
        if (!germ || !germ->boundingBox().contains(touchPoint) || germ->opacity() != 255) continue;

        // Ends the idle loops first, or they would go on turning, scaling and moving the germ
        // during its spin and fade.
        germ->stopAllActions();
        // Marks the germ at once, because the fade changes the opacity only as time passes; a
        // second tap in between is therefore skipped.
        germ->setOpacity(kGermHit);
        // The germ with the same index in the main scene vanishes too, hidden behind the popup.
        mainGerms[i]->setOpacity(0);
        germ->runAction(eng::spawn(eng::rotateBy(1.0, 360), eng::fadeOut(1.0)));
        arrowHints[kGermArrows + i]->HideHint();
        PlaySound("germ kill 1.mp3");

        // The bar shows the germs hit so far, not its reading plus a step: two germs hit by one
        // tap both count although the first step has not reached the bar yet.
        hit = 0;
        for (const eng::Weak<eng::Sprite>& g : popupGerms)
            if (g && g->opacity() != 255) ++hit;
        progressBar->runAction(eng::progressTo(0, kGermStep * static_cast<float>(hit)));
        // Only the fourth hit gets past here, and after it no germ is left at 255, so the closing
        // sequence is started once.
        if (hit < kGermCount) continue;

        AddParticle(this, kGermPraiseAt, false, true, kParticleZ, true);
        // The sequence runs on the background, which outlives the popup. Counted from the last
        // hit, the popup closes at 2 s, the breath tool and the bar leave at 3 s, and the water
        // tool slides in at 4 s.
        background->runAction(eng::sequence(
            eng::delay(2.0), eng::call([this] {
                PopupClose(germLayer.get(), {0, 0}, 0);
            }),
            eng::delay(1.0), eng::call([this] {
                eng::Sprite* image = dragImages[kBreath];
                ToolExit(image, {toolHomes[kBreath].x - kWaitOffset, toolHomes[kBreath].y}, 0);
                AddParticle(this, kGermPraiseAt, false, true, kParticleZ, true);
                progressBack->runAction(eng::moveBy(1.0, {0, 1000}));
            }),
            eng::delay(1.0), eng::call([this] { SlideIn(kWater); })));
    }
}

// ---------------------------------------------------------------------------------------------
// Teeth popup

void Dental::createTeethLayer() {
    eng::Sprite* picture = nullptr;
    eng::Layer* layer = createPopupLayer(this, "DS_TeethPopup.png", picture);
    teethLayer = layer;
    teethPicture = picture;
    teethFinal = createSprite(layer, "DS_TeethFinal.png", kTeethFinalAt);

    // Holds piece numbers 1 to 8, not indices, hence the - 1 wherever an entry is used to reach a
    // sprite.
    std::array<int, kPieceCount> order{};
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i) + 1;
    // The limit is drawn again at every check, but it is at least 1, so the order is shuffled at
    // least once.
    for (int shuffles = 0; shuffles < eng::randomInt(1, kPieceCount); ++shuffles)
        eng::randomShuffle(order.begin(), order.end());
    pieceOrder = order;

    for (int k = 1; k <= kPieceCount; ++k) {
        eng::Sprite* loose =
            createSprite(layer, "DS_panelTeeth" + std::to_string(k) + ".png", {0, 0});
        eng::Sprite* gap = createSprite(layer, "DS_UseTeeth" + std::to_string(k) + ".png", {0, 0});
        // Scale carries state here: a loose piece at 0 can't be picked up, and a gap at 0 is still
        // empty.
        loose->setScale(0);
        gap->setScale(0);
        // A loose piece is drawn over every gap it is carried across, filled or not.
        loose->setLocalZOrder(kLoosePieceZ);
        panelTeeth[idx(k - 1)] = loose;
        targetTeeth[idx(k - 1)] = gap;
    }
    for (int k = 1; k <= kPieceCount; ++k)
        targetTeeth[idx(k - 1)]->setPosition(kTargetAt[k - 1]);
    // Only the first four pieces of the order get a slot now. The other four wait at scale 0 until
    // TeethTouchMoved puts them into slots that come free.
    for (size_t i = 0; i < slotPositions.size(); ++i) {
        slotPositions[i] = kSlotAt[i];
        panelTeeth[idx(pieceOrder[i] - 1)]->setPosition(slotPositions[i]);
    }
}

// The four slotted pieces pop up from left to right, starting 0.2, 0.4, 0.6 and 0.8 s after the
// call.
void Dental::StartTeethPopup() {
    progressBar->setPercentage(0);
    ToolEntry(progressBack, progressHome, 0);
    for (size_t i = 0; i < slotPositions.size(); ++i)
        if (eng::Sprite* loose = piece(pieceOrder[i]))
            loose->runAction(
                eng::sequence(eng::delay(0.2 * static_cast<double>(i + 1)), eng::scaleTo(0.2, 1)));
}

void Dental::TeethTouchBegan(const eng::Touch& touch) {
    eng::Layer* layer = teethLayer.get();
    if (!layer || layer->scaleX() != 1) return;
    int picked = 0;
    for (int k = 1; k <= kPieceCount; ++k) {
        const eng::Sprite* loose = piece(k);
        // There is no early exit, so where boxes overlap the highest piece number wins.
        if (loose && loose->boundingBox().contains(touchPoint) && loose->scaleX() > 0) picked = k;
    }
    if (picked == 0) return;

    // A piece caught on its way back is put in its slot at once, so that its slot, not the
    // point where the finger caught it, stays its home.
    eng::Sprite* loose = piece(picked);
    if (eng::Action* back = loose->actionByTag(kReturnTag)) {
        back->step(back->duration());
        loose->stopAction(back);
    }

    TapSound();
    heldPiece = picked;
    hand.take(touch);
    // Read after any return move has been finished above; both ReturnHeldPiece and the refill of
    // the slot rely on it.
    heldPieceHome = loose->position();
    tapHint->ShowArrowHint(target(picked)->position(), 0, 0, 0);
}

// Carries the held piece and places it during the move itself, without waiting for the finger to
// lift. Only the piece's own gap is tested, so crossing other gaps does nothing.
void Dental::TeethTouchMoved() {
    eng::Sprite* loose = piece(heldPiece);
    eng::Sprite* gap = target(heldPiece);
    if (!loose || !gap) {
        heldPiece = 0;
        hand.letGo();
        return;
    }
    // The piece rides 100 above the touch point, and it is the piece's box, not the finger, that
    // has to reach the gap.
    loose->setPosition(touchPoint + kPieceLift);
    if (!loose->boundingBox().contains(gap->position()) || gap->scaleX() != 0) return;

    tapHint->HideHint();
    loose->runAction(eng::scaleTo(0.2, 0));
    gap->runAction(eng::scaleTo(0.2, 1));
    AddParticle(this, gap->position(), false, true, kParticleZ, true);
    AppriciationSound(this);
    ++placedCount;
    // The bar shows the pieces placed so far, not its reading plus a step, so two placements
    // within the 0.1 s of one step both count.
    progressBar->runAction(
        eng::progressTo(0.1, kPieceStep * static_cast<float>(placedCount - kPlacedStart)));
    // The count already includes this piece. The first placement makes it 5 and deals
    // pieceOrder[4] into the freed slot; the fourth makes it 8 and deals pieceOrder[7]. From 9 on
    // there is nothing left to deal.
    if (placedCount <= kPieceCount) {
        if (eng::Sprite* next = piece(pieceOrder[idx(placedCount - 1)])) {
            next->setScale(1);
            next->setPosition(heldPieceHome);
        }
    }
    if (placedCount == kPlacedEnd) TeethDone();
    // Ends the drag while the finger may still be down, so the later release finds no held piece
    // to send back.
    heldPiece = 0;
    hand.letGo();
}

void Dental::TeethDone() {
    Touch_Method(3);
    crack->setOpacity(0);
    if (eng::Sprite* teeth = teethFinal.get())
        AddParticle(this, teeth->position(), false, true, kParticleZ, true);
    AppriciationSound(this);
    ToolExit(progressBack, {progressHome.x, progressHome.y + 1000}, 0);
    // The crack, now invisible, still runs actions and acts as the timer: the popup closes after 2
    // s, and the second water tool follows 3 s later with its hint.
    crack->runAction(eng::sequence(eng::delay(2.0), eng::call([this] {
                                       PopupClose(teethLayer.get(), {0, 0}, 0);
                                       AddParticle(this, mouth->position(), false, true, 10, true);
                                   }),
                                   eng::delay(3.0), eng::call([this] {
                                       SlideIn(kWaterAgain);
                                       ShowHintLater();
                                   })));
}

void Dental::TeethTouchEnded() {
    tapHint->HideHint();
    ReturnHeldPiece();
}

void Dental::ReturnHeldPiece() {
    if (heldPiece == 0) return;
    if (eng::Sprite* loose = piece(heldPiece))
        loose->runAction(eng::moveTo(0.1, heldPieceHome), kReturnTag);
    heldPiece = 0;
    hand.letGo();
}
