/*
 * Drives the cooking as a chain of steps in which the end of one step arms the next, with no step
 * counter. Progress lives in sprite tags: the carried bowl's tag turns 1 when it is filled, and a
 * stove button reacts only while its tag is kButtonReady. Dragging a tool over the pan starts
 * pour(), whose last callback brings in the jug or arms the first button. The full progress bar
 * arms the second button, and that one hands over to the hub. A new step has to be hooked into the
 * callback before it, or the chain stops there.
 */
#include "activities/kitchen/RiseMaking.h"

#include "activities/kitchen/Panda_Eating.h"
#include "engine/action.h"
#include "engine/particles.h"
#include "engine/progress_bar.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

// The panel shows panelPicture at `home`, while the finger carries a separate sprite made from
// dragCopy; the jug has a different picture for each.
struct Tool {
    const char* panelPicture;
    const char* dragCopy;
    eng::Vec2 home;
};
// The order must match kBowl and kJug, because createPanel() fills toolHome, panelTools and
// useSprites from this table in turn.
constexpr Tool kTools[] = {
    {"RM_Bowl1.png", "RM_Bowl1.png", {669, 700}},
    {"RM_PanelItem2.png", "RM_UseItem1.png", {658, 502}},
};
constexpr int kBowl = 0, kJug = 1;
// Added to a tool's home x to park it far to the right until ToolEntry() brings it in: the bowl
// waits at 669 + 2000 = 2669.
constexpr float kToolsParkedX = 2000;

constexpr eng::Vec2 kBackgroundAt{384, 661};
constexpr eng::Vec2 kStoveAt{382, 487};
constexpr eng::Vec2 kButtonAt[] = {{531, 499}, {571, 499}};
constexpr eng::Vec2 kPanAt{388, 581};
constexpr eng::Vec2 kCookedAt{393, 667};
constexpr eng::Vec2 kContainerParked{1638, 532};
constexpr eng::Vec2 kContainerAt{638, 532};
constexpr eng::Vec2 kPourParticleAt{466, 780};
constexpr eng::Vec2 kBubbleAt{386, 688};
constexpr eng::Vec2 kProgressHome{403, 900};
constexpr int kParticleZ = 6;
constexpr int kProgressZ = 11;

constexpr eng::Vec2 kArrowToPan{392, 685};
constexpr eng::Vec2 kArrowToContainer{642.77f, 590.02f};
constexpr eng::Rect kOverContainer{639, 572, 50, 50};
constexpr eng::Rect kOverPan{393, 662, 50, 50};
constexpr eng::Vec2 kAwayAfterPour{2000, 791};

// Stove button tags: 0 not yet, 1 can be pressed, 2 pressed.
constexpr int kButtonReady = 1, kButtonPressed = 2;

}  // namespace

eng::Scene* RiseMaking::createScene() {
    return createSceneFor<RiseMaking>();
}

RiseMaking* RiseMaking::create() {
    return eng::create<RiseMaking>();
}

bool RiseMaking::init() {
    if (!initCooking("RM_Bg.png", kBackgroundAt)) return false;
    // Has to come before the entries below, which use the riceContainer, panelTools and toolHome
    // it fills.
    createPanel();
    ToolEntry(riceContainer, kContainerAt, 0);
    background->runAction(eng::sequence(eng::delay(1.0), eng::call([this] {
                                            ToolEntry(panelTools[kBowl], toolHome[kBowl], 0);
                                            tapHint->ShowTapHintHand(toolHome[kBowl], 0, 1.0);
                                        })));
    registerTouchAfter(2.0f);
    return true;
}

