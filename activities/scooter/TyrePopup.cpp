/*
 * Runs the tyre close-up in two stages on one set of touch handlers. In the first, selectedTool
 * marks the pincer as held, and moving it over a needle pulls that needle and advances the bar; a
 * full bar starts the second stage, in which isPatching marks a patch copy in hand. Progress is
 * read from the sprites themselves: a needle's opacity tells whether it is still in the wheel, a
 * hole's tag whether it is patched. The last patched hole schedules the return to the garage.
 */
#include "activities/scooter/TyrePopup.h"

#include <string>

#include "activities/scooter/Scooter.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/progress_bar.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

// Needle k and hole k share a point.
constexpr eng::Vec2 kNeedleAt[TyrePopup::kNeedleCount] = {
    {358.84f, 759.67f}, {418.74f, 679.70f}, {366.03f, 578.02f}, {419.94f, 493.47f}};
constexpr float kHoleScale = 1.5f;
constexpr float kPatchedHoleScale = 3.0f;

constexpr eng::Vec2 kShadowAt{372.07f, 356.85f};
constexpr eng::Vec2 kWheelAt{372.07f, 656.85f};
constexpr eng::Vec2 kBarParked{403, 2000};
constexpr eng::Vec2 kBarAt{403, 1000};
constexpr int kBarZ = 11;
// Four needles at 25 each bring the bar to exactly kBarFull, which is what starts the patching; a
// different needle count needs a different step.
constexpr float kBarStep = 25;
constexpr float kBarFull = 100;

constexpr float kIconParkedX = 2000;
constexpr int kIconZ = 10;
constexpr int kPincerZ = 5;
constexpr eng::Vec2 kPincerHeld{-100, 100};
constexpr eng::Vec2 kPincerOnNeedle{-10, 10};
constexpr float kPincerAway = 500;

constexpr eng::Vec2 kFirstPatchAt{150.02f, 185};
constexpr float kPatchSpacing = 120;
constexpr int kPatchCopyZ = 100;
constexpr eng::Vec2 kPatchHeld{-50, 50};

// Arrows stand this far above a needle or a hole.
constexpr eng::Vec2 kArrowAbove{0, 50};
// Longer than the pincer's 1 s turn and the 1 s fall of the needle that follows it.
constexpr float kPullLock = 3;
constexpr double kHandBackAfter = 3;

}  // namespace

eng::Scene* TyrePopup::createScene() {
    return createSceneFor<TyrePopup>();
}

bool TyrePopup::init() {
    if (!initPopup("ST_popup.png")) return false;
    createLayout();

    ToolEntry(panelTools[0], toolHome, 0);
    tapHint->ShowTapHintHand(toolHome, 0, 1);
    // The bar follows the icon by 0.7 s.
    panel->runAction(
        eng::sequence(eng::delay(0.7), eng::call([this] { ToolEntry(progressBack, kBarAt, 0); })));
    return true;
}

void TyrePopup::createLayout() {
    createSprite(this, "ST_shedow.png", kShadowAt);
    createSprite(this, "ST-wheel.png", kWheelAt);

    progressBack = createSprite(this, "BV_ProgressBack.png", kBarParked, kBarZ);
    progressBar = eng::ProgressBar::create(eng::Sprite::create("BV_ProgressFront.png"));
    progressBar->setPosition(CentreOf(progressBack));
    // With the midpoint at x 0 and a change rate of {1, 0}, the bar grows in width only, from its
    // left end.
    progressBar->setMidpoint({0, 1});
    progressBar->setBarChangeRate({1, 0});
    progressBar->setPercentage(0);
    progressBar->setName("progressBar");
    // As a child of its back, the bar travels with it when it slides in and out.
    progressBack->addChild(progressBar);

    for (size_t k = 0; k < needles.size(); ++k) {
        // The hole is added before its needle, so the needle at the same point is drawn over it.
        holes[k] = createSprite(this, "ST_blck-dot.png", kNeedleAt[k]);
        holes[k]->setScale(kHoleScale);
        needles[k] = createSprite(this, "ST_niddle.png", kNeedleAt[k]);
        // Numbered from 1, as the arrow layers that point at them.
        holes[k]->setName("hole" + std::to_string(k + 1));
        needles[k]->setName("needle" + std::to_string(k + 1));
    }
    garage::CreateHints(this, tapHint, arrowHints);

    panelTools[0] = createSprite(this, "ST_PanelTool1.png",
                                 {kPincerHome.x + kIconParkedX, kPincerHome.y}, kIconZ);
    panelTools[0]->setName("pincerIcon");
    workTools[0] = createSprite(this, "ST_UseTool1.png", garage::kCopyParking, kPincerZ);
    workTools[0]->setName("pincer");
    // The pincer is placed by its top left corner, so its box reaches right and down from there.
    // With kPincerHeld a finger at {400, 600} puts that corner at {300, 700}.
    workTools[0]->setAnchorPoint({0, 1});

    for (size_t k = 0; k < patches.size(); ++k) {
        patches[k] =
            createSprite(this, "ST_PanelThumb" + std::to_string(k + 1) + ".png", garage::kFarAway);
        // At scale 0 a patch can't be seen, and it can't be taken either, because onTouchBegan
        // asks for a scale of exactly 1.
        patches[k]->setScale(0);
        patches[k]->setName("patch" + std::to_string(k + 1));
        patches[k]->setPosition(kFirstPatchAt.x + kPatchSpacing * static_cast<float>(k),
                                kFirstPatchAt.y);
    }
}

