/*
 * Plays the cake stage as a chain of drags: tools go to the mixing bowl, the mixing bowl to the
 * steel bowl, the steel bowl to the oven. onTouchMoved notices when a dragged picture meets its
 * target and starts a timed action sequence, whose callbacks change the pictures and open the next
 * step. The tool in the hand is tracked by selectedTool, the bowls by their tag: 0 not yet
 * movable, 1 may be dragged, 2 used. createPanel builds the sprites of the later steps up front
 * and parks them to the right.
 */
#include "activities/kitchen/CakeMaking.h"

#include "activities/kitchen/Panda_Eating.h"
#include "engine/action.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

struct Tool {
    const char* panelPicture;
    eng::Vec2 home;
    const char* dragCopy;
};
// The position in this table is the tool number used throughout: it indexes panelTools, useSprites
// and toolHome alike, and for tools 0 to 2 also bowlContents. The whisk has to stay at index
// kWhisk (3).
constexpr Tool kTools[] = {
    {"CM_PanelItem1.png", {132, 848}, "CM_Useitem1.png"},
    {"CM_PanelItem2.png", {189, 512}, "CM_Useitem2.png"},
    {"CM_PanelItem3.png", {647, 872}, "CM_Useitem3.png"},
    {"CM_Whisker.png", {649, 607}, "CM_Whisker.png"},
};
// The whisk waits this far right of its home until the last ingredient is in.
constexpr float kWhiskParkedX = 2000;

// Entries 0 to 2 are what tools 0 to 2 leave in the bowl; entry 3 is the finished mix that fades
// in while the whisk stirs.
constexpr const char* kBowlContentFiles[] = {"CM_BowlItem1.png", "CM_BowlItem2.png",
                                             "CM_BowlItem3.png", "CM_BowlItem4.png"};
constexpr const char* kOvenFiles[] = {"CM_Oven1.png", "CM_Oven2.png", "CM_Oven3.png",
                                      "CM_Oven4.png"};
constexpr eng::Vec2 kOvenHome[] = {{527.76f, 565.45f}, {522, 604}, {531, 556}, {531, 556}};
// The light (2) and the glass front (4) show only while baking.
constexpr size_t kOvenLight = 1, kOvenDoor = 2, kOvenGlass = 3;

constexpr eng::Vec2 kBackgroundAt{384, 661};
constexpr eng::Vec2 kMixingBowlAt{406, 520};
// Where the mixing bowl rests before its drag and slides back to when it is let go too early;
// kSteelBowlWaits does the same for the steel bowl.
constexpr eng::Vec2 kMixingBowlWaits{276, 520};
constexpr eng::Vec2 kSteelBowlParked{1406, 520};
constexpr eng::Vec2 kSteelBowlEnters{506, 500};
constexpr eng::Vec2 kSteelBowlWaits{176, 520};
constexpr eng::Vec2 kSugarAt{346, 730};
constexpr int kParticleZ = 6;

constexpr eng::Vec2 kToolArrow{392, 615};
constexpr eng::Vec2 kMixingBowlArrow{506.2f, 575.73f};
constexpr eng::Vec2 kSteelBowlArrow{515, 606};

// Where a dragged thing is used, in the layer's space.
constexpr eng::Rect kIntoMixingBowl{389, 591, 50, 50};
constexpr eng::Rect kOntoSteelBowl{507, 557, 50, 50};
constexpr eng::Rect kIntoOven{507, 598, 50, 50};

constexpr eng::Vec2 kPouringAt{270, 760};
constexpr eng::Vec2 kToolExit{-2000, 2000};

}  // namespace

eng::Scene* CakeMaking::createScene() {
    return createSceneFor<CakeMaking>();
}

CakeMaking* CakeMaking::create() {
    return eng::create<CakeMaking>();
}

bool CakeMaking::init() {
    if (!initCooking("CM_BG.png", kBackgroundAt)) return false;
    // Has to come before the hint below, since it fills toolHome.
    createPanel();
    tapHint->ShowTapHintHand(toolHome[0], 0, 0);
    registerTouchAfter(2.0f);
    return true;
}

