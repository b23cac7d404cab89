/*
 * Runs the bath room as a chain of stages. Throwing the dress into the dustbin opens the germ
 * popup, whose close calls ToolsEntry(0); that opens the bath close-up, whose close calls
 * ToolsEntry(1), which slides in the dryer for the last job. A touch picks up a copy of a tool,
 * held in dragSprite with the tool number as its tag, and the moves test that copy against its
 * target. The first germ's opacity doubles as the drying counter, so it must stay at 255 until the
 * dryer is used.
 */
#include "activities/bath/BathView.h"

#include <algorithm>

#include "activities/bath/BathViewPopup.h"
#include "activities/bath/BathViewZoom.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/progress_bar.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"
#include "kit/ToolPickup.h"

namespace {

// The rows must keep the order of kDress and kDryer, because toolSprites is filled from them and
// indexed by those numbers.
struct ToolRow {
    const char* name;
    const char* image;
    eng::Vec2 start;
    eng::Vec2 arrowHint;
};

// Index is the tool number.
constexpr ToolRow kTools[] = {
    {"dress", "BV_drity-dress.png", {380, 443}, {656, 420}},
    {"dryer", "TR_dryer.png", {1357, 278}, {383, 491}},
};

struct PandaPart {
    const char* image;
    eng::Vec2 position;
};

// Drawn in this order inside the panda layer: the body covers the eye whites.
constexpr PandaPart kPandaParts[] = {
    {"BV_NChar_EyeWhitePart.png", {396, 726}},
    {"BV_NChar_Body.png", {376, 607}},
    {"BV_NChar_EyeBall.png", {387, 722}},
    {"BV_NChar_EyeB.png", {379, 842}},
};
// Kept out of kPandaParts because its sprite pointer is needed afterwards for the blinking.
constexpr PandaPart kEyelids = {"BV_NChar_EB.png", {387, 723}};
constexpr float kPandaLayerY = -77;
constexpr float kPandaLayerScale = 0.8f;

constexpr eng::Vec2 kGermPositions[] = {{331, 402}, {382, 440}, {443, 410}};
constexpr eng::Vec2 kGermParking{1730, 78};
constexpr float kGermScale = 0.3f;

constexpr eng::Vec2 kDustbinStart{1357, 203};
constexpr eng::Vec2 kDustbinPlace{657, 203};
constexpr eng::Vec2 kProgressPlace{380, 1061};

// Tools slide in from off-screen by this much.
constexpr float kSlideIn = -700;
constexpr float kSlideOut = 800;

// The drying counter runs down from 255; at this value or below the panda is dry.
constexpr int kDryAt = 9;

eng::ActionPtr BlinkForever() {
    return eng::repeatForever(
        eng::sequence(eng::hide(), eng::delay(2.0), eng::show(), eng::delay(0.1)));
}

// A germ waits 0.5 * i before its one-second bob and 0.5 * (2 - i) after it, so a round lasts 2
// seconds for each: 0 + 1 + 1 for germ 0, 1 + 1 + 0 for germ 2. Equal rounds keep the stagger from
// drifting; an i above 2 would make the last delay negative.
eng::ActionPtr BobForever(int i, float height) {
    return eng::repeatForever(eng::sequence(eng::delay(0.5 * i), eng::moveBy(0.5, {0, height}),
                                            eng::moveBy(0.5, {0, -height}),
                                            eng::delay(0.5 * (2 - i))));
}

}  // namespace

eng::Scene* BathView::createScene() {
    return createSceneFor<BathView>();
}

bool BathView::init() {
    // Screen name, offset, settings panel and listeners come from the frame.
    if (!GuardFrameLayer::init()) return false;
    // The layout comes first: the calls below read eyelids, germSprites, dustbin and toolSprites,
    // which are null or empty until it has run.
    BuildLayout();
    StartIdleActions();
    ToolEntry(dustbin, kDustbinPlace, 0);

    tapHint = HintAnimation::create();
    tapHint->setName("tapHint");
    addChild(tapHint, 80);
    arrowHints.create(this, 20);
    tapHint->ShowTapHintHand(toolSprites[kDress]->position(), 0, 0.5f);
    return true;
}

