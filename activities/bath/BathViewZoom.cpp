/*
 * Plays the bath as a chain driven by the opacity of picture layers. The tapped bottle brings in
 * the shampoo hand, and each finished tool schedules ToolsEntry for the next, until the rubber toy
 * touches the water and the parent BathView gets ToolsEntry(1). While a tool is dragged,
 * onTouchMoved sends showers to ShowerStep, the toy to ToyInWater and the rest to RubStep, which
 * looks its work up in kRubs. Running actions on the counted layers serve as timers, so other
 * actions on them would disturb the pace.
 */
#include "activities/bath/BathViewZoom.h"

#include <algorithm>

#include "activities/bath/BathView.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ToolPickup.h"

namespace {

// Rows follow the order of BathViewZoom::Tool, since BuildLayout fills toolSprites by that number.
// For the showers, start is the top of the sprite because of kShowerAnchor.
struct ToolRow {
    const char* name;
    const char* image;
    eng::Vec2 start;
};

// Index is the tool number; every tool waits off-screen to the right.
constexpr ToolRow kTools[] = {
    {"shampooHand", "BV_Tool_Shampoo_Hand.png", {1358, 653}},
    {"shower", "BV_Tool_shower.png", {1085, 1332}},
    {"soap", "BV_Tool_soap.png", {1358, 653}},
    {"sponge", "BV_Tool_spanch.png", {1358, 653}},
    {"showerAgain", "BV_Tool_shower.png", {1085, 1332}},
    {"towel", "BV_Tool_towel.png", {1358, 653}},
    {"rubberToy", "BV_Tool_toy.png", {1381, 519}},
};
// The showers hang from the top.
constexpr eng::Vec2 kShowerAnchor{0.5f, 1};

struct Picture {
    const char* image;
    eng::Vec2 position;
};

// The room of the close-up, back to front; the tub's front is drawn over the body.
constexpr Picture kScenery[] = {
    {"BV_BG_Zoom_back.png", {346, 335}},
    {"BV_ZoomCharbody.png", {386, 620}},
    {"BV_BG_Zoom_tab-f.png", {346, 335}},
};
constexpr Picture kDirt = {"BV_dirt.png", {353, 674}};
constexpr Picture kEyelids = {"BV_ZoomCharbodyEB.png", {387, 662}};
constexpr Picture kBubbles = {"flowerFall_Main.plist", {384, 432}};
constexpr Picture kFoam2 = {"BV_Bubble2.png", {376, 661}};
constexpr Picture kFoam1 = {"BV_Bubble1.png", {376, 642}};
constexpr Picture kWater = {"BV_water-drop.png", {388, 648}};
constexpr Picture kDrop = {"BV_Tool_Shampoo_drop.png", {411, 833}};
constexpr Picture kBottle = {"BV_Tool_Shampoo_1.png", {1304, 826}};
constexpr eng::Vec2 kBottlePlace{504, 826};
constexpr eng::Vec2 kDropLands{401, 794};

constexpr eng::Vec2 kArrowOnPanda{394, 839};
constexpr eng::Vec2 kArrowOnTub{398, 452};
constexpr eng::Vec2 kToySwims{515, 442};

constexpr float kSlideIn = -700;
constexpr float kSlideOut = 800;
// Both thresholds lie 9 short of the ends of 0 to 255, so a full run is 246 steps either way, 0 up
// to 246 or 255 down to 9; FinishRub then sets the exact end value.
constexpr int kFull = 246;
constexpr int kEmpty = 9;

enum class Counter { None, Foam1, Foam2, Water, Dirt, Drop };

// The rubbing tools: the layer each counts in, which way, what it wipes away, its sound.
struct RubRow {
    int tool;
    // The layer whose opacity measures the progress; step is +1 to fill it and -1 to clear it.
    Counter counted;
    int step;
    // Layers that lose 1 with each step and are set to 0 at the end; None leaves a place unused.
    Counter lowered[2];
    const char* sound;
    double soundGap;
    // Where the closing particles appear, which need not be the counted layer: the soap counts
    // Foam2 and bursts at Foam1.
    Counter burstAt;
    int next;
};
// The showers and the toy have no row, because they have methods of their own. The shampoo hand,
// for example, raises Foam1 from 0 to 246 while dirt and drop sink from 255 to 9.
constexpr RubRow kRubs[] = {
    {BathViewZoom::ShampooHand,
     Counter::Foam1,
     +1,
     {Counter::Dirt, Counter::Drop},
     "shampoo rub.mp3",
     2.0,
     Counter::Foam1,
     BathViewZoom::Shower},
    {BathViewZoom::Soap,
     Counter::Foam2,
     +1,
     {Counter::None, Counter::None},
     "shampoo rub.mp3",
     2.0,
     Counter::Foam1,
     BathViewZoom::Sponge},
    {BathViewZoom::Sponge,
     Counter::Foam1,
     +1,
     {Counter::Foam2, Counter::None},
     "shampoo rub.mp3",
     2.0,
     Counter::Foam1,
     BathViewZoom::ShowerAgain},
    {BathViewZoom::Towel,
     Counter::Water,
     -1,
     {Counter::None, Counter::None},
     "towel clean.mp3",
     1.0,
     Counter::Water,
     BathViewZoom::RubberToy},
};

// Gives null for the showers and the toy; RubStep tests for that, while FinishRub relies on the
// tool having a row.
const RubRow* RubFor(int tool) {
    for (const RubRow& row : kRubs)
        if (row.tool == tool) return &row;
    return nullptr;
}

// A shower rinses at most one step in this time.
constexpr double kShowerStep = 0.03;

}  // namespace

