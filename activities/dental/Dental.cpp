/*
 * Runs a scene in which eight tools are dragged, one after another, onto a panda's mouth. A touch
 * that hits a shown tool sets selectedTool; each move then places that tool's drag image under the
 * finger and calls the tool's rule, which tests the image against the mouth, the teeth or the
 * dirt. A finished rule sends the image away, clears selectedTool and, after a pause, slides in
 * the next tool, opens a popup or, after the spray, opens the settings panel. Opacity doubles as
 * progress state for tools, teeth and dirt, so changing a fade can change the order of play.
 */
#include "activities/dental/Dental.h"

#include <algorithm>
#include <string>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/progress_bar.h"
#include "engine/random.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"

namespace {

constexpr int kHintZ = 80;
constexpr int kPanelZ = 10;
// Below kPanelZ: a held image passes under the panel tools. toolTouchEnd raises it to kPanelZ for
// the flight home and the next move lowers it again.
constexpr int kDraggedZ = 5;
constexpr int kBarZ = 11;
constexpr int kParticleZ = 100;

// Which arrows a tool shows while it is held.
enum class Arrows { Single, BrushDirts, GreenDirts };

// One row per tool. createPanel copies home into toolHomes and builds two sprites from image; the
// remaining fields steer the hints and the grip.
struct ToolRow {
    const char* image;
    // The resting place on the panel. The tool is created kWaitOffset to the left of it and comes
    // here when its turn starts.
    eng::Vec2 home;
    // The tapping hand's point; the tools in the middle of the panel are pointed at where
    // they stand.
    bool handAtHome;
    // Read only when handAtHome is false; the other rows leave it empty.
    eng::Vec2 hand;
    Arrows arrows;
    // Where the drag image is held, from the touch point.
    eng::Vec2 hold;
};

// The image sits 100 above the finger, or 200 to its right for the two water tools: a touch at
// (300, 400) puts the first at (300, 500) and the second at (500, 400).
constexpr eng::Vec2 kAbove{0, 100};
constexpr eng::Vec2 kBeside{200, 0};

// Index is the tool number.
constexpr ToolRow kTools[Dental::kToolCount] = {
    {"DS_PanelItem1.png", {0, -100}, false, {280, 128}, Arrows::Single, kAbove},
    {"DS_PanelItem2.png", {800, 0}, false, {588, 138}, Arrows::Single, kBeside},
    {"DS_PanelItem3.png", {122, 204}, true, {}, Arrows::Single, kAbove},
    {"DS_PanelItem1.png", {0, -100}, false, {280, 128}, Arrows::Single, kAbove},
    {"DS_PanelItem2.png", {800, 0}, false, {588, 138}, Arrows::Single, kBeside},
    {"DS_PanelItem4.png", {142, 204}, true, {}, Arrows::BrushDirts, kAbove},
    {"DS_PanelItem5.png", {122, 204}, true, {}, Arrows::GreenDirts, kAbove},
    {"DS_PanelItem6.png", {122, 204}, true, {}, Arrows::Single, kAbove},
};

constexpr eng::Vec2 kSingleArrow{371, 615};
constexpr eng::Vec2 kItemArrowOffset{0, 30};

constexpr eng::Vec2 kPandaParking{100000, 100000};
constexpr eng::Vec2 kPandaParts[] = {{385, 732}, {277, 731}, {493, 730}, {386, 429}, {379, 808}};
constexpr eng::Vec2 kEyelids{378, 743};

constexpr eng::Vec2 kMouthAt{385, 552};
constexpr eng::Vec2 kWaterAt{368, 489};
constexpr eng::Vec2 kGermStart{313, 503};
// Entry i - 1 belongs to germ i, because germ 0 stays at kGermStart.
constexpr eng::Vec2 kGermMoves[] = {{461, 519}, {250, 605}, {465, 631}};
constexpr float kFirstGermScale = 0.9f;
constexpr float kOtherGermScale = 0.7f;
constexpr eng::Vec2 kTeethAt{384, 556};
constexpr eng::Vec2 kBarStart{403, 2118};
// How far the bar frame rises when a breathing or drinking stage is over; PorgressIncrement brings
// it back for the next one.
constexpr eng::Vec2 kBarLift{0, 2000};
// The ninth spot reuses the eighth picture.
constexpr int kBrushDirtPictures[Dental::kBrushDirtCount] = {1, 2, 3, 4, 5, 6, 7, 8, 8};
constexpr eng::Vec2 kBrushDirtAt[Dental::kBrushDirtCount] = {{437, 650}, {356, 656}, {534, 512},
                                                             {214, 613}, {479, 508}, {341, 468},
                                                             {406, 650}, {210, 575}, {565, 568}};
constexpr eng::Vec2 kCrackAt{426, 458};
constexpr eng::Vec2 kGreenDirtAt[Dental::kGreenDirtCount] = {
    {521, 629}, {483, 463}, {243, 633}, {241, 504}};

constexpr eng::Vec2 kSpongeAt{20, 30};
constexpr float kSpongeScale = 1.5f;
constexpr eng::Vec2 kSprayAt{30, 194};

// Where the tools stand while their rule plays out.
constexpr eng::Vec2 kBreathingStand{172, 332};
constexpr eng::Vec2 kDrinkingStand{728, 292};
constexpr eng::Vec2 kPraiseAt{377, 565};
constexpr eng::Vec2 kCleanAt{371, 562};
constexpr eng::Vec2 kFinishedAt{2000, 2000};

// Taken off the water's opacity by each drink: from 255 the first leaves 135 and the second 15.
// The spray stage clears what is left.
constexpr uint8_t kSip = 120;
// Rubbing counts one opacity step per move event down from 255; at this value the job is done.
constexpr int kRubbedAt = 10;
// Looks the same as 255 but no longer equals it, so a bit counts as taken from the moment it is
// gripped, before its fade begins.
constexpr uint8_t kPlucked = 254;
constexpr double kBrushSoundGap = 2.47;
constexpr double kSpraySoundGap = 0.34;
constexpr double kSprayTime = 5.0;

// Shared by ShowHintLater and PickTool, so that picking up a tool cancels the hint still waiting
// under this key.
const std::string kShowHintKey = "ShowHint";

eng::Vec2 handPoint(int tool) {
    const ToolRow& row = kTools[tool];
    return row.handAtHome ? row.home : row.hand;
}

}  // namespace