void BathView::BuildLayout() {
    background = createSprite(this, "BV_BG.png", {384, 650});
    guard = background;
    for (const ToolRow& row : kTools) {
        toolSprites.push_back(createSprite(this, row.image, row.start, 15));
        toolSprites.back()->setName(row.name);
    }

    // The panda's parts hang on a layer of their own, so their positions are in that layer's
    // shifted and scaled space, while the dirt, the germs and kBodyRect use the room's.
    eng::Layer* panda = eng::Layer::create();
    panda->setPositionY(kPandaLayerY);
    panda->setScale(kPandaLayerScale);
    addChild(panda);
    for (const PandaPart& part : kPandaParts)
        createSprite(panda, part.image, part.position);
    eyelids = createSprite(panda, kEyelids.image, kEyelids.position);

    dirtSprite = createSprite(this, "BV_dirt.png", {353, 674});
    dirtSprite->setName("dirt");
    for (size_t i = 0; i < germSprites.size(); ++i) {
        germSprites[i] =
            createSprite(this, "BV_Popup_Item" + std::to_string(i + 1) + ".png", kGermParking, 1);
        germSprites[i]->setScale(kGermScale);
        germSprites[i]->setPosition(kGermPositions[i]);
        germSprites[i]->setName("germ" + std::to_string(i));
    }

    progressBack = createSprite(this, "BV_ProgressBack.png", kProgressPlace);
    progressBack->setVisible(false);
    progressBack->setName("barFrame");
    progressBar = eng::ProgressBar::create(eng::Sprite::create("BV_ProgressFront.png"));
    // The bar is a child of its frame, so showing or hiding progressBack does the same to the bar,
    // and this position is relative to the frame.
    progressBar->setPosition(CentreOf(progressBack));
    progressBar->setMidpoint({0, 0});
    progressBar->setBarChangeRate({1, 0});
    progressBar->setPercentage(0);
    progressBar->setName("bar");
    progressBack->addChild(progressBar);

    dustbin = createSprite(this, "BV_dustbin.png", kDustbinStart);
}

void BathView::StartIdleActions() {
    eyelids->runAction(BlinkForever());
    for (int i = 0; i < 3; ++i)
        germSprites[static_cast<size_t>(i)]->runAction(BobForever(i, 10));
}

int BathView::dryingCounter() const {
    return germSprites[0]->opacity();
}

void BathView::ShowHint(int tool) {
    if (tool < 0 || tool >= static_cast<int>(std::size(kTools))) return;
    arrowHints.Show(0, kTools[tool].arrowHint);
}

bool BathView::onTouchBegan(const eng::Touch& touch) {
    const int hit = HitTool(toolSprites, this, touchPoint);
    if (hit < 0) return true;

    eng::Sprite* copy =
        PickUpTool(this, tapHint, hand, touch, toolSprites[static_cast<size_t>(hit)], hit,
                   touchPoint, dragSprite);
    ShowHint(hit);

    if (hit == kDryer) {
        eng::ParticleSystem* air = eng::ParticleSystem::create("DryerParticle.plist");
        // The air is a child of the copy, near its upper left corner, so it follows the drag and
        // goes when the copy does. The sound loops until FinishDrying or onTouchEnded stops all
        // effects.
        air->setPosition(25, copy->contentSize().height - 13);
        copy->addChild(air);
        air->setScaleX(-1);
        dryerParticle = air;
        progressBack->setVisible(true);
        eng::Audio::get().playEffect("blower.mp3", true, 1, 0, 1);
    }
    return true;
}

void BathView::onTouchMoved(const eng::Touch&) {
    eng::Sprite* copy = dragSprite.get();
    // The hand may already be empty in the middle of a drag, because ThrowDress and FinishDrying
    // let go before the finger lifts.
    if (!hand.holding() || !copy) return;
    copy->setPosition(touchPoint);
    if (copy->tag() == kDress) {
        if (copy->boundingBox().contains(kDustbinMouth)) ThrowDress();
    } else if (copy->tag() == kDryer) {
        const eng::Rect box = copy->boundingBox();
        // The nozzle is taken 15 units left of the copy's box and 15 below its top. The counter
        // test keeps DryStep away once FinishDrying has set 0, where one more step would wrap
        // round to 255.
        const eng::Vec2 nozzle{box.minX() - 15, box.maxY() - 15};
        if (kBodyRect.contains(nozzle) && dryingCounter() != 0) DryStep();
    }
}