void RiseMaking::createPanel() {
    createSprite(this, "RM_stove.png", kStoveAt);
    for (size_t k = 0; k < stoveButtons.size(); ++k) {
        stoveButtons[k] =
            createSprite(this, k == 0 ? "RM_Button1.png" : "RM_Button2.png", kButtonAt[k]);
        // Tag 0 keeps both buttons dead; stoveReady() arms the first, and the end of the bar's
        // sequence arms the second.
        stoveButtons[k]->setTag(0);
        stoveButtons[k]->setName("stoveButton" + std::to_string(k));
    }
    pan = createSprite(this, "RM_bowl.png", kPanAt);
    cookedRice = createSprite(this, "RM_FINAL-RISE.png", kCookedAt);
    // In place from the start but invisible, until the full progress bar sets the opacity to 255.
    cookedRice->setOpacity(0);
    cookedRice->setScale(0.7f);
    cookedRice->setName("cookedRice");

    for (const Tool& tool : kTools) {
        toolHome.push_back(tool.home);
        panelTools.push_back(createSprite(this, tool.panelPicture,
                                          {tool.home.x + kToolsParkedX, tool.home.y}, kPanelToolZ));
    }
    for (const Tool& tool : kTools)
        useSprites.push_back(createSprite(this, tool.dragCopy, kUseParking, kUseSpriteZ));
    nameTools();
    useSprites[kBowl]->setPosition(1669.13f, 692.26f);
    // The tag is the filled flag that bowlFilled() reads: 0 empty, 1 filled. It stays 1 after the
    // pour, so later arrow hints keep pointing at the pan.
    useSprites[kBowl]->setTag(0);

    eng::Sprite* bowlCopy = useSprites[kBowl];
    const eng::Size bowl = bowlCopy->contentSize();
    bowlRiceUse = createSprite(bowlCopy, "RM_BowlRise.png", {bowl.width / 2, bowl.height / 2 + 10});
    bowlRiceUse->setOpacity(0);
    createSprite(bowlCopy, "RM_Bowl2.png", {bowl.width / 2, bowl.height / 2});
    eng::Sprite* bowlTool = panelTools[kBowl];
    bowlFrontTool = createSprite(bowlTool, "RM_Bowl2.png", {bowl.width / 2, bowl.height / 2});
    bowlRiceTool =
        createSprite(bowlTool, "RM_BowlRise.png", {bowl.width / 2, bowl.height / 2 + 10});
    bowlRiceTool->setOpacity(0);
    bowlRiceTool->setName("bowlRiceTool");

    riceContainer = createSprite(this, "RM_PanelItem1.png", kContainerParked);

    eng::Sprite* jug = useSprites[kJug];
    const eng::Size jugSize = jug->contentSize();
    jugWater =
        createSprite(jug, "RM_JugWater.png", {jugSize.width / 2 - 10, jugSize.height / 2 - 60}, -1);
    // Anchored at the bottom edge, so that shrinking its height in waterStart() lowers the water
    // level instead of closing in on the middle.
    jugWater->setAnchorPoint({0.5f, 0});

    // Adds a system that is stopped at once, so nothing pours until resetSystem(). The result is
    // null when the file gives no system, which is why each use tests the pointer first.
    auto particle = [this](const char* file, eng::Vec2 at) {
        eng::ParticleSystem* system = eng::ParticleSystem::create(file);
        if (!system) return system;
        system->setPosition(at);
        addChild(system, kParticleZ);
        system->stopSystem();
        return system;
    };
    riceParticle = particle("sugar.plist", kPourParticleAt);
    if (riceParticle) riceParticle->setScale(1, 0.9f);
    waterParticle = particle("waterPour.plist", kPourParticleAt);
    if (waterParticle) waterParticle->setScaleY(0.5f);
    bubbleParticle = particle("FryPanBubble.plist", kBubbleAt);
    if (bubbleParticle) bubbleParticle->setScale(0.12f);

    // Waits 1000 above its place; the first button brings it down and the second sends it off
    // again.
    progressBackSprite = createSprite(this, "BV_ProgressBack.png",
                                      {kProgressHome.x, kProgressHome.y + 1000}, kProgressZ);
    if (eng::Sprite* front = eng::Sprite::create("BV_ProgressFront.png")) {
        progressBar = eng::ProgressBar::create(front);
        if (progressBar) {
            progressBar->setPosition(CentreOf(progressBackSprite));
            // The midpoint on the left edge and a change in x only make the bar fill from left to
            // right.
            progressBar->setMidpoint({0, 0.5f});
            progressBar->setBarChangeRate({1, 0});
            progressBar->setPercentage(0);
            progressBar->setName("bar");
            progressBackSprite->addChild(progressBar);
        }
    }
}

