/*
 * Runs the oil close-up, in which two machine parts are dragged onto their silhouettes and the
 * oiling then plays by itself. A touch selects a part, moves carry its in-hand copy, and Fit()
 * takes over once the copy's box holds the target point. When both copies are tagged used, one
 * timed sequence on the panel brings in the can, pours and hands back to the garage. That sequence
 * also keeps the panel busy, which blocks new picks until it ends.
 */
#include "activities/scooter/OilPopup.h"

#include <string>

#include "activities/scooter/Scooter.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

struct ToolRow {
    const char* panelImage;
    const char* inHandImage;
    eng::Vec2 home;
};
constexpr ToolRow kTools[OilPopup::kToolCount] = {
    {"SO_Thumb1.png", "SO_UseThumb1.png", {222, 179}},
    {"SO_Thumb2.png", "SO_UseThumb2.png", {522, 179}},
    {"SO_PanelItem2.png", "SO_PanelItem2.png", {451, 885}},
};
// Silhouette k is part k's target.
constexpr eng::Vec2 kTargetAt[OilPopup::kPartCount] = {{337.28f, 718.54f}, {516.98f, 573.45f}};
constexpr float kOilCanParkedX = 1000;

constexpr eng::Vec2 kShadowAt{402.07f, 700};
constexpr eng::Vec2 kMachineAt{401, 716};
constexpr int kMachineZ = 2;
constexpr int kFirstSilhouetteZ = 3;
// Drawn under the machine, through its socket.
constexpr int kSecondSilhouetteZ = 1;
constexpr int kItemZ = 10;
constexpr int kCopyZ = 5;
constexpr eng::Vec2 kCopyHeld{0, 100};

constexpr eng::Vec2 kDropTop{378.01f, 894.48f};
constexpr eng::Vec2 kDropBottom{378.01f, 804.48f};
constexpr int kDropZ = 6;
constexpr double kDripTime = 0.5;

constexpr float kOilingLock = 6;

}  // namespace

eng::Scene* OilPopup::createScene() {
    return createSceneFor<OilPopup>();
}

bool OilPopup::init() {
    if (!initPopup("SO_panal.png")) return false;
    createLayout();
    tapHint->ShowTapHintHand(toolHome[kFirstPart], 0, 1);
    // The empty call does nothing by itself. The sequence is there to keep the panel busy, so
    // panelBusy() turns picks away for 0.7 s.
    panel->runAction(eng::sequence(eng::delay(0.7), eng::call([] {})));
    return true;
}

void OilPopup::createLayout() {
    createSprite(this, "SO_Shadow.png", kShadowAt);
    createSprite(this, "SO_UseOilachine.png", kMachineAt, kMachineZ);
    for (size_t k = 0; k < machineTargets.size(); ++k) {
        machineTargets[k] = createSprite(this, "SO_UseThumb" + std::to_string(k + 1) + ".png",
                                         kTargetAt[0], kFirstSilhouetteZ);
        // The silhouette is the part's own in-hand picture tinted black; Fit() shows its real
        // colours by setting the tint to white.
        machineTargets[k]->setColor(eng::colors::black);
        machineTargets[k]->setName("silhouette" + std::to_string(k));
    }
    machineTargets[kSecondPart]->setPosition(kTargetAt[kSecondPart]);
    // Goes from z 3 to z 1, below the machine at z 2.
    machineTargets[kSecondPart]->setLocalZOrder(kSecondSilhouetteZ);

    garage::CreateHints(this, tapHint, arrowHints);

    for (size_t k = 0; k < panelTools.size(); ++k) {
        toolHome[k] = kTools[k].home;
        eng::Vec2 at = kTools[k].home;
        // The icon waits off to the right, at x 1451 instead of 451, while toolHome keeps the real
        // place for ToolEntry() to bring it to.
        if (k == kOilCan) at.x += kOilCanParkedX;
        panelTools[k] = createSprite(this, kTools[k].panelImage, at, kItemZ);
        panelTools[k]->setName("item" + std::to_string(k));
    }
    for (size_t k = 0; k < workTools.size(); ++k) {
        workTools[k] = createSprite(this, kTools[k].inHandImage, garage::kCopyParking, kCopyZ);
        workTools[k]->setName("copy" + std::to_string(k));
    }

    oilDrop = createSprite(this, "SO_oil_drop.png", kDropTop, kDropZ);
    oilDrop->setOpacity(0);
    oilDrop->setName("oilDrop");
}

