/*
 * Runs the scooter's repair as a chain of stages, each worked by dragging one tool's copy over the
 * scooter. A touch picks the icon, moves call the tool's stage method, and a finished stage locks
 * touches and brings in the next icon by a timed sequence. Plucking and oiling open popups
 * instead, and ShowPanelItem() carries the chain on from there; the paint opens a colour picker,
 * whose choice ends in ScooterColor(). Progress is kept in the sprites themselves: the opacity of
 * dirt, drops and icons, and the used tag on copies.
 */
#include "activities/scooter/Scooter.h"

#include <string>

#include "activities/scooter/OilPopup.h"
#include "activities/scooter/Scooter_Color.h"
#include "activities/scooter/TyrePopup.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"

namespace {

struct ToolRow {
    const char* image;
    eng::Vec2 home;
    // Where the work copy is held, from the touch point.
    eng::Vec2 heldAt;
    eng::Vec2 arrowAt;
};

// Index is the tool number. The paint is tapped, never dragged.
constexpr ToolRow kTools[Scooter::kToolCount] = {
    {"S_PanelTool1.png", {672, 136}, {0, 100}, {497, 420}},
    {"S_PanelTool2.png", {970, 136}, {200, 100}, {497, 420}},
    {"S_PanelTool3.png", {672, 136}, {0, 100}, {497, 420}},
    {"S_PanelTool4.png", {672, 136}, {-100, 100}, {298, 318}},
    {"S_Scooter5.png", {672, 717}, {0, 100}, {586, 465}},
    {"S_PanelTool5.png", {672, 136}, {0, 100}, {626, 405}},
    {"S_PanelTool6.png", {672, 136}, {0, 0}, {497, 420}},
};
// The shower's home lies mostly beyond the right edge; the hand points at the part that shows.
constexpr eng::Vec2 kShowerHintAt{649, 127};
// Added to an icon's home x while it waits its turn, so the sponge at 672 starts at 2672. Leave()
// sends used copies out by the same distance.
constexpr float kIconsParkedX = 2000;
constexpr int kIconZ = 10;
constexpr int kCopyZ = 5;

// Both wheels stand at (281, 306), so the repaired one takes the damaged one's place by a mere
// swap of opacities.
struct PieceRow {
    const char* name;
    eng::Vec2 at;
};
// Index is the piece role.
constexpr PieceRow kPieces[Scooter::kPieceCount] = {{"wheel", {281, 306}},
                                                    {"repairedWheel", {281, 306}},
                                                    {"body", {475, 474}},
                                                    {"oilingPoint", {644, 426}},
                                                    {"partPlace", {586, 465}}};
constexpr eng::Vec2 kCrackAt{505, 426};
constexpr eng::Vec2 kDirtAt{505, 426};
constexpr eng::Vec2 kOilAt{465, 242};
constexpr eng::Vec2 kRepaintedAt{470, 453};

constexpr eng::Vec2 kDropHome[Scooter::kDropCount] = {
    {416, 551}, {324, 483}, {416, 434}, {281, 392}, {420, 319}, {572, 345},
    {513, 398}, {642, 450}, {662, 382}, {706, 418}, {563, 360}};
constexpr int kDropZ = 5;
constexpr float kDropStartScale = 0.2f;

constexpr eng::Vec2 kSpongeBubblesAt{20, 30};
constexpr float kSpongeBubblesScale = 3.5f;
constexpr int kSpongeBubblesTotal = 50;
constexpr eng::Vec2 kShowerSprayAt{0, 164};

constexpr eng::Vec2 kWashBurstAt{377, 565};
constexpr eng::Vec2 kDryBurstAt{650, 384};
constexpr eng::Vec2 kTowelAway{2000, 500};
// The towel wipes a 60 x 70 patch from 30 below and left of its position.
constexpr eng::Vec2 kTowelReach{-30, -30};
constexpr eng::Size kTowelPatch{60, 70};
constexpr eng::Vec2 kPluckAt{300, 239};
constexpr eng::Vec2 kOilCanTip{30, 0};

// Sound throttles, run on the damaged wheel.
constexpr double kSoapSoundEvery = 1.98;
constexpr double kTowelSoundEvery = 1.15;

// Touch locks at the stage ends.
constexpr float kWashLock = 5, kDryLock = 4, kPluckLock = 3, kPartLock = 4, kOilLock = 1;
// Shorter than the wash and dry locks. Even the sponge's 0.5 s plus 3 s stays under 5 s, so the
// next icon is brought in and the old tool deselected before touches count again.
constexpr double kNextToolAfter = 3;

std::string ColourImage(int colour) {
    return "SColor_Use" + std::to_string(colour) + ".png";
}

}  // namespace

