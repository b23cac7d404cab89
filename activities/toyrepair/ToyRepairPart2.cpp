#include "activities/toyrepair/ToyRepairPart2.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ToolPickup.h"

namespace {

struct Placed {
    eng::Vec2 position;
    float rotation;
};

struct ToolRow {
    const char* image;
    eng::Vec2 start;
};

// Index is the tool number; each waits off screen to the right.
constexpr ToolRow kTools[] = {
    {"TR_twizzer-.png", {1324, 296}},
    {"TR_fuwarro.png", {1329, 367}},
    {"TR_dryer.png", {1321, 309}},
    {"TR_sui.png", {1354, 302}},
};

constexpr eng::Vec2 kCentre{384, 650};
constexpr eng::Vec2 kDollAt{382, 582};
constexpr Placed kCracks[] = {{{306, 524}, 55}, {{497, 424}, 0}};
constexpr Placed kStitches[] = {{{325, 513}, 0}, {{484, 430}, 309}};
constexpr eng::Vec2 kDirtSpots[] = {{298, 402}, {345, 443}, {205, 678}, {298, 634},
                                    {383, 801}, {588, 682}, {538, 521}};
constexpr Placed kDebris[] = {{{259, 555}, 0}, {{239, 428}, 91}, {{521, 420}, 18}};
constexpr eng::Vec2 kWaterAt{376, 550};
constexpr int kDollZ = 1;
constexpr int kDirtZ = 3;
constexpr int kToolZ = 15;

constexpr float kArrowAboveDebris = 50;
// The tweezers are held by their top-right corner and pluck with the bottom-left one.
constexpr eng::Vec2 kTweezersHeld{1, 1};
// Where the needle goes to sew each crack.
constexpr eng::Vec2 kSewFrom[] = {{259, 460}, {512, 359}};
constexpr int kSparkleParticles = 60;
constexpr float kSparkleSeconds = 0.7f;
constexpr eng::Vec2 kDryerAirAt{25, -13};  // y from the copy's top
constexpr float kDryerNozzleLeft = 15;
constexpr float kDryerNozzleBelowTop = 15;

// The wet look counts the wash up and the drying down.
constexpr int kWashedAt = 241;
constexpr int kDryAt = 9;

}  // namespace

eng::Scene* ToyRepairPart2::createScene() {
    return createSceneFor<ToyRepairPart2>();
}

bool ToyRepairPart2::init() {
    // Panel, the swallowing listener and the silent back key come from the frame.
    if (!GuardFrameLayer::init()) return false;
    BuildLayout();
    toyrepair::CreateHints(this, tapHint, arrowHints);
    SlideToolIn(Tweezers);
    return true;
}

void ToyRepairPart2::BuildLayout() {
    background = createSprite(this, "TR_bg.png", kCentre);
    guard = background;
    for (const ToolRow& row : kTools) {
        tools.push_back(createSprite(this, row.image, row.start, kToolZ));
        tools.back()->setName("tool" + std::to_string(tools.size() - 1));
    }
    doll = createSprite(this, "TR_Dool_dirty.png", kDollAt, kDollZ);
    for (size_t i = 0; i < cracks.size(); ++i) {
        cracks[i] = createSprite(this, "TR_Dool_Durt_1.png", kCracks[i].position, kDollZ);
        cracks[i]->setRotation(kCracks[i].rotation);
        cracks[i]->setName("crack" + std::to_string(i));
    }
    for (size_t i = 0; i < stitches.size(); ++i) {
        stitches[i] = createSprite(this, "TR_Dool_crack_fix.png", kStitches[i].position, kDollZ);
        stitches[i]->setRotation(kStitches[i].rotation);
        stitches[i]->setOpacity(0);
        stitches[i]->setName("stitch" + std::to_string(i));
    }
    for (size_t i = 0; i < dirtSpots.size(); ++i) {
        dirtSpots[i] = createSprite(this, "TR_Dool_Durt_2.png", kDirtSpots[i], kDirtZ);
        dirtSpots[i]->setName("dirtSpot" + std::to_string(i));
    }
    for (size_t i = 0; i < debris.size(); ++i) {
        debris[i] = createSprite(this, "TR_Dool_Durt_3.png", kDebris[i].position, kDirtZ);
        debris[i]->setRotation(kDebris[i].rotation);
        debris[i]->setName("debris" + std::to_string(i));
    }
    water = createSprite(this, "TR_Dool_water.png", kWaterAt, kDirtZ);
    water->setOpacity(0);
    water->setName("water");
}