eng::Scene* Dental::createScene() {
    return createSceneFor<Dental>();
}

// The order matters: the arrows are given tapHint, so it must exist first, and the first tool can
// slide in only after createPanel has made the sprites and filled toolHomes.
bool Dental::init() {
    // Screen name, offset, settings panel and listeners come from the frame.
    if (!GuardFrameLayer::init()) return false;
    // -1 means that no tool is held; moves and releases then leave the tools alone.
    selectedTool = -1;
    placedCount = kPlacedStart;

    background = createSprite(this, "D_Bg.png", {384, 650});
    guard = background;
    background->setName("background");
    tapHint = HintAnimation::create();
    if (!tapHint) return false;
    tapHint->setName("tapHint");
    addChild(tapHint, kHintZ);
    if (!arrowHints.create(this, kHintZ, {.tapHint = tapHint})) return false;

    createPanda();
    createAll();
    createPanel();

    // Only the first tool enters here. Each later one waits beside the panel until the stage
    // before it has ended.
    ToolEntry(panelSprites[kBreath], toolHomes[kBreath], 0);
    tapHint->ShowTapHintHand(handPoint(kBreath), 0, 1);

    createGermLayer();
    createTeethLayer();
    return true;
}

void Dental::createPanda() {
    for (size_t i = 0; i < std::size(kPandaParts); ++i) {
        eng::Sprite* part =
            createSprite(this, "D_Character" + std::to_string(i + 1) + ".png", kPandaParking);
        part->setPosition(kPandaParts[i]);
    }
    eng::Sprite* eyelids = createSprite(this, "D_Eb.png", kEyelids);
    // Drawn once, so the blink keeps one rhythm for the whole scene: eyelids shown for 0.3 s, then
    // hidden for 3 to 6 s. With r = 0.5 they are hidden for 4.5 s.
    const float r = eng::randomReal(0, 1);
    eyelids->runAction(eng::repeatForever(
        eng::sequence(eng::fadeIn(0), eng::delay(0.3), eng::fadeOut(0), eng::delay(3 + 3 * r))));
}