void CakeMaking::createPanel() {
    for (const Tool& tool : kTools)
        toolHome.push_back(tool.home);
    for (size_t i = 0; i < std::size(kTools); ++i) {
        eng::Vec2 at = kTools[i].home;
        // Just the sprite is parked, at x 649 + 2000 = 2649, while toolHome keeps 649. canPick
        // wants the two equal, so the whisk gets no hint before ToolEntry has brought it home.
        if (i == kWhisk) at.x += kWhiskParkedX;
        panelTools.push_back(createSprite(this, kTools[i].panelPicture, at, kPanelToolZ));
    }
    for (const Tool& tool : kTools)
        useSprites.push_back(createSprite(this, tool.dragCopy, kUseParking, kUseSpriteZ));
    nameTools();

    steelBowl = createSprite(this, "CM_TrfBowl1.png", kSteelBowlParked);
    steelBowl->setTag(0);
    steelBowl->setName("steelBowl");
    const eng::Size steel = steelBowl->contentSize();
    steelBowlMix =
        createSprite(steelBowl, "CM_SteelBowlMix.png", {steel.width / 2, steel.height / 2});
    // The mix starts at size 0 and grows as it is poured. The baked picture below starts
    // transparent at its final size instead, because bake fades one into the other.
    steelBowlMix->setScale(0);
    steelBowlBurn =
        createSprite(steelBowl, "CM_SteelBowlBurn.png", {steel.width / 2, steel.height / 2 + 20});
    steelBowlBurn->setScale(0.66f);
    steelBowlBurn->setOpacity(0);
    steelBowlBurn->setName("steelBowlBurn");
    // Added after the mix and the baked picture, so it is drawn over them and they seem to lie
    // inside the bowl.
    createSprite(steelBowl, "CM_TrfBowl2.png", {steel.width / 2, steel.height / 2});

    mixingBowl = createSprite(this, "CM_Bowl1.png", kMixingBowlAt);
    // Tag 0 keeps the bowl from being dragged until steelBowlEntry sets it to 1.
    mixingBowl->setTag(0);
    mixingBowl->setName("mixingBowl");
    const eng::Size bowl = mixingBowl->contentSize();
    for (size_t k = 0; k < bowlContents.size(); ++k) {
        bowlContents[k] = createSprite(mixingBowl, kBowlContentFiles[k],
                                       {bowl.width / 2 - 20, bowl.height / 2 + 40});
        bowlContents[k]->setScale(0);
        bowlContents[k]->setName("bowlContent" + std::to_string(k));
    }
    // The finished mix differs from the other three: it has its full size from the start but no
    // opacity, as useTool fades it in during the stirring.
    bowlContents[3]->setScale(1);
    bowlContents[3]->setOpacity(0);
    createSprite(mixingBowl, "CM_Bowl2.png", {bowl.width / 2, bowl.height / 2});

    sugarParticle = eng::ParticleSystem::create("sugar.plist");
    // Without the particle file the pointer stays null and the pouring goes on without a stream;
    // pourStart and pourEnd check for that.
    if (sugarParticle) {
        sugarParticle->setPosition(kSugarAt);
        addChild(sugarParticle, kParticleZ);
        sugarParticle->stopSystem();
        sugarParticle->setScaleX(-1);
    }

    for (size_t k = 0; k < ovenParts.size(); ++k) {
        // The parts wait 1000 to the right of home, the first at x 1527.76, until
        // pourIntoSteelBowl slides them in. They share z 1, which bake's staging in onTouchMoved
        // relies on.
        ovenHome[k] = kOvenHome[k];
        ovenParts[k] = createSprite(this, kOvenFiles[k], {ovenHome[k].x + 1000, ovenHome[k].y}, 1);
    }
    ovenParts[kOvenLight]->setOpacity(0);
    ovenParts[kOvenGlass]->setOpacity(0);
}

// The same for every tool, since all four are used in the mixing bowl.
eng::Vec2 CakeMaking::arrowTargetFor(int) const {
    return kToolArrow;
}