bool BathViewZoom::init() {
    // Panel and listeners come from the frame; the close-up reports no screen name.
    if (!GuardFrameLayer::init()) return false;
    BuildLayout();
    ToolEntry(shampooBottle, kBottlePlace, 0.8f);

    tapHint = HintAnimation::create();
    tapHint->setName("tapHint");
    addChild(tapHint, 80);
    tapHint->ShowTapHintHand(kBottlePlace, 0, 1.5f);
    arrowHints.create(this, 20);
    return true;
}

void BathViewZoom::BuildLayout() {
    background = createSprite(this, "BV_BG_Zoom_bg.png", {384, 650});
    guard = background;
    for (const Picture& p : kScenery)
        createSprite(this, p.image, p.position);
    dirtSprite = createSprite(this, kDirt.image, kDirt.position);
    dirtSprite->setName("dirt");
    eng::Sprite* eyelids = createSprite(this, kEyelids.image, kEyelids.position);
    eyelids->runAction(eng::repeatForever(
        eng::sequence(eng::hide(), eng::delay(2.0), eng::show(), eng::delay(0.1))));
    if (eng::ParticleSystem* bubbles = eng::ParticleSystem::create(kBubbles.image)) {
        bubbles->setPosition(kBubbles.position);
        bubbles->setDuration(eng::ParticleSystem::kEndless);
        addChild(bubbles);
    }

    for (int i = 0; i < ToolCount; ++i) {
        eng::Sprite* t = createSprite(this, kTools[i].image, kTools[i].start, 15);
        // Hung by its top edge, a shower has its position at its upper end, which HintPoint and
        // onTouchEnded allow for with their 280.
        if (IsShower(i)) t->setAnchorPoint(kShowerAnchor);
        t->setName(kTools[i].name);
        toolSprites.push_back(t);
    }

    bubbleSprite2 = createSprite(this, kFoam2.image, kFoam2.position);
    bubbleSprite1 = createSprite(this, kFoam1.image, kFoam1.position);
    waterDrops = createSprite(this, kWater.image, kWater.position);
    bubbleSprite2->setName("foam2");
    bubbleSprite1->setName("foam1");
    waterDrops->setName("water");
    for (eng::Sprite* layer : {bubbleSprite2, bubbleSprite1, waterDrops})
        layer->setOpacity(0);
    shampooDrop = createSprite(this, kDrop.image, kDrop.position);
    shampooDrop->setScale(0);

    shampooBottle = createSprite(this, kBottle.image, kBottle.position);
    shampooBottle->setName("bottle");
}

// Takes an int because Counter exists only in this file's unnamed namespace and the header cannot
// name it. None gives null, so the loops over lowered test the result.
eng::Sprite* BathViewZoom::Layer(int which) const {
    switch (static_cast<Counter>(which)) {
        case Counter::Foam1:
            return bubbleSprite1;
        case Counter::Foam2:
            return bubbleSprite2;
        case Counter::Water:
            return waterDrops;
        case Counter::Dirt:
            return dirtSprite;
        case Counter::Drop:
            return shampooDrop;
        case Counter::None:
            break;
    }
    return nullptr;
}

eng::Vec2 BathViewZoom::HintPoint(int tool) const {
    const eng::Vec2 at = toolSprites[static_cast<size_t>(tool)]->position();
    return IsShower(tool) ? eng::Vec2{at.x, at.y - 280} : eng::Vec2{at.x - 20, at.y};
}