void Dental::createAll() {
    mouth = createSprite(this, "D_Mouth.png", kMouthAt);
    water = createSprite(this, "D_water.png", kWaterAt);
    water->setName("water");

    for (size_t i = 0; i < mainGerms.size(); ++i) {
        mainGerms[i] = createSprite(this, "D_Germ_0" + std::to_string(i + 1) + ".png", kGermStart);
        mainGerms[i]->setScale(kFirstGermScale);
        mainGerms[i]->setName("germ" + std::to_string(i));
    }
    // The loop above stacks the germs on one point; this one spreads them out and shrinks them,
    // leaving germ 0 where it is at its larger scale.
    for (size_t i = 1; i < mainGerms.size(); ++i) {
        mainGerms[i]->setPosition(kGermMoves[i - 1]);
        mainGerms[i]->setScale(kOtherGermScale);
    }

    dirtyTeeth = createSprite(this, "D_Teeth1.png", kTeethAt);
    cleanTeeth = createSprite(this, "D_Teeth2.png", kTeethAt);
    // Starts invisible in the same place as the dirty teeth; TeethBrushMoved fades one in as it
    // fades the other out.
    cleanTeeth->setOpacity(0);
    dirtyTeeth->setName("dirtyTeeth");
    cleanTeeth->setName("cleanTeeth");

    progressBack = createSprite(this, "BV_ProgressBack.png", kBarStart, kBarZ);
    progressBar = eng::ProgressBar::create(eng::Sprite::create("BV_ProgressFront.png"));
    // With this midpoint and change rate the bar grows from left to right at full height.
    progressBar->setMidpoint({0, 1});
    progressBar->setBarChangeRate({1, 0});
    progressBar->setPosition(CentreOf(progressBack));
    // As a child of the frame the bar travels with it, so only the frame has to be moved.
    progressBack->addChild(progressBar);
    progressBack->setName("barFrame");
    progressBar->setName("bar");
    progressHome = kProgressHome;

    for (size_t i = 0; i < brushDirts.size(); ++i) {
        brushDirts[i] = createSprite(
            this, "DS_BrushDirt" + std::to_string(kBrushDirtPictures[i]) + ".png", kBrushDirtAt[i]);
        brushDirts[i]->setName("brushDirt" + std::to_string(i));
    }

    crack = createSprite(this, "DS_creck.png", kCrackAt);
    crack->setName("crack");

    for (size_t i = 0; i < greenDirts.size(); ++i) {
        greenDirts[i] =
            createSprite(this, "DS_GreenDirt" + std::to_string(i + 1) + ".png", kGreenDirtAt[i]);
        // Exactly 255 is the mark of a bit still in place. PluckerMoved, PluckDone and
        // ShowArrowHint all compare with it, so a different starting opacity would make the bits
        // count as plucked.
        greenDirts[i]->setOpacity(255);
        greenDirts[i]->setName("greenDirt" + std::to_string(i));
    }
}