void ToyRepairPart2::ToolsEntry(int stage) {
    if (stage < 0 || stage > 2) return;
    SlideToolIn(stage + 1);
}

void ToyRepairPart2::ShowHint(int tool) {
    auto firstVisible = [](const auto& sprites) -> eng::Sprite* {
        for (eng::Sprite* s : sprites)
            if (s->isVisible()) return s;
        return nullptr;
    };
    eng::Vec2 at;
    switch (tool) {
        case Tweezers: {
            eng::Sprite* bit = firstVisible(debris);
            if (!bit) return;
            at = {bit->positionX(), bit->positionY() + kArrowAboveDebris};
            break;
        }
        case Sprayer:
        case Dryer:
            at = water->position();
            break;
        case Needle: {
            eng::Sprite* c = firstVisible(cracks);
            if (!c) return;
            at = c->position();
            break;
        }
        default:
            return;
    }
    arrowHints.Show(0, at);
}

bool ToyRepairPart2::onTouchBegan(const eng::Touch& touch) {
    const int hit = HitTool(tools, this, touchPoint);
    if (hit < 0) return true;
    eng::Sprite* copy = PickUp(touch, tools[static_cast<size_t>(hit)], hit);
    ShowHint(hit);
    if (hit == Dryer) {
        if (eng::ParticleSystem* air = eng::ParticleSystem::create("DryerParticle.plist")) {
            air->setPosition(kDryerAirAt.x, copy->contentSize().height + kDryerAirAt.y);
            copy->addChild(air);
            air->setScaleX(-1);
            dryerParticle = air;
        }
        eng::Audio::get().playEffect("blower.mp3", true, 1, 0, 1);
    } else if (hit == Sprayer) {
        AttachSpray(copy);
    } else if (hit == Tweezers) {
        copy->setAnchorPoint(kTweezersHeld);
    }
    return true;
}

void ToyRepairPart2::onTouchMoved(const eng::Touch& touch) {
    if (!HoldsTool(touch)) return;
    eng::Sprite* copy = dragSprite.get();
    copy->setPosition(touchPoint);
    switch (copy->tag()) {
        case Tweezers: {
            const eng::Rect box = copy->boundingBox();
            const eng::Vec2 tips{box.minX(), box.minY()};
            for (eng::Sprite* bit : debris)
                if (bit->boundingBox().contains(tips) && bit->opacity() == 255) return Pluck(bit);
            break;
        }
        case Sprayer:
            return WashStep(copy);
        case Dryer:
            return DryStep(copy);
        case Needle:
            for (int i = 0; i < kCrackCount; ++i) {
                eng::Sprite* c = cracks[static_cast<size_t>(i)];
                if (c->isVisible() && c->boundingBox().intersects(copy->boundingBox()))
                    return Stitch(i);
            }
            break;
        default:
            break;
    }
}

void ToyRepairPart2::Pluck(eng::Sprite* bit) {
    Touch_Method(2.5);
    hand.letGo();
    bit->setOpacity(254);
    arrowHints.HideAllArrowHint();
    PluckOut(this, dragSprite.get(), bit, [this, bit] { AfterPluck(bit); });
}