eng::Scene* Scooter::createScene() {
    return createSceneFor<Scooter>();
}

bool Scooter::init() {
    // Screen name, offset, settings panel and both listeners come from the frame.
    if (!GuardFrameLayer::init()) return false;
    selectedTool = -1;
    background = createSprite(this, "S_bg.png", {384, 650}, 0);
    guard = background;
    garage::CreateHints(this, tapHint, arrowHints);
    createAll();
    createPanel();

    // Needs createPanel() first, since the icons and their homes are looked up by tool number. The
    // other icons stay parked until their stage comes.
    ToolEntry(panelTools[kSponge], toolHome[kSponge], 0);
    tapHint->ShowTapHintHand(toolHome[kSponge], 0, 1);
    return true;
}

void Scooter::createAll() {
    for (size_t i = 0; i < scooterPieces.size(); ++i) {
        scooterPieces[i] =
            createSprite(this, "S_Scooter" + std::to_string(i + 1) + ".png", garage::kFarAway);
        scooterPieces[i]->setPosition(kPieces[i].at);
        scooterPieces[i]->setName(kPieces[i].name);
    }
    scooterPieces[kRepairedWheel]->setOpacity(0);
    // Hidden, but its box still serves as the spare part's target in onTouchMoved().
    scooterPieces[kPartPlace]->setOpacity(0);

    crackSprite = createSprite(this, "S_Crack.png", kCrackAt);
    dirtSprite = createSprite(this, "S_Dirt.png", kDirtAt);
    dirtSprite->setOpacity(255);
    dirtSprite->setName("dirt");
    oilSprite = createSprite(this, "S_Oil.png", kOilAt);
    oilSprite->setName("oilStain");
    // The first colour's picture is a placeholder kept unseen; ScooterColor() puts in the chosen
    // one.
    colourSprite = createSprite(this, ColourImage(1), kRepaintedAt);
    colourSprite->setOpacity(0);
    colourSprite->setName("repainted");
}

void Scooter::createPanel() {
    for (const ToolRow& row : kTools) {
        toolHome.push_back(row.home);
        // Icons, copies and homes are filled in table order, so one tool number indexes them alike
        // and reordering the rows would change the stages.
        panelTools.push_back(
            createSprite(this, row.image, {row.home.x + kIconsParkedX, row.home.y}, kIconZ));
        panelTools.back()->setName("icon" + std::to_string(panelTools.size() - 1));
    }
    for (const ToolRow& row : kTools) {
        workTools.push_back(createSprite(this, row.image, garage::kCopyParking, kCopyZ));
        workTools.back()->setName("copy" + std::to_string(workTools.size() - 1));
    }
    // Makes the copy's position its top left corner, so the plucker's box hangs to the right of
    // and below the point where it is held.
    workTools[kPlucker]->setAnchorPoint({0, 1});

    spongeParticle = eng::ParticleSystem::create("spongeBubbles_SD.plist");
    spongeParticle->setPosition(kSpongeBubblesAt);
    spongeParticle->setScale(kSpongeBubblesScale);
    spongeParticle->setTotalParticles(kSpongeBubblesTotal);
    spongeParticle->setName("spongeBubbles");
    // As a child of the copy the foam follows the sponge without further code. It is stopped at
    // once and starts again when the sponge is picked.
    workTools[kSponge]->addChild(spongeParticle, -1);
    spongeParticle->stopSystem();

    // The garage's own spray: the bath's file is aimed for the bath's turn, not for this flip.
    showerParticle = eng::ParticleSystem::create("shower_garage_particle.plist");
    showerParticle->setPosition(kShowerSprayAt);
    showerParticle->setScaleY(-1);
    showerParticle->setName("showerSpray");
    workTools[kShower]->addChild(showerParticle, 10);
    showerParticle->stopSystem();

    for (const eng::Vec2& at : kDropHome) {
        // Kept apart from the sprites because the pulse moves them; PulseDrops() puts them back
        // here before it starts.
        dropHome.push_back(at);
        eng::Sprite* drop = createSprite(this, "S_single_drop.png", at, kDropZ);
        drop->setOpacity(0);
        drop->setName("drop" + std::to_string(dropSprites.size()));
        dropSprites.push_back(drop);
    }
}

