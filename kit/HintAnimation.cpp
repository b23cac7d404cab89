/*
 * Runs the looping pointers that show a child where to tap. init() makes four sprites once as
 * children of the layer; the hint methods only restart actions and reset properties on them, so
 * they need an init() that succeeded. Both tap hints go through startPressing(), while the
 * bouncing arrow and the ring build their own actions. One arrow sprite serves two hints, so state
 * left by one, such as its anchor, carries over to the other.
 */
#include "kit/HintAnimation.h"

#include <array>

#include "engine/action.h"
#include "engine/sprite.h"
#include "kit/Helpers.h"
#include "kit/SceneFrame.h"

namespace {

constexpr const char* kHandImage = "Common_Indication_Hand.png";
constexpr const char* kRingImage = "Common_Indication_Round.png";
constexpr const char* kArrowImage = "Common_ArrowIndication.png";
constexpr eng::Vec2 kFarAway{1000000, 1000000};
constexpr int kArrowZ = 20;
constexpr int kRingZ = 100000;
constexpr float kStep = 15;

// Down, up, right, left, down-left, up-right, down-right, up-left.
constexpr std::array<eng::Vec2, 8> kArrowOffsets = {{
    {0, -kStep},
    {0, kStep},
    {kStep, 0},
    {-kStep, 0},
    {-kStep, -kStep},
    {kStep, kStep},
    {kStep, -kStep},
    {-kStep, kStep},
}};

}  // namespace

HintAnimation* HintAnimation::create() {
    return eng::create<HintAnimation>();
}

eng::Scene* HintAnimation::createScene() {
    return createSceneFor<HintAnimation>();
}

bool HintAnimation::init() {
    if (!eng::Layer::init()) return false;

    // Has to be made first: the tap hand below is built from this sprite's texture.
    handSprite_ = createSprite(this, kHandImage, kFarAway);
    if (!handSprite_) return false;
    handSprite_->setOpacity(0);

    tapHand_ = createSprite(this, handSprite_->texture(), kTapHandParking, 0);
    if (!tapHand_) return false;
    tapHand_->setAnchorPoint({0, 1});
    tapHand_->setScale(1.0f);
    tapHand_->setVisible(false);

    ring_ = createSprite(this, kRingImage, kFarAway);
    if (!ring_) return false;
    ring_->setScale(1.0f);
    ring_->setOpacity(0);

    arrow_ = createSprite(this, kArrowImage, kArrowParking, kArrowZ);
    if (!arrow_) return false;
    arrow_->setAnchorPoint({0.5f, 0.5f});
    return true;
}

eng::Vec2 HintAnimation::ArrowOffset(int direction) {
    // Direction 3 gives (-15, 0). An offset of (0, 0), as for -1 or 8, makes the bounce in
    // ShowArrowHint() stand still at its point.
    if (direction < 0 || direction >= static_cast<int>(kArrowOffsets.size())) return {0, 0};
    return kArrowOffsets[static_cast<size_t>(direction)];
}

namespace {
// Both tap hints: park the sprite hidden at its new place, then show it pressing after the delay.
void startPressing(eng::Sprite* sprite, eng::Vec2 anchor, eng::Vec2 point, float rotation,
                   float delay, eng::ActionPtr press) {
    // Without the stop, a sequence still waiting from an earlier hint could show the sprite before
    // the new delay is over, and two presses would compete for its scale.
    sprite->stopAllActions();
    sprite->setVisible(false);
    sprite->setAnchorPoint(anchor);
    sprite->setRotation(rotation);
    sprite->setPosition(point);
    // The repeat is finite in name only: at one second a round, 4294967294 rounds take about 136
    // years.
    sprite->runAction(eng::sequence(eng::delay(delay), eng::show(),
                                    eng::repeat(std::move(press), HintAnimation::kHintRounds)));
}
}  // namespace

// A round lasts 0.3 + 0.1 + 0.3 + 0.3 = 1.0 s. Scaling works about the anchor, so the fingertip
// stays on the point while the hand shrinks.
void HintAnimation::ShowTapHintHand(eng::Vec2 point, float rotation, float delay) {
    // One press per second.
    startPressing(tapHand_, {0, 1}, point, rotation, delay,
                  eng::sequence(eng::scaleTo(0.3, 0.8f), eng::delay(0.1), eng::scaleTo(0.3, 1.0f),
                                eng::delay(0.3)));
}

// Without pauses a round takes 0.6 s, faster than the hand's. The anchor at the top middle keeps
// the tip in place while the arrow scales.
void HintAnimation::ShowTapHintArrow(eng::Vec2 point, float rotation, float delay) {
    startPressing(arrow_, {0.5f, 1.0f}, point, rotation, delay,
                  eng::sequence(eng::scaleTo(0.3, 0.8f), eng::scaleTo(0.3, 1.0f)));
}

void HintAnimation::ShowArrowHint(eng::Vec2 point, float rotation, float delay, int direction) {
    arrow_->stopAllActions();
    arrow_->setRotation(rotation);
    // Both moves aim at absolute places, so rounding cannot add up over the rounds. For point
    // (100, 200) and direction 1 the arrow goes to (100, 215) and back.
    auto bounce =
        eng::sequence(eng::moveTo(0.5, point + ArrowOffset(direction)), eng::moveTo(0.5, point));
    arrow_->runAction(eng::sequence(eng::delay(delay), eng::place(point),
                                    eng::repeat(std::move(bounce), kHintRounds)));
}

void HintAnimation::HideArrowHint() {
    arrow_->stopAllActions();
    arrow_->setPosition(kArrowParking);
}

void HintAnimation::RoundHint(eng::Vec2 point, float delay) {
    ring_->setScale(1.0f);
    ring_->stopAllActions();
    ring_->setLocalZOrder(kRingZ);
    // Two actions run on the ring side by side: this one waits and then brings up the opacity, the
    // one further down keeps scaling. The stop above must precede both.
    ring_->runAction(
        eng::sequence(eng::delay(delay), eng::fadeTo(0.01, 255), eng::scaleTo(0.0, 0.8f)));
    ring_->setRotation(0);
    ring_->setVisible(true);
    ring_->setPosition(point);
    // A pulse takes 0.5 + 0.01 + 0.5 + 0.01 = 1.02 s.
    ring_->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(0.5, 0.3f), eng::delay(0.01),
                                                      eng::scaleTo(0.5, 0.8f), eng::delay(0.01))));
}

void HintAnimation::HideRoundHint() {
    ring_->stopAllActions();
    ring_->setPosition(kRingParking);
    // Parking alone would not do: RoundHint() moves the ring to its point at once and counts on it
    // being transparent until the delay ends.
    ring_->setOpacity(0);
}

void HintAnimation::HideHint() {
    // Actions stop before the parking below, since a sequence still in its delay would later put
    // the arrow back at its target.
    for (eng::Sprite* sprite : {handSprite_, ring_, arrow_, tapHand_})
        sprite->stopAllActions();
    handSprite_->setPosition(kHandSpriteParking);
    handSprite_->setOpacity(0);
    ring_->setPosition(kRingParking);
    ring_->setOpacity(0);
    arrow_->setPosition(kArrowParking);
    arrow_->setAnchorPoint({0.5f, 0.5f});
    tapHand_->setPosition(kTapHandParking);
}