void BathView::ThrowDress() {
    eng::Sprite* copy = dragSprite.get();
    AddParticle(this, kDustbinMouth, false, true, 1000, true);
    AppriciationSound(this);
    copy->runAction(eng::sequence(eng::spawn(eng::rotateBy(0.8, 360), eng::scaleTo(0.8, 0.2f),
                                             eng::jumpTo(0.8, kDustbinMouth, 100, 1)),
                                  eng::removeSelf()));
    arrowHints.HideAllArrowHint();
    eng::log("Done");
    hand.letGo();
    Touch_Method(6);

    // The dustbin leaves 2 seconds after the throw and the popup opens 3.5 seconds later, at 5.5.
    // Scale 0 keeps the new popup out of sight until PopupOpen takes over.
    runAction(eng::sequence(eng::delay(2.0), eng::call([this] {
                                ToolExit(dustbin, AwayToTheRight(dustbin, kSlideOut), 0);
                            }),
                            eng::delay(3.5), eng::call([this] {
                                BathViewPopup* popup = eng::create<BathViewPopup>();
                                if (!popup) return;
                                addChild(popup, 1000);
                                popup->setScale(0);
                                PopupOpen(popup, {0, 0}, 0);
                            })));
}

// One call per move event over the body takes 1 off the counter and adds kBarStep to the bar. From
// 255 down to kDryAt is 246 steps, and 246 * 0.415 is about 102, so the bar is full from step 241
// on and min holds it at 100.
void BathView::DryStep() {
    eng::Sprite* counter = germSprites[0];
    counter->setOpacity(static_cast<uint8_t>(counter->opacity() - 1));
    progressBar->setPercentage(std::min(100.f, progressBar->percentage() + kBarStep));
    if (counter->opacity() <= kDryAt) FinishDrying();
}

void BathView::FinishDrying() {
    progressBack->setVisible(false);
    eng::Audio::get().stopAllEffects();
    AddParticle(this, {385, 584}, false, true, 1000, true);
    AppriciationSound(this);
    // Zero, not the 9 at which the counter stopped, is what onTouchMoved reads as finished.
    germSprites[0]->setOpacity(0);
    arrowHints.HideAllArrowHint();
    eng::log("Done");
    hand.letGo();
    Touch_Method(3);
    eng::Sprite* copy = dragSprite.get();
    ToolExit(copy, AwayToTheRight(copy, kSlideOut), 0);
    copy->runAction(eng::sequence(eng::delay(1.0), eng::removeSelf()));
    runAction(eng::sequence(eng::delay(2.5), eng::call([this] {
                                settingPanel->OpenSettingPanel();
                                AddParticle(this, {384, 650}, false, true, 100, false);
                            })));
}

void BathView::onTouchEnded(const eng::Touch&) {
    if (!hand.holding()) return;
    eng::Audio::get().stopAllEffects();
    eng::Sprite* copy = dragSprite.get();
    eng::Sprite* held = toolSprites[static_cast<size_t>(copy ? copy->tag() : kDress)];
    ReturnTool(arrowHints, tapHint, hand, held, held->position(), dragSprite);
}

void BathView::ToolsEntry(int stage) {
    if (stage == 0) {
        for (eng::Sprite* g : germSprites)
            g->setVisible(false);
        AppriciationSound(this);
        AddParticle(this, {378, 413}, false, true, 100, true);
        settingPanel->DisabledPanel();
        // After 2.5 seconds the close-up opens; the panel is enabled again even when the close-up
        // could not be created.
        background->runAction(eng::sequence(eng::delay(2.5), eng::call([this] {
                                                BathViewZoom* zoom = eng::create<BathViewZoom>();
                                                if (zoom) {
                                                    addChild(zoom, 1000);
                                                    zoom->setScale(0);
                                                    PopupOpen(zoom, {0, 0}, 0);
                                                }
                                                settingPanel->EnabledPanel();
                                            })));
    } else if (stage == 1) {
        dirtSprite->setVisible(false);
        AddParticle(this, dirtSprite->position(), false, true, 100, true);
        eng::Sprite* dryer = toolSprites[kDryer];
        // Worked out before the slide starts, while the dryer is still at its start: 1357 - 700
        // gives 657, so the hand below goes to 637.
        const eng::Vec2 arrival{dryer->positionX() + kSlideIn, dryer->positionY()};
        ToolEntry(dryer, arrival, 2);
        // The hand points where the dryer arrives, not where it waits off screen.
        background->runAction(
            eng::sequence(eng::delay(2.0), eng::call([this, arrival] {
                              tapHint->ShowTapHintHand({arrival.x - 20, arrival.y}, 0, 0.7f);
                          })));
    }
}