// Each tool gets two sprites: the panel sprite is what a touch can hit, while the drag image stays
// parked until a move brings it to the finger. The rules test the drag image, not the panel
// sprite.
void Dental::createPanel() {
    for (size_t i = 0; i < panelSprites.size(); ++i) {
        const ToolRow& row = kTools[i];
        toolHomes[i] = row.home;
        panelSprites[i] =
            createSprite(this, row.image, {row.home.x - kWaitOffset, row.home.y}, kPanelZ);
        dragImages[i] = createSprite(this, row.image, kDragParking, kDraggedZ);
        panelSprites[i]->setName("tool" + std::to_string(i));
        dragImages[i]->setName("dragImage" + std::to_string(i));
    }
    // The plucker is placed by its top-right corner, so the picture hangs down and to the left of
    // the point it is given. The offset in PluckerMoved counts on this.
    dragImages[kPlucker]->setAnchorPoint({1, 1});

    spongeBubbles = eng::ParticleSystem::create("spongeBubbles_SD.plist");
    // Attached to the brush image, so the bubbles follow it, and drawn behind it. They stay
    // stopped until PickTool restarts them.
    dragImages[kBrush]->addChild(spongeBubbles, -1);
    spongeBubbles->setScale(kSpongeScale);
    spongeBubbles->setPosition(kSpongeAt);
    spongeBubbles->stopSystem();

    sprayParticle = eng::ParticleSystem::create("spray1.plist");
    dragImages[kSpray]->addChild(sprayParticle, 10);
    sprayParticle->setScaleX(-1);
    sprayParticle->setPosition(kSprayAt);
    sprayParticle->stopSystem();
}

// ---------------------------------------------------------------------------------------------
// Hints and the bar

void Dental::ShowHint() {
    // A tool that has been used up keeps the opacity 0 it got in onTouchMoved, so the lowest
    // number still at 255 is the one whose turn it is.
    for (int i = 0; i < kToolCount; ++i) {
        const eng::Sprite* tool = panelSprites[idx(i)];
        if (tool->opacity() == 255 && tool->scaleX() > 0) {
            tapHint->ShowTapHintHand(handPoint(i), 0, 0);
            return;
        }
    }
}

// The one-second wait outlasts the 0.2 s in which toolTouchEnd brings a tool back, so the returned
// tool is visible again when ShowHint looks for it.
void Dental::ShowHintLater() {
    scheduleOnce(
        kShowHintKey, [this](float) { ShowHint(); }, 1.0f);
}

void Dental::ShowArrowHint(int tool) {
    switch (kTools[tool].arrows) {
        case Arrows::Single:
            tapHint->ShowArrowHint(kSingleArrow, 0, 0, 0);
            break;
        case Arrows::BrushDirts:
            for (size_t i = 0; i < brushDirts.size(); ++i)
                if (brushDirts[i]->opacity() > 0)
                    arrowHints.Show(kBrushDirtArrows + i,
                                    brushDirts[i]->position() + kItemArrowOffset);
            break;
        // Unlike the brush spots, a bit that is above 0 but below 255 gets no arrow: it has been
        // plucked and may still be fading out.
        case Arrows::GreenDirts:
            for (size_t i = 0; i < greenDirts.size(); ++i)
                if (greenDirts[i]->opacity() == 255)
                    arrowHints.Show(kGreenDirtArrows + i,
                                    greenDirts[i]->position() + kItemArrowOffset);
            break;
    }
}

// The bar is only a timer and does not measure the player's work: it waits 1 s, fills in 2 s and
// is full at 3 s, before either stage that uses it ends. Stopping the frame's actions first keeps
// an unfinished lift from pulling against the new entry.
void Dental::PorgressIncrement() {
    progressBack->stopAllActions();
    ToolEntry(progressBack, progressHome, 0);
    progressBar->stopAllActions();
    progressBar->setPercentage(0);
    progressBar->runAction(eng::sequence(eng::delay(1.0), eng::progressTo(2.0, 100)));
}

void Dental::SlideIn(int tool) {
    ToolEntry(panelSprites[idx(tool)], toolHomes[idx(tool)], 0);
}

// ---------------------------------------------------------------------------------------------
// Touches

bool Dental::onTouchBegan(const eng::Touch& touch) {
    if (GermPopupOpen()) GermTouchBegan();
    // While the teeth popup is up it takes the whole touch, so a panel tool lying under it cannot
    // be picked.
    if (childByTag(kTeethPopupTag)) {
        TeethTouchBegan(touch);
        return true;
    }
    PickTool(touch);
    return true;
}

