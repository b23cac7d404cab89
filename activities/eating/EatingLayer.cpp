#include "activities/eating/EatingLayer.h"

#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {
constexpr int kTapHintZ = 80;
constexpr int kArrowHintZ = 20;
constexpr float kBackdropScale = 4.25f;
constexpr uint8_t kBackdropOpacity = 150;
}  // namespace

std::string EatingLayer::NumberedFile(const char* prefix, int number) {
    return prefix + std::to_string(number + 1) + ".png";
}

void EatingLayer::AddBackdrop() {
    eng::ColorLayer* dim = eng::ColorLayer::create({0, 0, 0, kBackdropOpacity});
    if (!dim) return;
    dim->setScale(kBackdropScale);
    addChild(dim);
}

eng::Sprite* EatingLayer::AddItem(const std::string& file, eng::Vec2 position, int z) {
    eng::Sprite* sprite = createSprite(this, file, position, z);
    foodItems.emplace_back(sprite);
    return sprite;
}

void EatingLayer::AddHints() {
    tapHint = HintAnimation::create();
    addChild(tapHint, kTapHintZ);
    arrowHints.create(this, kArrowHintZ);
}

int EatingLayer::PickItem() const {
    return HitTool(foodItems, this, touchPoint);
}

void EatingLayer::PickUp(const eng::Touch& touch, int number, eng::TexturePtr texture) {
    PickUpTool(this, tapHint, hand, touch, item(number), number, touchPoint, dragSprite)
        ->setTexture(std::move(texture));
}

eng::Sprite* EatingLayer::FollowFinger() {
    eng::Sprite* copy = dragSprite.get();
    if (!hand.holding() || !copy) return nullptr;
    copy->setPosition(touchPoint);
    return copy;
}

void EatingLayer::PutBack() {
    eng::Sprite* copy = dragSprite.get();
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    hand.letGo();
    if (copy && copy->tag() >= 0 && copy->tag() < itemCount()) {
        eng::Sprite* held = item(copy->tag());
        tapHint->ShowTapHintHand(held->position(), 0, 0);
        PutBackTool(held, dragSprite);
    }
    DropCopy();
}

void EatingLayer::DropCopy() {
    hand.letGo();
    if (eng::Sprite* copy = dragSprite.get()) copy->removeFromParent();
    dragSprite.reset();
}