// ---------------------------------------------------------------------------------------------
// Hints

eng::Vec2 Scooter::hintPoint(int tool) const {
    return tool == kShower ? kShowerHintAt : toolHome[static_cast<size_t>(tool)];
}

void Scooter::ShowHint() {
    for (int tool = 0; tool < kToolCount; ++tool) {
        const eng::Sprite* sprite = panelTools[static_cast<size_t>(tool)];
        // Icons still waiting off screen are opaque as well, so the order of the search matters.
        // If the plucker is let go, the icons of the three tools before it are at opacity 0 and
        // its own has come back, so the loop stops there and does not reach the parked ones.
        if (sprite->scaleX() > 0 && sprite->opacity() == 255) {
            tapHint->ShowTapHintHand(hintPoint(tool), 0, 0);
            return;
        }
    }
}

void Scooter::ShowArrowHint(int tool) {
    tapHint->ShowArrowHint(kTools[tool].arrowAt, 0, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Touches

bool Scooter::takesTouchWhileGuarded() const {
    // With a popup open, a touch during a lock is still taken here, and onTouchBegan() then
    // returns before it looks at the icons.
    return childByTag(garage::kPopupTag) != nullptr;
}

bool Scooter::onTouchBegan(const eng::Touch& touch) {
    if (childByTag(garage::kPopupTag)) return true;
    for (int tool = 0; tool < kToolCount; ++tool) {
        if (!garage::IconTakesTouch(panelTools[static_cast<size_t>(tool)], touchPoint)) continue;
        TapButtonSound();
        selectedTool = tool;
        tapHint->stopAllActions();
        tapHint->HideHint();
        ShowArrowHint(tool);
        if (tool == kPaint) {
            tapHint->HideHint();
            OpenColourPicker();
            // The paint is done with its tap. With the selection cleared the hand does not take
            // the touch, so moves cannot drag the icon or hide it.
            selectedTool = -1;
        } else if (tool == kShower) {
            showerParticle->resetSystem();
            effectId = eng::Audio::get().playEffect("shower.mp3", true, 1, 0, 1);
            hand.keepLoop(effectId);
        } else if (tool == kSponge) {
            spongeParticle->resetSystem();
        }
        if (selectedTool != -1) hand.take(touch);
    }
    return true;
}

void Scooter::onTouchMoved(const eng::Touch&) {
    // The frame lets moves and ends through during a lock; this scene tests the lock itself.
    if (isGuarded() || selectedTool == -1) return;
    const int tool = selectedTool;
    eng::Sprite* copy = workTools[static_cast<size_t>(tool)];
    // Hidden from the first move on, not from the touch. A tool whose stage is completed leaves
    // its icon at 0, which is how ShowHint() and IconTakesTouch() know to pass it over.
    panelTools[static_cast<size_t>(tool)]->setOpacity(0);
    copy->setPosition(touchPoint + kTools[tool].heldAt);
    copy->setLocalZOrder(kCopyZ);

    switch (tool) {
        case kSponge:
            if (copyReaches(tool, scooterPieces[kBody])) Soap();
            break;
        case kShower:
            // Soap() leaves the dirt at exactly kSoaped, so water has no effect on dirt that has
            // not been soaped to the end.
            if (dirtSprite->opacity() <= kSoaped && copyReaches(tool, scooterPieces[kBody]))
                Rinse();
            break;
        case kTowel:
            // No box test here: Dry() measures with a small patch of the towel instead of the
            // whole copy.
            Dry();
            break;
        case kPlucker:
            if (copyReaches(tool, scooterPieces[kWheel])) Pluck();
            break;
        case kSparePart:
            if (copyReaches(tool, scooterPieces[kPartPlace])) FitPart();
            break;
        case kOilCan:
            if (copyReaches(tool, scooterPieces[kOilingPoint])) PourOil();
            break;
        default:
            break;
    }
}

bool Scooter::copyReaches(int tool, const eng::Sprite* target) const {
    const eng::Sprite* copy = workTools[static_cast<size_t>(tool)];
    // The tag makes a stage end once, since a tagged copy reaches nothing more. Pluck() and
    // PourOil() set no tag and clear the selection instead. Overlapping boxes are enough, even
    // where the target is invisible.
    return copy->tag() != garage::kUsedTag && copy->boundingBox().intersects(target->boundingBox());
}

void Scooter::onTouchEnded(const eng::Touch&) {
    // A release during a lock is dropped, so a stage that locks touches must clear the selection
    // and let go of the hand itself, at once or in its sequence.
    if (!isGuarded()) toolTouchEnd();
}

void Scooter::toolTouchEnd() {
    // Both sprays stop whether or not a tool is in hand; the sound is stopped by LetGoOfTool().
    showerParticle->stopSystem();
    spongeParticle->stopSystem();
    if (garage::LetGoOfTool(this, selectedTool, effectId, arrowHints, panelTools, workTools,
                            toolHome, [this] { ShowHint(); }))
        hand.letGo();
}

// ---------------------------------------------------------------------------------------------
// Stages

void Scooter::Soap() {
    tapHint->HideHint();
    // One step for each move event over the body, however far the finger went, so the stage is 255
    // minus kSoaped such moves long. Letting go in between loses nothing, because the progress
    // stays in the dirt's opacity.
    dirtSprite->setOpacity(static_cast<uint8_t>(dirtSprite->opacity() - 1));
    eng::Sprite* timer = scooterPieces[kWheel];
    // The delay on the wheel is a timer: while it runs no new rub sound starts, so fast moves do
    // not pile sounds up.
    if (!timer->hasRunningAction()) {
        timer->runAction(eng::delay(kSoapSoundEvery));
        effectId = eng::Audio::get().playEffect("soap rub.mp3", false, 1, 0, 1);
    }
    if (dirtSprite->opacity() > kSoaped) return;

    spongeParticle->stopSystem();
    Touch_Method(kWashLock);
    eng::Sprite* copy = workTools[kSponge];
    copy->setTag(garage::kUsedTag);
    dirtSprite->setOpacity(kSoaped);
    AddParticle(this, kWashBurstAt, false, true, 20, true);
    AppriciationSound(this);
    // The sponge leaves at 0.5 s and the shower comes in at 3.5 s, both within the 5 s lock.
    copy->runAction(eng::sequence(eng::delay(0.5), eng::call([this] { Leave(kSponge); }),
                                  eng::delay(kNextToolAfter),
                                  eng::call([this] { BringInNextTool(kSponge); })));
}

void Scooter::Rinse() {
    tapHint->HideHint();
    dirtSprite->setOpacity(static_cast<uint8_t>(dirtSprite->opacity() - 1));
    if (dirtSprite->opacity() > kRinsed) return;

    // The sound has to be stopped here: a release during the lock is ignored, and by the lock's
    // end the selection is gone, so LetGoOfTool() would not do it.
    eng::Audio::get().stopEffect(effectId);
    showerParticle->stopSystem();
    PulseDrops();
    Touch_Method(kWashLock);
    eng::Sprite* copy = workTools[kShower];
    // Without the tag a later move could call this again and take 1 from an opacity of 0, which
    // wraps round to 255 and brings the dirt back.
    copy->setTag(garage::kUsedTag);
    dirtSprite->setOpacity(0);
    AddParticle(this, kWashBurstAt, false, true, 20, true);
    AppriciationSound(this);
    copy->runAction(eng::sequence(eng::delay(0), eng::call([this] { Leave(kShower); }),
                                  eng::delay(kNextToolAfter),
                                  eng::call([this] { BringInNextTool(kShower); })));
}

void Scooter::PulseDrops() {
    for (size_t i = 0; i < dropSprites.size(); ++i) {
        eng::Sprite* drop = dropSprites[i];
        drop->setTag(kDropTag);
        // Scales a 32-bit random number to an angle from 60 to 360 degrees; 2147483648, half the
        // range, gives 210.
        drop->setRotation(static_cast<float>(60.0 + 300.0 * eng::arc4random() / 4294967296.0));
        drop->stopAllActions();
        drop->setPosition(dropHome[i]);
        drop->setOpacity(255);
        drop->setScale(kDropStartScale);
        // One round takes 2 s: the drop grows while sinking 5, shrinks away while sinking 5 more,
        // then jumps up 10, so it does not drift from its home. The first round grows from 0.2,
        // later ones from 0.
        drop->runAction(eng::repeatForever(eng::sequence(
            eng::spawn(eng::scaleTo(1, 1), eng::moveBy(1, {0, -5})),
            eng::spawn(eng::scaleTo(1, 0), eng::moveBy(1, {0, -5})), eng::moveBy(0, {0, 10}))));
    }
}

void Scooter::Dry() {
    const eng::Sprite* towel = workTools[kTowel];
    // A towel at (500, 400) wipes from (470, 370) to (530, 440), which takes in the home of the
    // drop at (513, 398).
    const eng::Rect patch{towel->position() + kTowelReach, kTowelPatch};
    bool wet = false;
    for (eng::Sprite* drop : dropSprites) {
        if (drop->opacity() == 255 && drop->boundingBox().intersects(patch)) {
            drop->setOpacity(0);
            eng::Sprite* timer = scooterPieces[kWheel];
            if (!timer->hasRunningAction()) {
                timer->runAction(eng::delay(kTowelSoundEvery));
                PlaySound("towel clean.mp3");
            }
        }
        // Tested after the wipe, so a drop dried by this move no longer counts. An opacity of 255
        // means wet, and a single wet drop keeps the stage open.
        wet = wet || drop->opacity() == 255;
    }
    if (wet) return;

    tapHint->HideHint();
    eng::Audio::get().stopEffect(effectId);
    AppriciationSound(this);
    ToolExit(workTools[kTowel], kTowelAway, 0);
    AddParticle(this, kDryBurstAt, false, true, 10, true);
    AppriciationSound(this);
    Touch_Method(kDryLock);
    // The towel gets no used tag. The 4 s lock keeps moves from ending the stage again, and at 3 s
    // BringInNextTool() clears the selection.
    scooterPieces[kWheel]->runAction(
        eng::sequence(eng::delay(kNextToolAfter), eng::call([this] { BringInNextTool(kTowel); })));
}

void Scooter::Pluck() {
    tapHint->HideHint();
    PlaySound("plucker hair pick.mp3");
    eng::Sprite* copy = workTools[kPlucker];
    copy->setPosition(kPluckAt);
    // Three swings of 0.4 s and a pause of 1 s open the popup at 2.2 s. The wheels are swapped 0.3
    // s later, at 2.5 s, still within the 3 s lock.
    copy->runAction(eng::sequence(
        eng::repeat(eng::sequence(eng::rotateTo(0.2, 30), eng::rotateTo(0.2, -30)), 3),
        eng::delay(1), eng::call([this] { OpenTyrePopup(); }), eng::delay(0.3), eng::call([this] {
            scooterPieces[kWheel]->setOpacity(0);
            scooterPieces[kRepairedWheel]->setOpacity(255);
            panelTools[kPlucker]->setPosition(garage::kFarAway);
            workTools[kPlucker]->setPosition(garage::kFarAway);
        })));
    // Cleared at once, not at the sequence's end, so that no move drags the plucker off its spot
    // and no release sends it back to the panel.
    selectedTool = -1;
    hand.letGo();
    Touch_Method(kPluckLock);
}

void Scooter::FitPart() {
    eng::Sprite* copy = workTools[kSparePart];
    copy->setTag(garage::kUsedTag);
    tapHint->HideHint();
    // The dragged copy is thrown far off and the piece that sat hidden in its place on the scooter
    // is shown instead, so the part lands exactly right wherever the overlap began.
    copy->setPosition(garage::kFarAway);
    eng::Sprite* place = scooterPieces[kPartPlace];
    place->setOpacity(255);
    AddParticle(this, place->position(), false, true, 10, true);
    Touch_Method(kPartLock);
    AppriciationSound(this);
    // The oil can comes in after 1 s of the 4 s lock. Until then the spare part stays selected,
    // but the lock holds moves and releases off.
    scooterPieces[kWheel]->runAction(
        eng::sequence(eng::delay(1), eng::call([this] {
                          ToolEntry(panelTools[kOilCan], toolHome[kOilCan], 0);
                          tapHint->ShowTapHintHand(hintPoint(kOilCan), 0, 1);
                          selectedTool = -1;
                          hand.letGo();
                      })));
}

void Scooter::PourOil() {
    tapHint->HideHint();
    eng::Sprite* copy = workTools[kOilCan];
    copy->setPosition(scooterPieces[kOilingPoint]->position() + kOilCanTip);
    // The popup opens after 1.3 s, though the lock lasts 1 s. In the gap the can cannot be taken
    // again, as its icon is at opacity 0 and nothing is selected.
    copy->runAction(eng::sequence(eng::rotateTo(0.3, -60), eng::delay(1), eng::call([this] {
                                      workTools[kOilCan]->setPosition(garage::kFarAway);
                                      OpenOilPopup();
                                  })));
    Touch_Method(kOilLock);
    selectedTool = -1;
    hand.letGo();
}

void Scooter::Leave(int tool) {
    const eng::Vec2 home = toolHome[static_cast<size_t>(tool)];
    // Moves the copy, not the icon, which stays hidden at its home.
    ToolExit(workTools[static_cast<size_t>(tool)], {home.x + kIconsParkedX, home.y}, 0);
}

void Scooter::BringInNextTool(int tool) {
    // There is no range check, so the last tool must not be passed. The sponge, shower and towel
    // stages call this, and each has a successor.
    const auto next = static_cast<size_t>(tool + 1);
    ToolEntry(panelTools[next], toolHome[next], 0);
    // Goes through hintPoint() because the shower's home is mostly off screen.
    tapHint->ShowTapHintHand(hintPoint(tool + 1), 0, 1);
    selectedTool = -1;
    hand.letGo();
}

// ---------------------------------------------------------------------------------------------
// Popups

namespace {
template <class Popup>
void OpenPopup(eng::Node* garageLayer, int z) {
    Popup* popup = eng::create<Popup>();
    if (!popup) return;
    garageLayer->addChild(popup, z);
    popup->setScale(0);
    // The tag is how the garage finds its popup: it blocks picks in onTouchBegan() and tells
    // ShowPanelItem() and ScooterColor() what to close. If the popup cannot be created, nothing is
    // added and the garage stays as it was.
    popup->setTag(garage::kPopupTag);
    PopupOpen(popup, {0, 0}, 0);
}
}  // namespace

void Scooter::OpenTyrePopup() {
    OpenPopup<TyrePopup>(this, 5);
}

void Scooter::OpenOilPopup() {
    OpenPopup<OilPopup>(this, 5);
}

void Scooter::OpenColourPicker() {
    OpenPopup<Scooter_Color>(this, 10);
}

void Scooter::ShowPanelItem(int tool) {
    // A number outside the table is ignored, and the popup then stays open.
    if (tool < 0 || tool >= kToolCount) return;
    if (tool == kSparePart) {
        scooterPieces[kWheel]->setOpacity(0);
        scooterPieces[kRepairedWheel]->setOpacity(255);
    }
    PopupClose(childByTag(garage::kPopupTag), {0, 0}, 0);
    // The wait runs on the garage's own background, not on the popup that is closing. After 1 s
    // the icon comes in with the hint on it.
    background->runAction(eng::sequence(eng::delay(1), eng::call([this, tool] {
                                            ToolEntry(panelTools[static_cast<size_t>(tool)],
                                                      toolHome[static_cast<size_t>(tool)], 0);
                                            tapHint->ShowTapHintHand(hintPoint(tool), 0, 1);
                                        })));
}

void Scooter::ScooterColor(int colour) {
    oilSprite->setVisible(false);
    // Takes the paint off the panel, so the picker cannot be opened a second time.
    panelTools[kPaint]->setPosition(garage::kFarAway);
    PopupClose(childByTag(garage::kPopupTag), {0, 0}, 0);

    // The separate pieces give way to one picture of the whole scooter in the chosen colour;
    // colour 3, for example, loads "SColor_Use3.png".
    for (eng::Sprite* piece : scooterPieces)
        piece->setOpacity(0);
    colourSprite->setOpacity(255);
    colourSprite->setTexture(ColourImage(colour));

    AddParticle(this, colourSprite->position(), false, true, 10, false);
    settingPanel->OpenSettingPanel();
    AppriciationSound(this);
}