// ---------------------------------------------------------------------------------------------
// Hints

void TyrePopup::ShowHint() {
    const eng::Sprite* icon = panelTools[0];
    // MovePincer sets the icon's opacity to 0 while the pincer is out, so no hint points at an
    // empty place.
    if (icon->scaleX() > 0 && icon->opacity() == 255) tapHint->ShowTapHintHand(toolHome, 0, 0);
}

void TyrePopup::ShowArrowHint() {
    // Arrows go only to needles still in the wheel; a pulled one has opacity kPulled, 254, and
    // fails the test.
    for (size_t k = 0; k < needles.size(); ++k)
        if (needles[k]->opacity() == 255)
            arrowHints.Show(k + 1, needles[k]->position() + kArrowAbove);
}

// ---------------------------------------------------------------------------------------------
// Touches

bool TyrePopup::onTouchBegan(const eng::Touch& touch) {
    if (panelBusy()) return true;

    if (garage::IconTakesTouch(panelTools[0], touchPoint)) {
        TapButtonSound();
        selectedTool = 0;
        hand.take(touch);
        tapHint->stopAllActions();
        tapHint->HideHint();
        ShowArrowHint();
    }

    for (eng::Sprite* patch : patches) {
        // Only a patch that has popped up all the way.
        if (!patch->boundingBox().contains(touchPoint) || patch->scale() != 1.0f) continue;
        TapButtonSound();
        tapHint->HideHint();
        for (size_t k = 0; k < holes.size(); ++k)
            if (holes[k]->tag() != kPatchedTag)
                arrowHints.Show(k + 1, holes[k]->position() + kArrowAbove);
        // The patch itself stays in the row and only a copy travels, so the same patch can be used
        // on several holes.
        patchCopy = createSprite(this, patch->texture(), touchPoint, kPatchCopyZ);
        patchCopy->setName("patchCopy");
        isPatching = true;
        hand.take(touch);
        break;
    }
    return true;
}

void TyrePopup::onTouchMoved(const eng::Touch&) {
    if (isPatching) MovePatch();
    if (selectedTool == 0) MovePincer();
}

void TyrePopup::MovePatch() {
    eng::Sprite* copy = patchCopy.get();
    if (!copy) return;
    copy->setPosition(touchPoint + kPatchHeld);
    // The copy leaves at the first hole it covers, but every hole it covered in this move
    // takes the patch.
    const eng::Rect box = copy->boundingBox();
    // Box and picture are taken before the loop because the copy is removed at the first hole,
    // while a second hole under it still needs both.
    const eng::TexturePtr picture = copy->texture();
    for (eng::Sprite* hole : holes) {
        if (!box.contains(hole->position()) || hole->tag() == kPatchedTag) continue;
        arrowHints.HideAllArrowHint();
        hole->setTexture(picture);
        hole->setScale(kPatchedHoleScale);
        hole->setTag(kPatchedTag);
        // The weak reference is empty once the copy is gone, so a second hole covered in the same
        // move skips the removal.
        if (eng::Sprite* stuck = patchCopy.get()) stuck->removeFromParent();
        patchCopy.reset();
        isPatching = false;
        hand.letGo();
        AddParticle(this, hole->position(), false, true, 10, true);
        AppriciationSound(this);

        // Checked after this hole got its tag, so it counts too. Patched holes are skipped above,
        // so the hand-back is scheduled once, by whichever hole is the last.
        bool allPatched = true;
        for (const eng::Sprite* h : holes)
            allPatched = allPatched && h->tag() == kPatchedTag;
        if (allPatched) {
            AddParticle(this, garage::WindowCentre(), false, true, 10, false);
            panel->runAction(
                eng::sequence(eng::delay(kHandBackAfter), eng::call([this] { HandBack(); })));
        }
    }
}