void BathViewZoom::ToolsEntry(int tool) {
    if (tool < 0 || tool >= ToolCount) return;
    eng::Sprite* t = toolSprites[static_cast<size_t>(tool)];
    // The target is relative to where the tool stands now, 1358 - 700 = 658 for the soap, so a
    // second call for the same tool would aim a further 700 to the left.
    ToolEntry(t, {t->positionX() + kSlideIn, t->positionY()}, 0.5f);
    // The hint is placed once the tool has arrived, where it stands then.
    background->runAction(eng::sequence(eng::delay(1.0), eng::call([this, tool] {
                                            tapHint->ShowTapHintHand(HintPoint(tool), 0, 0.7f);
                                        })));
}

void BathViewZoom::ShowHint(int tool) {
    if (tool < 0 || tool >= ToolCount) return;
    arrowHints.Show(0, tool == RubberToy ? kArrowOnTub : kArrowOnPanda);
}

void BathViewZoom::TapBottle() {
    TapSound();
    Touch_Method(2);
    tapHint->HideHint();
    shampooBottle->runAction(eng::rotateTo(0.4, -55));
    // The drop waits 0.4 seconds for the bottle to tilt, jumps to scale 0.4, then grows while it
    // falls for 0.8. It lands 1.2 seconds after the tap, and the shampoo hand is called 2.5
    // seconds after that.
    shampooDrop->runAction(eng::sequence(
        eng::delay(0.4), eng::scaleTo(0, 0.4f),
        eng::spawn(eng::scaleTo(0.8, 1), eng::moveTo(0.8, kDropLands)), eng::call([this] {
            AddParticle(this, kDropLands, false, true, 100, true);
            ToolExit(shampooBottle, AwayToTheRight(shampooBottle, kSlideOut), 0);
        }),
        eng::delay(2.5), eng::call([this] { ToolsEntry(ShampooHand); })));
}

bool BathViewZoom::onTouchBegan(const eng::Touch& touch) {
    // A bottle still in motion ignores taps, so the pour cannot be started twice during the tilt.
    if (shampooBottle->boundingBox().contains(touchPoint) && !shampooBottle->hasRunningAction())
        TapBottle();
    const int hit = HitTool(toolSprites, this, touchPoint);
    if (hit < 0) return true;

    eng::Sprite* picked = toolSprites[static_cast<size_t>(hit)];
    eng::Sprite* copy = PickUpTool(this, tapHint, hand, touch, picked, hit, touchPoint, dragSprite);
    ShowHint(hit);

    if (IsShower(hit)) {
        if (eng::ParticleSystem* water =
                eng::ParticleSystem::create("shower_view1_particle.plist")) {
            water->setPosition(copy->contentSize().width * 0.5f, 5);
            water->setRotation(-45);
            copy->addChild(water, 50);
        }
        // The copy hangs at the picked shower's own height instead of under the finger;
        // onTouchMoved then changes x only, so it slides along as if on a rail.
        copy->setAnchorPoint(kShowerAnchor);
        copy->setPosition(picked->position());
        eng::Audio::get().playEffect("shower.mp3", true, 1, 0, 1);
    }
    return true;
}

void BathViewZoom::onTouchMoved(const eng::Touch&) {
    eng::Sprite* copy = dragSprite.get();
    if (!hand.holding() || !copy) return;
    if (IsShower(copy->tag())) {
        copy->setPositionX(touchPoint.x);
        ShowerStep(copy);
        return;
    }
    copy->setPosition(touchPoint);
    if (copy->tag() == RubberToy) {
        if (copy->boundingBox().intersects(kWaterBand)) ToyInWater(copy);
        return;
    }
    RubStep(copy);
}

void BathViewZoom::ShowerStep(eng::Sprite* copy) {
    // The running delay is the clock: while it lasts, move events are dropped, so rinsing 255 down
    // to 9 takes at least 246 * 0.03, about 7.4 seconds, however fast the finger moves. At 0 there
    // is no foam left to rinse.
    if (bubbleSprite1->opacity() == 0 || bubbleSprite1->hasRunningAction()) return;
    bubbleSprite1->runAction(eng::delay(kShowerStep));
    AddOpacity(bubbleSprite1, -1);
    arrowHints.HideAllArrowHint();
    const int tool = copy->tag();
    // The second rinse wets the panda as the foam goes, which gives the towel its water to wipe
    // off.
    if (tool == ShowerAgain) AddOpacity(waterDrops, +1);
    if (bubbleSprite1->opacity() > kEmpty) return;

    hand.letGo();
    Touch_Method(3);
    eng::Audio::get().stopAllEffects();
    AddParticle(this, bubbleSprite1->position(), false, true, 1000, true);
    ToolExit(copy, AwayToTheRight(copy, kSlideOut), 0);
    copy->runAction(eng::sequence(eng::delay(3.0), eng::removeSelf()));
    const int next = tool == Shower ? Soap : Towel;
    runAction(eng::sequence(eng::delay(2.5), eng::call([this, next] { ToolsEntry(next); })));
}