void CakeMaking::ShowArrowHint(int) {
    tapHint->ShowArrowHint({392, 618}, 0, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Touches

bool CakeMaking::onTouchBegan(const eng::Touch& touch) {
    // While the background runs an action the touch is claimed but picks nothing up.
    if (background->hasRunningAction()) return true;
    pickTool(touch);
    // Tag 1 marks the bowl whose turn it is. The mixing bowl goes to 2 before the steel bowl gets
    // its 1, so the two branches never compete.
    if (mixingBowl->tag() == 1 && mixingBowl->boundingBox().contains(touchPoint))
        pickBowl(touch, kMixingBowlArrow);
    else if (steelBowl->boundingBox().contains(touchPoint) && steelBowl->tag() == 1)
        pickBowl(touch, kSteelBowlArrow);
    return true;
}

// Makes onTouchMoved carry a bowl rather than a tool. Which bowl it is need not be stored, as the
// tags tell it.
void CakeMaking::pickBowl(const eng::Touch& touch, eng::Vec2 arrowTarget) {
    TapButtonSound();
    tapHint->HideHint();
    isDraggingBowl = true;
    hand.take(touch);
    tapHint->ShowArrowHint(arrowTarget, 0, 0, 0);
}

void CakeMaking::onTouchMoved(const eng::Touch&) {
    if (isDraggingBowl && mixingBowl->tag() == 1) {
        holdAboveFinger(mixingBowl);
        if (!isIn(mixingBowl, kOntoSteelBowl)) return;
        tapHint->HideHint();
        // Tag 2 retires the bowl. Together with the cleared isDraggingBowl it keeps a further move
        // from dragging the bowl on or starting the pour twice.
        mixingBowl->setTag(2);
        isDraggingBowl = false;
        hand.letGo();
        HoldTouchOFF(5);
        // A fixed spot, so the pour looks the same wherever the bowl met the target.
        mixingBowl->setPosition(367, 600);
        pourIntoSteelBowl();
    } else if (isDraggingBowl && steelBowl->tag() == 1) {
        // Above the oven parts at z 1 while it is carried.
        steelBowl->setLocalZOrder(5);
        holdAboveFinger(steelBowl);
        if (!isIn(steelBowl, kIntoOven)) return;
        PlaySound("common put.mp3");
        tapHint->HideHint();
        steelBowl->setTag(2);
        isDraggingBowl = false;
        HoldTouchOFF(3);
        // Puts the bowl inside the oven: the other parts at z 1, the bowl at 2, the glass front at
        // 3.
        steelBowl->setLocalZOrder(2);
        ovenParts[kOvenGlass]->setLocalZOrder(3);
        selectedTool = -1;
        hand.letGo();
        steelBowl->setPosition(539, 591);
        bake();
    } else if (selectedTool != -1) {
        eng::Sprite* use = carrySelected();
        // An overlap of the boxes is enough for isIn, so the tool is used as soon as its copy
        // touches the target. selectedTool stays set while the sequence started by useTool runs.
        if (!isIn(use, kIntoMixingBowl) || use->tag() == 1) return;
        tapHint->HideHint();
        use->setPosition(kPouringAt);
        useTool(selectedTool, use);
    }
}

// Plays the tool's action on its drag copy: 0 and 2 are tipped and poured, 1 is dropped in, the
// whisk stirs. On each path a callback clears selectedTool and lets go of the hand; without that,
// toolTouchEnd would still take the tool as held and send it home.
void CakeMaking::useTool(int tool, eng::Sprite* use) {
    if (tool == 0 || tool == 2) {
        HoldTouchOFF(4);
        // 0.5 s to tip, 1.5 s of pouring, 0.2 s to straighten and 1 s after the exit starts make
        // 3.2 s, less than the 4 given to HoldTouchOFF.
        use->runAction(eng::sequence(eng::rotateTo(0.5, 60),
                                     eng::call([this, tool] { pourStart(tool); }), eng::delay(1.5),
                                     eng::call([this] { pourEnd(); }), eng::rotateTo(0.2, 0),
                                     eng::call([use] { ToolExit(use, kToolExit, 0); }),
                                     eng::delay(1.0), eng::call([this, tool] { nextHint(tool); })));
    } else if (tool == 1) {
        HoldTouchOFF(4);
        PlaySound("common put.mp3");
        use->setPosition(387, 663);
        use->runAction(eng::sequence(eng::jumpTo(1.0, {394.78f, 580.3f}, 50, 1),
                                     eng::call([this] { drop(); }), eng::delay(0.2),
                                     eng::fadeOut(0), eng::call([this] { toolOneDone(); })));
    } else {
        HoldTouchOFF(7);
        playLoop("Stir.mp3");
        use->setPosition(387, 700);
        // Five strokes of 0.5 + 0.5 s last 5 s, the length of the fades below, so the ingredients
        // have turned into the mix just as whiskEnd runs. A change to the strokes needs the same
        // change in the fades.
        use->runAction(eng::sequence(
            eng::repeat(eng::sequence(eng::moveTo(0.5, {300, 650}), eng::moveTo(0.5, {450, 650})),
                        5),
            eng::call([this] { whiskEnd(); }), eng::delay(1.0),
            eng::call([this] { steelBowlEntry(); })));
        for (size_t k = 0; k < 3; ++k)
            bowlContents[k]->runAction(eng::fadeOut(5));
        bowlContents[3]->runAction(eng::fadeIn(5));
    }
}

void CakeMaking::onTouchEnded(const eng::Touch&) {
    // After a successful drop isDraggingBowl is already false, so the release goes on to
    // toolTouchEnd, which does nothing when no tool is held.
    if (isDraggingBowl) {
        tapHint->HideHint();
        if (mixingBowl->tag() == 1) {
            // The tag is still 1, so the bowl can be picked up again from its resting place.
            mixingBowl->runAction(eng::moveTo(0.1, kMixingBowlWaits));
            tapHint->ShowTapHintHand({247.43f, 486.62f}, 0, 1.0);
        } else if (steelBowl->tag() == 1) {
            steelBowl->runAction(eng::moveTo(0.2, kSteelBowlWaits));
            tapHint->ShowTapHintHand(kSteelBowlWaits, 0, 0.3f);
        }
        isDraggingBowl = false;
        return;
    }
    toolTouchEnd();
}

// ---------------------------------------------------------------------------------------------
// Tool steps

void CakeMaking::pourStart(int tool) {
    if (sugarParticle) {
        sugarParticle->resetSystem();
        if (tool == 2) sugarParticle->setTexture(eng::loadTexture("Particle_Obj_7.png"));
    }
    playLoop("flour pour.mp3");
    // 0.5 s of waiting and 1 s of growth end together with the 1.5 s pause in useTool, so the
    // ingredient has its full size when pourEnd stops the stream.
    bowlContents[static_cast<size_t>(tool)]->runAction(
        eng::sequence(eng::delay(0.5), eng::scaleTo(1.0, 1.0f)));
}

void CakeMaking::pourEnd() {
    if (sugarParticle) sugarParticle->stopSystem();
    stopLoop();
    AppriciationSound(this);
    AddParticle(this, mixingBowl->position(), false, true, 10, true);
}

// Suggests the next tool by number, 1 after 0 and 3 after 2. The panel pictures of tools 0 and 2
// keep the opacity 0 that carrySelected gave them, which is what bars a second use.
void CakeMaking::nextHint(int tool) {
    ShowHintOn(tool + 1, 1.0f);
    if (tool == 2) ToolEntry(panelTools[kWhisk], toolHome[kWhisk], 0);
    selectedTool = -1;
    hand.letGo();
}

void CakeMaking::drop() {
    // The copy changes its picture on landing and stays visible for the 0.2 s that useTool waits
    // before hiding it.
    useSprites[1]->setTexture("CM_Useitem2_1.png");
    bowlContents[1]->runAction(eng::scaleTo(0.7, 1.0f));
    AppriciationSound(this);
    AddParticle(this, mixingBowl->position(), false, true, 10, true);
}

void CakeMaking::toolOneDone() {
    selectedTool = -1;
    hand.letGo();
    // Not fully opaque: it can no longer be picked.
    panelTools[1]->setOpacity(250);
    // This picture stayed on the panel during the drag, see keepsPanelPicture, so it has to be
    // taken off here, toward x 189 - 2000 = -1811.
    ToolExit(panelTools[1], {toolHome[1].x - 2000, toolHome[1].y}, 0);
    ShowHintOn(2, 1.0f);
}

void CakeMaking::whiskEnd() {
    AddParticle(this, {395.98f, 554.02f}, false, true, 10, true);
    AppriciationSound(this);
    stopLoop();
    ToolExit(useSprites[kWhisk], {2000, 650}, 0);
    panelTools[0]->runAction(eng::moveBy(1.0, {-1000, 0}));
    panelTools[1]->runAction(eng::moveBy(1.0, {-1000, 0}));
    // Takes 0.5 s, and steelBowlEntry runs 1 s after this method, so the position it reads for the
    // hint is the final one.
    mixingBowl->runAction(eng::moveTo(0.5, kMixingBowlWaits));
    selectedTool = -1;
    hand.letGo();
}

void CakeMaking::steelBowlEntry() {
    ToolEntry(steelBowl, kSteelBowlEnters, 0);
    tapHint->ShowTapHintHand(mixingBowl->position(), 0, 1.0);
    mixingBowl->setTag(1);
}

// ---------------------------------------------------------------------------------------------
// The two bowls

void CakeMaking::pourIntoSteelBowl() {
    // 0.2 s to tip, 2 s to pour and 0.2 s to straighten; then the mixing bowl leaves and the steel
    // bowl may be dragged. The oven slides in 1 s later, at 3.4 s. The 2 s delay has to match the
    // scale actions started in the first callback, because they run beside this sequence and do
    // not hold it up.
    mixingBowl->runAction(
        eng::sequence(eng::rotateTo(0.2, 30), eng::call([this] {
                          PlaySound("Juice Pour.mp3");
                          steelBowlMix->runAction(eng::sequence(
                              eng::scaleTo(2.0, 1.0f), eng::call([this] {
                                  AddParticle(this, {507, 557}, false, true, 10, true);
                                  AppriciationSound(this);
                              })));
                          // The mix is a child of the mixing bowl, so this shift runs along the
                          // tilted bowl and not along the screen.
                          bowlContents[3]->runAction(
                              eng::spawn(eng::moveBy(2.0, {150, 0}), eng::scaleTo(2.0, 0.0f)));
                      }),
                      eng::delay(2.0), eng::rotateTo(0.2, 0), eng::call([this] {
                          ToolExit(mixingBowl, {2000, 600}, 0);
                          steelBowl->runAction(eng::moveTo(0.2, kSteelBowlWaits));
                          steelBowl->setTag(1);
                          tapHint->ShowTapHintHand(kSteelBowlWaits, 0, 0.6f);
                      }),
                      eng::delay(1.0), eng::call([this] {
                          for (size_t k = 0; k < ovenParts.size(); ++k)
                              ovenParts[k]->runAction(eng::moveTo(0.2, ovenHome[k]));
                      })));
}

void CakeMaking::bake() {
    // The stages start at 0.8 s (oven on), 3.8 s (oven off) and 4.8 s (on to the hub).
    steelBowl->runAction(
        eng::sequence(eng::delay(0.8), eng::call([this] {
                          ovenParts[kOvenDoor]->setOpacity(0);
                          playLoop("steam machine.mp3");
                          ovenParts[kOvenGlass]->setOpacity(255);
                          ovenParts[kOvenLight]->setOpacity(255);
                          // Both fades last as long as the 3 s delay that follows, so the baked
                          // picture has fully replaced the mix when the door picture returns.
                          steelBowlMix->runAction(eng::fadeOut(3.0));
                          steelBowlBurn->runAction(eng::fadeIn(3.0));
                      }),
                      eng::delay(3.0), eng::call([this] {
                          ovenParts[kOvenDoor]->setOpacity(255);
                          ovenParts[kOvenGlass]->setOpacity(0);
                          ovenParts[kOvenLight]->setOpacity(0);
                          stopLoop();
                          AppriciationSound(this);
                          AddParticle(this, {516.98f, 595.15f}, false, true, 10, true);
                      }),
                      eng::delay(1.0), eng::call([this] {
                          // Null when the layer runs in a scene of its own; the stage then ends
                          // without a next step.
                          if (Panda_Eating* kitchen = hub()) kitchen->ShowCakeDecorationPopup();
                      })));
}