// Only selects the tool; its image stays parked until the first move. A tool must be hit, at full
// opacity and not scaled to zero, which rules out those already used.
void Dental::PickTool(const eng::Touch& touch) {
    int picked = -1;
    // Every hit counts, so the last one in tool order wins.
    for (int i = 0; i < kToolCount; ++i) {
        const eng::Sprite* tool = panelSprites[idx(i)];
        if (tool->boundingBox().contains(touchPoint) && tool->scaleX() > 0 &&
            tool->opacity() == 255)
            picked = i;
    }
    if (picked < 0) return;

    TapButtonSound();
    selectedTool = picked;
    hand.take(touch);
    tapHint->stopAllActions();
    unschedule(kShowHintKey);
    tapHint->HideHint();
    ShowArrowHint(picked);
    if (picked == kSpray) sprayParticle->resetSystem();
    if (picked == kBrush) spongeBubbles->resetSystem();
}

void Dental::onTouchMoved(const eng::Touch&) {
    // A move that reaches the scene during a lock still waits it out.
    if (isGuarded()) return;
    // Nonzero while a piece of the teeth popup is held; the move then belongs to that piece and
    // never reaches the tool rules.
    if (heldPiece != 0) {
        TeethTouchMoved();
        return;
    }
    if (selectedTool == -1) return;

    const int tool = selectedTool;
    eng::Sprite* image = dragImages[idx(tool)];
    // Hides the panel copy so that the tool is not seen twice. It also takes the tool out of reach
    // of PickTool and ShowHint until toolTouchEnd fades it back in.
    panelSprites[idx(tool)]->setOpacity(0);
    image->setPosition(touchPoint + kTools[tool].hold);
    image->setLocalZOrder(kDraggedZ);

    switch (tool) {
        case kBreath:
        case kBreathAgain:
            BreathingMoved(tool);
            break;
        case kWater:
        case kWaterAgain:
            DrinkingMoved(tool);
            break;
        case kBrush:
            TeethBrushMoved();
            break;
        case kDirtBrush:
            DirtBrushMoved();
            break;
        case kPlucker:
            PluckerMoved();
            break;
        case kSpray:
            SprayMoved();
            break;
        default:
            break;
    }
}

void Dental::onTouchEnded(const eng::Touch&) {
    toolTouchEnd();
}

// Puts an unfinished tool back on the panel. Besides a lifted finger, PluckDone calls it between
// two plucked bits. A rule that has finished clears selectedTool, so the later release stops at
// the check below and does not bring the tool back.
void Dental::toolTouchEnd() {
    sprayParticle->stopSystem();
    if (heldPiece != 0) {
        TeethTouchEnded();
        return;
    }
    if (selectedTool == -1) return;

    const size_t tool = idx(selectedTool);
    eng::Audio::get().stopEffect(loopEffectId);
    arrowHints.HideAllArrowHint();
    eng::Sprite* panel = panelSprites[tool];
    eng::Sprite* image = dragImages[tool];
    panel->stopAllActions();
    // A tool caught while still sliding in would stop short of its place for good.
    panel->setPosition(toolHomes[tool]);
    image->stopAllActions();
    image->setLocalZOrder(kPanelZ);
    // The image needs 0.2 s to fly home and the panel sprite reappears after the same 0.2 s, so
    // the two swap places unnoticed. Change both times together.
    image->runAction(eng::sequence(eng::moveTo(0.2, toolHomes[tool]), eng::place(kDragParking)));
    panel->runAction(eng::sequence(eng::delay(0.2), eng::fadeIn(0)));
    ShowHintLater();
    selectedTool = -1;
    hand.letGo();
}

// ---------------------------------------------------------------------------------------------
// The rules of the tools