void BathViewZoom::RubStep(eng::Sprite* copy) {
    const RubRow* row = RubFor(copy->tag());
    if (!row) return;
    eng::Sprite* counted = Layer(static_cast<int>(row->counted));
    // Tells whether the layer can still move in the direction of the step; a full or empty one
    // would otherwise be pushed past 255 or below 0.
    const bool room = row->step > 0 ? counted->opacity() < 255 : counted->opacity() > 0;
    if (!counted->boundingBox().contains(copy->position()) || !room) return;

    // Here the delay spaces out the sound only; the opacity changes with every move event, unlike
    // in ShowerStep.
    if (!counted->hasRunningAction()) {
        PlaySound(row->sound);
        counted->runAction(eng::delay(row->soundGap));
    }
    AddOpacity(counted, row->step);
    for (Counter c : row->lowered)
        if (eng::Sprite* s = Layer(static_cast<int>(c))) AddOpacity(s, -1);
    const bool done = row->step > 0 ? counted->opacity() >= kFull : counted->opacity() <= kEmpty;
    if (done) FinishRub(copy->tag(), copy);
}

void BathViewZoom::FinishRub(int tool, eng::Sprite* copy) {
    const RubRow* row = RubFor(tool);
    eng::Audio::get().stopAllEffects();
    AddParticle(this, Layer(static_cast<int>(row->burstAt))->position(), false, true, 1000, true);
    AppriciationSound(this);
    // Closes the gap of up to 9 left by the thresholds, so the layer ends wholly opaque or wholly
    // clear before the next tool comes in.
    Layer(static_cast<int>(row->counted))->setOpacity(row->step > 0 ? 255 : 0);
    for (Counter c : row->lowered)
        if (eng::Sprite* s = Layer(static_cast<int>(c))) s->setOpacity(0);
    arrowHints.HideAllArrowHint();
    eng::log("Done");
    hand.letGo();
    Touch_Method(3);
    ToolExit(copy, AwayToTheRight(copy, kSlideOut), 0);
    copy->runAction(eng::sequence(eng::delay(1.0), eng::removeSelf()));
    const int next = row->next;
    runAction(eng::sequence(eng::delay(2.5), eng::call([this, next] { ToolsEntry(next); })));
}

void BathViewZoom::ToyInWater(eng::Sprite* copy) {
    eng::Audio::get().stopAllEffects();
    copy->setPosition(kToySwims);
    // The toy swims between x 515 and 315, mirrored on the way back, and is not removed here. It
    // goes on until the close-up starts to close 4.5 seconds later.
    copy->runAction(eng::repeatForever(
        eng::sequence(eng::moveBy(1.0, {-200, 0}), eng::call([copy] { copy->setScaleX(-1); }),
                      eng::moveBy(1.0, {200, 0}), eng::call([copy] { copy->setScaleX(1); }))));
    AddParticle(this, copy->position(), false, true, 1000, true);
    AppriciationSound(this);
    arrowHints.HideAllArrowHint();
    eng::log("Done");
    hand.letGo();
    Touch_Method(10);
    background->runAction(eng::sequence(eng::delay(4.5), eng::call([this] {
                                            PopupClose(this, {0, 0}, 0, [this] {
                                                if (auto* room = dynamic_cast<BathView*>(parent()))
                                                    room->ToolsEntry(1);
                                            });
                                        })));
}

void BathViewZoom::onTouchEnded(const eng::Touch&) {
    if (!hand.holding()) return;
    eng::Audio::get().stopAllEffects();
    eng::Sprite* copy = dragSprite.get();
    // Without a copy the number falls back to 0, the shampoo hand, which is a valid index for
    // toolSprites.
    const int number = copy ? copy->tag() : 0;
    eng::Sprite* held = toolSprites[static_cast<size_t>(number)];
    const eng::Vec2 at = held->position();
    ReturnTool(arrowHints, tapHint, hand, held, IsShower(number) ? eng::Vec2{at.x, at.y - 280} : at,
               dragSprite);
}