bool RiseMaking::bowlFilled() const {
    return useSprites[kBowl]->tag() == 1;
}

// The jug can only go to the pan; the bowl goes to the container first and to the pan once it is
// filled.
eng::Vec2 RiseMaking::arrowTargetFor(int tool) const {
    return tool != kBowl || bowlFilled() ? kArrowToPan : kArrowToContainer;
}

std::vector<eng::Sprite*> RiseMaking::panelPartsOf(int tool) const {
    if (tool != kBowl) return {};
    // The rice shows on the panel's bowl only once the bowl was filled.
    if (bowlRiceUse->opacity() == 255) return {bowlFrontTool, bowlRiceTool};
    return {bowlFrontTool};
}

void RiseMaking::ShowArrowHint(int) {
    // With no tool in hand selectedTool is -1, so the bowl's state alone decides: the container
    // while it is empty, the pan afterwards. The argument is not read.
    tapHint->ShowArrowHint(selectedTool > kBowl || bowlFilled() ? kArrowToPan : kArrowToContainer,
                           0, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Touches

bool RiseMaking::onTouchBegan(const eng::Touch& touch) {
    // The background's running action serves as a lock: in the second between the press of the
    // last button and the call to the hub, a touch neither picks a tool nor presses a button.
    if (background->hasRunningAction()) return true;
    pickTool(touch);

    eng::Sprite* first = stoveButtons[0];
    eng::Sprite* second = stoveButtons[1];
    if (first->boundingBox().contains(touchPoint) && first->tag() == kButtonReady) {
        tapHint->HideHint();
        TapButtonSound();
        HoldTouchOFF(3);
        // Leaving the ready state at once means that a second tap cannot start the bar again.
        first->setTag(kButtonPressed);
        ScaleInOutEffectOnce(first);
        if (bubbleParticle) bubbleParticle->resetSystem();
        ToolEntry(progressBackSprite, kProgressHome, 0);
        // The callback comes 1 + 3 = 4 s after the press, and only there does the rice appear and
        // the second button become ready.
        if (progressBar)
            progressBar->runAction(
                eng::sequence(eng::delay(1.0), eng::progressTo(3.0, 100), eng::call([this, second] {
                                  tapHint->ShowTapHintHand(second->position(), 0, 0);
                                  cookedRice->setOpacity(255);
                                  AddParticle(this, cookedRice->position(), false, true, 10, true);
                                  AppriciationSound(this);
                                  second->setTag(kButtonReady);
                              })));
    } else if (second->boundingBox().contains(touchPoint) && second->tag() == kButtonReady) {
        tapHint->HideHint();
        TapButtonSound();
        HoldTouchOFF(2);
        second->setTag(kButtonPressed);
        ScaleInOutEffectOnce(second);
        if (bubbleParticle) bubbleParticle->stopSystem();
        ToolExit(progressBackSprite, {kProgressHome.x, kProgressHome.y + 2000}, 0);
        AddParticle(this, {387.59f, 656.85f}, false, true, 10, true);
        background->runAction(eng::sequence(eng::delay(1.0), eng::call([this] {
                                                if (Panda_Eating* kitchen = hub())
                                                    kitchen->ShowRise();
                                            })));
    }
    return true;
}

void RiseMaking::onTouchMoved(const eng::Touch&) {
    if (selectedTool == -1) return;
    eng::Sprite* use = carrySelected();
    if (selectedTool == kBowl) {
        // The tag test lets the filling happen once; otherwise each further move over the
        // container would restart the hint and the container's exit.
        if (isIn(use, kOverContainer) && use->tag() != 1) {
            use->setTag(1);
            bowlRiceUse->setOpacity(255);
            tapHint->ShowArrowHint({400.77f, 678.55f}, 0, 0, 0);
            ToolExit(riceContainer, kContainerParked, 0);
        }
        // An empty bowl over the pan has no effect, so the container cannot be skipped.
        if (isIn(use, kOverPan) && use->tag() == 1) {
            tapHint->HideHint();
            pour(use, {499.01f, 791.15f}, &RiseMaking::pourStart, &RiseMaking::pourEnd,
                 &RiseMaking::nextTool);
        }
    } else if (isIn(use, kOverPan)) {
        // With two tools in the table this branch is the jug, which needs no filling first.
        tapHint->HideHint();
        pour(use, {560, 786.15f}, &RiseMaking::waterStart, &RiseMaking::waterEnd,
             &RiseMaking::stoveReady);
    }
}

// `start` runs after 0.5 s, `end` at 2.0 s and `then` at 0.5 + 1.5 + 0.2 + 1.0 = 3.2 s, within the
// 4 given to HoldTouchOFF(). The copy stays selected throughout, so `then` must clear selectedTool
// and let go of the hand, as nextTool() and stoveReady() do.
void RiseMaking::pour(eng::Sprite* use, eng::Vec2 at, void (RiseMaking::*start)(),
                      void (RiseMaking::*end)(), void (RiseMaking::*then)()) {
    use->setPosition(at);
    HoldTouchOFF(4);
    use->runAction(eng::sequence(eng::rotateTo(0.5, -60),
                                 eng::call([this, start] { (this->*start)(); }), eng::delay(1.5),
                                 eng::call([this, end] { (this->*end)(); }), eng::rotateTo(0.2, 0),
                                 eng::call([use] { ToolExit(use, kAwayAfterPour, 0); }),
                                 eng::delay(1.0), eng::call([this, then] { (this->*then)(); })));
}

void RiseMaking::onTouchEnded(const eng::Touch&) {
    toolTouchEnd();
}

// ---------------------------------------------------------------------------------------------
// Steps

void RiseMaking::pourStart() {
    if (riceParticle) riceParticle->resetSystem();
    // Lasts as long as the 1.5 s delay between `start` and `end` in pour(), so the bowl is empty
    // just when the stream stops.
    bowlRiceUse->runAction(eng::scaleTo(1.5, 0.0f));
    playLoop("flour pour.mp3");
}

void RiseMaking::pourEnd() {
    if (riceParticle) riceParticle->stopSystem();
    stopLoop();
    AddParticle(this, pan->position(), false, true, 10, true);
    AppriciationSound(this);
}

void RiseMaking::nextTool() {
    ShowHintOn(kJug, 1.0f);
    ToolEntry(panelTools[kJug], toolHome[kJug], 0);
    // Without this, onTouchMoved() would go on carrying the bowl that pour() has just sent away.
    selectedTool = -1;
    hand.letGo();
}

void RiseMaking::waterStart() {
    if (waterParticle) waterParticle->resetSystem();
    // Only the height goes to 0, in the same 1.5 s that pour() waits before waterEnd().
    jugWater->runAction(eng::scaleTo(1.5, 1.0f, 0.0f));
    playLoop("water pour.mp3");
}

void RiseMaking::waterEnd() {
    if (waterParticle) waterParticle->stopSystem();
    stopLoop();
    AddParticle(this, pan->position(), false, true, 10, true);
    AppriciationSound(this);
}

void RiseMaking::stoveReady() {
    tapHint->ShowTapHintHand(stoveButtons[0]->position(), 0, 1.0);
    // The first button accepts a tap only from here on, so the stove cannot be started before both
    // rice and water are in the pan.
    stoveButtons[0]->setTag(kButtonReady);
    selectedTool = -1;
    hand.letGo();
}