void Dental::BreathingMoved(int tool) {
    eng::Sprite* image = dragImages[idx(tool)];
    // The image must cover one single point, and the tag lets the stage start only once; without
    // it each further move would restart the sound and the sequence.
    if (!image->boundingBox().contains(kCheckPoint) || image->tag() == kHitTag) return;

    tapHint->HideHint();
    image->setTag(kHitTag);
    Touch_Method(10);
    loopEffectId = eng::Audio::get().playEffect("Me_Breathing.mp3", true);
    hand.keepLoop(loopEffectId);
    image->stopAllActions();
    image->setPosition(kBreathingStand);
    const eng::Vec2 away{toolHomes[idx(tool)].x - kWaitOffset, toolHomes[idx(tool)].y};
    // Counted from the start: the sound stops and the praise comes at 4 s, the popup opens at 7 s
    // and its play begins at 8 s.
    image->runAction(eng::sequence(
        eng::delay(4.0), eng::call([this, image, away] {
            eng::Audio::get().stopEffect(loopEffectId);
            AddParticle(this, kPraiseAt, false, true, 20, true);
            AppriciationSound(this);
            ToolExit(image, away, 0);
            progressBack->runAction(eng::moveBy(1.0, kBarLift));
        }),
        eng::delay(3.0), eng::call([this, tool] {
            eng::Layer* popup = (tool == kBreath ? germLayer : teethLayer).get();
            // If the layer is gone no popup opens, but the tool is still released below.
            if (popup) {
                PopupOpen(popup, {0, 0}, 0);
                // onTouchBegan finds the teeth popup by this tag, so touches go to it only from
                // the moment it opens.
                popup->setTag(tool == kBreath ? kGermPopupTag : kTeethPopupTag);
                eng::Sprite* picture = (tool == kBreath ? germPicture : teethPicture).get();
                if (picture)
                    picture->runAction(eng::sequence(eng::delay(1.0), eng::call([this, tool] {
                                                         if (tool == kBreath)
                                                             StartGermPopup();
                                                         else
                                                             StartTeethPopup();
                                                     })));
            }
            selectedTool = -1;
            hand.letGo();
        })));
    PorgressIncrement();
}

void Dental::DrinkingMoved(int tool) {
    eng::Sprite* image = dragImages[idx(tool)];
    if (!image->boundingBox().intersects(mouth->boundingBox()) || image->tag() == kHitTag) return;

    tapHint->HideHint();
    image->setTag(kHitTag);
    Touch_Method(10);
    image->setPosition(kDrinkingStand);
    // The clamp matters because of the cast: an opacity of 100 less 120 would be -20, which wraps
    // to 236 and would make the water nearly solid again.
    water->runAction(eng::fadeTo(3.0, static_cast<uint8_t>(std::max(0, water->opacity() - kSip))));
    loopEffectId = eng::Audio::get().playEffect("baby_suck_milk.mp3", true);
    hand.keepLoop(loopEffectId);

    // The glass leaves on the side opposite to the one where it waited.
    const eng::Vec2 away{toolHomes[idx(tool)].x + kWaitOffset, toolHomes[idx(tool)].y};
    const int next = tool == kWater ? kBrush : kDirtBrush;
    // The drop shows at three places inside the glass picture, 1 s each, and its action also times
    // the stage: praise at 0.7 + 1 + 0.3 + 1 + 0.3 + 1 = 4.3 s, next tool at 7.3 s. It must remove
    // itself last, since its sequence would end with it.
    eng::Sprite* drop = createSprite(image, "DS_PanelTool2Water.png", {75, 461});
    drop->setOpacity(0);
    drop->runAction(eng::sequence(eng::delay(0.7), eng::fadeIn(0), eng::delay(1.0), eng::fadeOut(0),
                                  eng::place({87, 253}), eng::delay(0.3), eng::fadeIn(0),
                                  eng::delay(1.0), eng::fadeOut(0), eng::rotateTo(0, -40),
                                  eng::place({167, 153}), eng::delay(0.3), eng::fadeIn(0),
                                  eng::delay(1.0), eng::fadeOut(0), eng::call([this, image, away] {
                                      eng::Audio::get().stopEffect(loopEffectId);
                                      AddParticle(this, kPraiseAt, false, true, 20, true);
                                      AppriciationSound(this);
                                      ToolExit(image, away, 0);
                                      progressBack->runAction(eng::moveBy(1.0, kBarLift));
                                  }),
                                  eng::delay(3.0), eng::call([this, next] {
                                      SlideIn(next);
                                      ShowHintLater();
                                      selectedTool = -1;
                                      hand.letGo();
                                  }),
                                  eng::removeSelf()));
    PorgressIncrement();
}