void OilPopup::ShowHint() {
    for (size_t k = 0; k < panelTools.size(); ++k) {
        // The icon of a fitted part stays at opacity 0 and is passed over. With the first part
        // fitted and the second let go, the second icon is opaque again after 0.2 s, so the hint
        // at 0.5 s points to (522, 179).
        if (panelTools[k]->scaleX() > 0 && panelTools[k]->opacity() == 255) {
            tapHint->ShowTapHintHand(toolHome[k], 0, 0);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Touches

bool OilPopup::onTouchBegan(const eng::Touch& touch) {
    if (panelBusy()) return true;
    // The oil can has no target: it is never picked, even in the half second in which the
    // garage shrinks this popup away and the panel is idle.
    for (int part = 0; part < kPartCount; ++part) {
        if (!garage::IconTakesTouch(panelTools[static_cast<size_t>(part)], touchPoint)) continue;
        TapButtonSound();
        selectedTool = part;
        hand.take(touch);
        tapHint->stopAllActions();
        tapHint->HideHint();
        // The used tag is put on the copy, not on the icon. What keeps a fitted part's icon from
        // being picked again is its opacity of 0.
        if (workTools[static_cast<size_t>(part)]->tag() != garage::kUsedTag)
            tapHint->ShowArrowHint(kTargetAt[part], 0, 0, 0);
    }
    return true;
}

void OilPopup::onTouchMoved(const eng::Touch&) {
    if (selectedTool == -1) return;
    const auto part = static_cast<size_t>(selectedTool);
    eng::Sprite* held = workTools[part];
    // Must come before Fit(), which leaves the icon as it is: this is what keeps a fitted part off
    // the panel for good.
    panelTools[part]->setOpacity(0);
    held->setPosition(touchPoint + kCopyHeld);
    held->setLocalZOrder(kCopyZ);
    // The copy rides 100 above the finger, so a finger at (337, 619) puts it at (337, 719), right
    // by the first target. The box has to hold the target point itself; touching the silhouette's
    // edge is not enough.
    if (held->boundingBox().contains(kTargetAt[part]) && held->tag() != garage::kUsedTag)
        Fit(selectedTool);
}

void OilPopup::Fit(int part) {
    PlaySound("common put.mp3");
    tapHint->HideHint();
    eng::Sprite* held = workTools[static_cast<size_t>(part)];
    held->setTag(garage::kUsedTag);
    held->setScale(0);
    machineTargets[static_cast<size_t>(part)]->setColor(eng::colors::white);
    AddParticle(this, kTargetAt[part], false, true, 10, true);
    AppriciationSound(this);
    // Clearing the selection makes later moves of the same drag do nothing, and lets the release
    // pass without flying the copy home.
    selectedTool = -1;
    hand.letGo();

    // The parts may be fitted in either order; the one that comes second gets past this test.
    if (workTools[kFirstPart]->tag() != garage::kUsedTag ||
        workTools[kSecondPart]->tag() != garage::kUsedTag)
        return;
    HoldTouchOFF(kOilingLock);
    // Counted from the second fit: the can comes in at 3 s, pouring starts at 4 s and the garage
    // gets control back at 12 s. The touch lock ends after 6 s, but the running sequence keeps
    // panelBusy() true for the rest.
    panel->runAction(eng::sequence(
        eng::delay(3), eng::call([this] { ToolEntry(panelTools[kOilCan], toolHome[kOilCan], 0); }),
        eng::delay(1), eng::call([this] { Pour(); }), eng::delay(8),
        eng::call([this] { HandBack(); })));
}

void OilPopup::Pour() {
    effectId = eng::Audio::get().playEffect("water pour.mp3", true, 1, 0, 1);
    // The drop falls, goes back up unseen and falls again, 0.5 s a move. At 1.5 s the sound stops
    // and the first part makes two turns of 1 s, so the shower comes at 3.5 s, well within the 8 s
    // before HandBack().
    oilDrop->runAction(
        eng::sequence(eng::fadeIn(0), eng::moveTo(kDripTime, kDropBottom), eng::fadeOut(0),
                      eng::moveTo(kDripTime, kDropTop), eng::fadeIn(0),
                      eng::moveTo(kDripTime, kDropBottom), eng::fadeOut(0), eng::call([this] {
                          // The can is already there: only its exit sound plays.
                          ToolExit(panelTools[kOilCan], toolHome[kOilCan], 0);
                          eng::Audio::get().stopEffect(effectId);
                          machineTargets[kFirstPart]->runAction(eng::sequence(
                              eng::repeat(eng::rotateBy(1, -360), 2), eng::call([this] {
                                  AddParticle(this, garage::WindowCentre(), false, true, 10, false);
                              })));
                      })));
}

void OilPopup::onTouchEnded(const eng::Touch&) {
    toolTouchEnd();
}

void OilPopup::toolTouchEnd() {
    // False when no tool was in hand, as after Fit(), which has already let go of the hand.
    if (garage::LetGoOfTool(this, selectedTool, effectId, arrowHints, panelTools, workTools,
                            toolHome, [this] { ShowHint(); }))
        hand.letGo();
}

void OilPopup::HandBack() {
    // Without a garage as parent, as when the popup runs in a scene of its own, nothing happens.
    if (Scooter* scooter = hub()) scooter->ShowPanelItem(Scooter::kPaint);
}
