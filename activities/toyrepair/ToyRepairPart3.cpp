#include "activities/toyrepair/ToyRepairPart3.h"

#include "engine/action.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ToolPickup.h"

namespace {

struct ToolRow {
    const char* image;
    eng::Vec2 start;
};

// Index is the tool number; each waits off screen to the right.
constexpr ToolRow kTools[] = {
    {"TR_fuwarro.png", {1320, 374}},
    {"TR_Towel.png", {1318, 338}},
};

struct Picture {
    const char* image;
    eng::Vec2 position;
    int z;
};

// In the order of creation, after the tools.
constexpr Picture kShadow = {"TR_ToyCleaning_shedow.png", {371, 408}, 1};
constexpr Picture kCleanToy = {"TR_ToyCleaning_Final.png", {378, 600}, 1};
constexpr Picture kDirtyOverlay = {"TR_ToyCleaning_DIRTY.png", {378, 600}, 1};
constexpr Picture kDirtStain = {"TR_ToyCleaning_DIRT.png", {446, 680}, 2};
constexpr Picture kWater = {"TR_ToyCleaning_Water.png", {378, 600}, 3};

constexpr eng::Vec2 kCentre{384, 650};
constexpr int kToolZ = 15;

// The wet look counts the wetting up and the towelling down.
constexpr int kWetAt = 241;
constexpr int kCleanAt = 9;
constexpr double kRubSoundGap = 1.0;

eng::Sprite* Place(eng::Node* layer, const Picture& p) {
    return createSprite(layer, p.image, p.position, p.z);
}

}  // namespace

eng::Scene* ToyRepairPart3::createScene() {
    return createSceneFor<ToyRepairPart3>();
}

bool ToyRepairPart3::init() {
    // Panel, the swallowing listener and the silent back key come from the frame.
    if (!GuardFrameLayer::init()) return false;
    BuildLayout();
    toyrepair::CreateHints(this, tapHint, arrowHints);
    ToolsEntry(Sprayer);
    return true;
}

void ToyRepairPart3::BuildLayout() {
    background = createSprite(this, "TR_bg.png", kCentre);
    guard = background;
    for (const ToolRow& row : kTools) {
        tools.push_back(createSprite(this, row.image, row.start, kToolZ));
        tools.back()->setName("tool" + std::to_string(tools.size() - 1));
    }
    Place(this, kShadow);
    Place(this, kCleanToy);
    dirtyOverlay = Place(this, kDirtyOverlay);
    dirtStain = Place(this, kDirtStain);
    water = Place(this, kWater);
    water->setOpacity(0);
    water->setName("water");
    dirtyOverlay->setName("dirtyOverlay");
    dirtStain->setName("dirtStain");
}

void ToyRepairPart3::ToolsEntry(int stage) {
    if (stage != Sprayer && stage != Towel) return;
    SlideToolIn(stage);
}

void ToyRepairPart3::ShowHint(int tool) {
    if (tool != Sprayer && tool != Towel) return;
    arrowHints.Show(0, water->position());
}

bool ToyRepairPart3::onTouchBegan(const eng::Touch& touch) {
    const int hit = HitTool(tools, this, touchPoint);
    if (hit < 0) return true;
    eng::Sprite* copy = PickUp(touch, tools[static_cast<size_t>(hit)], hit);
    ShowHint(hit);
    if (hit == Sprayer) AttachSpray(copy);
    return true;
}

void ToyRepairPart3::onTouchMoved(const eng::Touch& touch) {
    if (!HoldsTool(touch)) return;
    eng::Sprite* copy = dragSprite.get();
    copy->setPosition(touchPoint);
    if (copy->tag() == Sprayer)
        WetStep(copy);
    else
        TowelStep(copy);
}

void ToyRepairPart3::WetStep(eng::Sprite* copy) {
    // The dirt stays: only the towel takes it off.
    if (!Spray(copy, water) || water->opacity() < kWetAt) return;
    FinishRub(water, 255, 3);
    runAction(eng::sequence(eng::delay(2.0), eng::call([this] { ToolsEntry(Towel); })));
}

void ToyRepairPart3::TowelStep(eng::Sprite* copy) {
    if (!water->boundingBox().contains(copy->position()) || water->opacity() == 0) return;
    for (eng::Sprite* s : {water, dirtStain, dirtyOverlay})
        AddOpacity(s, -1);
    if (!dirtyOverlay->hasRunningAction()) {
        dirtyOverlay->runAction(eng::delay(kRubSoundGap));
        PlaySound("towel clean.mp3");
    }
    if (water->opacity() > kCleanAt) return;
    FinishRub(water, 0, 5);
    background->runAction(eng::sequence(eng::delay(1.6), eng::call([this] { CloseAndReport(3); })));
}

void ToyRepairPart3::onTouchEnded(const eng::Touch& touch) {
    if (!HoldsTool(touch)) return;
    ReturnTool(tools[static_cast<size_t>(dragSprite->tag())]);
}