// Called on many moves a second, so a plain delay run on the mouth serves as a timer: while it
// lasts no new sound starts. SprayMoved uses the mouth the same way, so any other action on it
// would hold these sounds back.
void Dental::BrushSound() {
    if (mouth->hasRunningAction()) return;
    mouth->runAction(eng::delay(kBrushSoundGap));
    loopEffectId = PlaySound("Honey Apply.mp3");
}

void Dental::TeethBrushMoved() {
    eng::Sprite* image = dragImages[kBrush];
    // The zero check also protects the subtraction below, which would wrap from 0 to 255 and bring
    // the dirt back.
    if (!image->boundingBox().intersects(dirtyTeeth->boundingBox()) || dirtyTeeth->opacity() == 0)
        return;

    BrushSound();
    tapHint->HideHint();
    dirtyTeeth->setOpacity(static_cast<uint8_t>(dirtyTeeth->opacity() - 1));
    cleanTeeth->setOpacity(static_cast<uint8_t>(std::min(255, cleanTeeth->opacity() + 1)));
    // One step per move that touches the teeth: from 255 it takes 245 such moves to reach 10, and
    // the faint rest is then removed at once.
    if (dirtyTeeth->opacity() > kRubbedAt) return;

    AddParticle(this, kCleanAt, false, true, kParticleZ, true);
    AppriciationSound(this);
    dirtyTeeth->setOpacity(0);
    // Cleared before the brush leaves, so lifting the finger during the exit does not send it back
    // to the panel.
    selectedTool = -1;
    hand.letGo();
    ToolExit(image, {toolHomes[kBrush].x - kWaitOffset, toolHomes[kBrush].y}, 0);
    Touch_Method(5);
    // The teeth are invisible by now; they merely carry the 3 s wait before the second breathing
    // tool arrives.
    dirtyTeeth->runAction(eng::sequence(eng::delay(3.0), eng::call([this] {
                                            SlideIn(kBreathAgain);
                                            ShowHintLater();
                                        })));
}

void Dental::DirtBrushMoved() {
    eng::Sprite* image = dragImages[kDirtBrush];
    // Each spot the brush overlaps loses one step in the same move, so a well-placed brush wears
    // down several together.
    for (size_t i = 0; i < brushDirts.size(); ++i) {
        eng::Sprite* spot = brushDirts[i];
        if (!spot->boundingBox().intersects(image->boundingBox()) || spot->opacity() == 0) continue;
        BrushSound();
        arrowHints[kBrushDirtArrows + i]->HideHint();
        spot->setOpacity(static_cast<uint8_t>(spot->opacity() - 1));
    }

    // Recounted on each move instead of kept as a running total: a spot already at 0 passes the
    // test again, so none is missed or counted twice. The stage ends when all nine are at 0.
    int clean = 0;
    for (eng::Sprite* spot : brushDirts) {
        if (spot->opacity() > kRubbedAt) continue;
        spot->setOpacity(0);
        ++clean;
    }
    if (clean < kBrushDirtCount) return;

    selectedTool = -1;
    hand.letGo();
    AddParticle(this, kCleanAt, false, true, kParticleZ, true);
    AppriciationSound(this);
    eng::Sprite* panel = panelSprites[kDirtBrush];
    panel->stopAllActions();
    panel->setPosition(kFinishedAt);
    ToolExit(image, {toolHomes[kDirtBrush].x - kWaitOffset, toolHomes[kDirtBrush].y}, 0);
    Touch_Method(5);
    dirtyTeeth->runAction(eng::sequence(eng::delay(3.0), eng::call([this] {
                                            SlideIn(kPlucker);
                                            ShowHintLater();
                                        })));
}