void ToyRepairPart2::AfterPluck(eng::Sprite* bit) {
    bit->setVisible(false);
    AppriciationSound(this);
    if (std::none_of(debris.begin(), debris.end(), [](eng::Sprite* s) { return s->isVisible(); }))
        return ToolsEntry(0);
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    eng::Sprite* icon = tools[Tweezers];
    icon->setVisible(true);
    icon->setTag(0);
    tapHint->ShowTapHintHand(icon->position(), 0, 0);
}

void ToyRepairPart2::WashStep(eng::Sprite* copy) {
    if (!Spray(copy, water)) return;
    for (eng::Sprite* spot : dirtSpots)
        AddOpacity(spot, -1);
    if (water->opacity() < kWashedAt) return;
    for (eng::Sprite* spot : dirtSpots)
        spot->setOpacity(0);
    FinishRub(water, 255, 3);
    runAction(eng::sequence(eng::delay(2.0), eng::call([this] { ToolsEntry(1); })));
}

void ToyRepairPart2::DryStep(eng::Sprite* copy) {
    const eng::Rect box = copy->boundingBox();
    const eng::Vec2 nozzle{box.minX() - kDryerNozzleLeft, box.maxY() - kDryerNozzleBelowTop};
    if (!water->boundingBox().contains(nozzle) || water->opacity() == 0) return;
    AddOpacity(water, -1);
    if (water->opacity() > kDryAt) return;
    eng::Audio::get().stopAllEffects();
    FinishRub(water, 0, 3);
    runAction(eng::sequence(eng::delay(2.0), eng::call([this] { ToolsEntry(2); })));
}

void ToyRepairPart2::Stitch(int i) {
    Touch_Method(3.5);
    hand.letGo();
    arrowHints.HideAllArrowHint();
    eng::Sprite* c = cracks[static_cast<size_t>(i)];
    if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create("PFruitCut.plist")) {
        sparkle->setTotalParticles(kSparkleParticles);
        sparkle->setDuration(kSparkleSeconds);
        sparkle->setPosition(c->position());
        addChild(sparkle, 8);
        sparkle->setScale(0.5f);
    }
    eng::Sprite* copy = dragSprite.get();
    if (i == 0) copy->setFlippedX(true);
    c->runAction(eng::sequence(eng::delay(0.25), eng::fadeTo(2.0, 0)));
    stitches[static_cast<size_t>(i)]->runAction(
        eng::sequence(eng::delay(0.25), eng::fadeTo(2.0, 255)));
    copy->runAction(eng::sequence(
        eng::moveTo(0.25, kSewFrom[i]),
        eng::repeat(eng::sequence(eng::rotateTo(0.25, -25), eng::rotateTo(0.25, 30)), 4),
        eng::call([this, i] { AfterStitch(i); }), eng::removeSelf()));
}

void ToyRepairPart2::AfterStitch(int i) {
    eng::Sprite* c = cracks[static_cast<size_t>(i)];
    c->setVisible(false);
    AddParticle(this, c->position(), false, true, 1000, true);
    AppriciationSound(this);
    if (std::none_of(cracks.begin(), cracks.end(), [](eng::Sprite* s) { return s->isVisible(); }))
        return EndSequence();
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    eng::Sprite* icon = tools[Needle];
    tapHint->ShowTapHintHand(icon->position(), 0, 0);
    icon->setVisible(true);
    icon->setTag(0);
}

void ToyRepairPart2::EndSequence() {
    background->runAction(eng::sequence(eng::delay(2.0), eng::call([this] {
                                            for (eng::Sprite* s : stitches)
                                                s->runAction(eng::fadeTo(2.0, 0));
                                        }),
                                        eng::delay(3.0), eng::call([this] { CloseAndReport(2); })));
}

void ToyRepairPart2::onTouchEnded(const eng::Touch& touch) {
    if (!HoldsTool(touch)) return;
    eng::Audio::get().stopAllEffects();
    ReturnTool(tools[static_cast<size_t>(dragSprite->tag())]);
}