void TyrePopup::MovePincer() {
    eng::Sprite* pincer = workTools[0];
    panelTools[0]->setOpacity(0);
    pincer->setPosition(touchPoint + kPincerHeld);
    pincer->setLocalZOrder(kPincerZ);
    const eng::Rect box = pincer->boundingBox();
    for (size_t k = 0; k < needles.size(); ++k) {
        // At most one needle is pulled per move, even when the pincer's box covers two.
        if (needles[k]->opacity() == 255 && box.contains(needles[k]->position())) {
            Pull(k);
            return;
        }
    }
}

// Locks the touches and places the pincer on the needle; the rest waits for the end of the turn,
// when the pincer is let go, the needle drops and the bar is checked.
void TyrePopup::Pull(size_t k) {
    // Started before the pincer's turn of the same length, so the bar has its new value when
    // the turn ends.
    progressBar->runAction(eng::progressTo(1, progressBar->percentage() + kBarStep));
    arrowHints.HideAllArrowHint();
    HoldTouchOFF(kPullLock);

    eng::Sprite* pincer = workTools[0];
    eng::Sprite* needle = needles[k];
    pincer->stopAllActions();
    pincer->setPosition(needle->position() + kPincerOnNeedle);
    // One step below 255 looks the same but marks the needle as pulled at once, a second before
    // its fade begins, so it can't be pulled twice.
    needle->setOpacity(kPulled);
    holes[k]->setOpacity(255);
    PlaySound("plucker hair pick.mp3");

    pincer->runAction(
        eng::sequence(eng::rotateBy(1, 360), eng::call([this, needle] {
                          toolTouchEnd();
                          needle->runAction(eng::spawn(eng::fadeOut(1), eng::moveBy(1, {0, -100})));
                          // The fourth pull takes the bar from 75 to 100 and gets past this test.
                          if (progressBar->percentage() >= kBarFull) StartPatching();
                      })));
}

// Clears away the pincer's icon and the bar, then pops the patches up one after another: the first
// starts after 0.1 s, the fifth after 0.5 s and is full size at 0.7 s.
void TyrePopup::StartPatching() {
    tapHint->ShowTapHintHand(patches[0]->position(), 0, 0);
    eng::Sprite* icon = panelTools[0];
    icon->stopAllActions();
    ToolExit(icon, OffScreenRight(icon, {kPincerHome.x + kPincerAway, kPincerHome.y}), 0);
    progressBack->runAction(eng::moveBy(0.1, {0, 1000}));
    for (size_t k = 0; k < patches.size(); ++k)
        patches[k]->runAction(
            eng::sequence(eng::delay(0.1 * static_cast<double>(k + 1)), eng::scaleTo(0.2, 1)));
}

void TyrePopup::onTouchEnded(const eng::Touch&) {
    toolTouchEnd();
}

// Called on release and also by Pull when the turn ends. A patch copy dropped away from a hole is
// simply removed, as its original never left the row.
void TyrePopup::toolTouchEnd() {
    hand.letGo();
    if (isPatching) {
        arrowHints.HideAllArrowHint();
        tapHint->HideHint();
        if (eng::Sprite* copy = patchCopy.get()) copy->removeFromParent();
        patchCopy.reset();
        isPatching = false;
    }
    garage::LetGoOfTool(this, selectedTool, effectId, arrowHints, panelTools, workTools,
                        {&toolHome, 1}, [this] { ShowHint(); });
}

void TyrePopup::HandBack() {
    if (Scooter* scooter = hub()) scooter->ShowPanelItem(Scooter::kSparePart);
}