void Dental::PluckerMoved() {
    eng::Sprite* image = dragImages[kPlucker];
    for (size_t i = 0; i < greenDirts.size(); ++i) {
        eng::Sprite* bit = greenDirts[i];
        if (!bit->boundingBox().intersects(image->boundingBox()) || bit->opacity() != 255) continue;

        PlaySound("plucker hair pick.mp3");
        bit->setOpacity(kPlucked);
        Touch_Method(2);
        // Puts the plucker's top-right corner 120 right of and 100 above the bit: for the bit at
        // (521, 629) that is (641, 729).
        image->setPosition(bit->position() + eng::Vec2{120, 100});
        // Six shakes of 0.2 s take 1.2 s. The bit starts to fall after 0.5 s and is gone at 1.5 s,
        // when PluckDone runs.
        image->runAction(eng::repeat(
            eng::sequence(eng::rotateTo(0.05, -15), eng::rotateTo(0.05, 15), eng::rotateTo(0.1, 0)),
            6));
        bit->runAction(eng::sequence(eng::delay(0.5),
                                     eng::spawn(eng::moveBy(1.0, {0, -500}), eng::fadeOut(1.0)),
                                     eng::call([this] { PluckDone(); })));
        arrowHints[kGreenDirtArrows + i]->HideHint();
        // One bit per pick-up: when the plucker covers two bits, the second waits for the next
        // pick-up, so the last two bits cannot finish the stage twice.
        return;
    }
}

// Runs once for each plucked bit, after its fall. While a bit is still at 255 the plucker goes
// back to the panel and must be picked up again; after the last one the praise follows at 1 s and
// the spray at 4 s.
void Dental::PluckDone() {
    const bool allPlucked =
        std::all_of(greenDirts.begin(), greenDirts.end(),
                    [](const eng::Sprite* bit) { return bit->opacity() != 255; });
    if (!allPlucked) {
        toolTouchEnd();
        return;
    }
    Touch_Method(7);
    dirtyTeeth->runAction(eng::sequence(
        eng::delay(1.0), eng::call([this] {
            AddParticle(this, kCleanAt, false, true, kParticleZ, true);
            AppriciationSound(this);
            eng::Sprite* panel = panelSprites[kPlucker];
            panel->stopAllActions();
            panel->setPosition(kFinishedAt);
            eng::Sprite* image = dragImages[kPlucker];
            image->stopAllActions();
            ToolExit(image, {toolHomes[kPlucker].x - kWaitOffset, toolHomes[kPlucker].y}, 0);
        }),
        eng::delay(3.0), eng::call([this] {
            SlideIn(kSpray);
            ShowHintLater();
            // The plucker stays selected through the whole closing sequence and is released only
            // once the spray is on its way in.
            selectedTool = -1;
            hand.letGo();
        })));
}

void Dental::SprayMoved() {
    eng::Sprite* image = dragImages[kSpray];
    if (!image->boundingBox().intersects(mouth->boundingBox())) {
        // Off the mouth the 5 s start again from zero.
        image->stopAllActions();
        return;
    }
    tapHint->HideHint();
    if (!mouth->hasRunningAction()) {
        mouth->runAction(eng::delay(kSpraySoundGap));
        loopEffectId = PlaySound("Me_Velo_spray.mp3");
    }
    // An action on the image means the 5 s are already running, so further moves must not start
    // them again. They run on while the finger rests, and toolTouchEnd stops them, so letting go
    // after 4 s loses those 4 s.
    if (image->hasRunningAction()) return;
    image->runAction(eng::sequence(eng::delay(kSprayTime), eng::call([this, image] {
                                       image->stopAllActions();
                                       ToolExit(image, kFinishedAt, 0);
                                       // This is the last tool: no other slides in, and the
                                       // settings panel, if there is one, opens instead.
                                       if (settingPanel) settingPanel->OpenSettingPanel();
                                       AppriciationSound(this);
                                       // Removes the remainder the two drinks have left.
                                       water->setOpacity(0);
                                       AddParticle(this, mouth->position(), false, true, kParticleZ,
                                                   false);
                                       selectedTool = -1;
                                       hand.letGo();
                                   })));
}
