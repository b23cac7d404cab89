#include "activities/eating/EatingLayer.h"

#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {
constexpr int kTapHintZ = 80;
constexpr int kArrowHintZ = 20;
constexpr int kDragZ = 100;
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
    for (HintAnimation*& hint : arrowHints) {
        hint = HintAnimation::create();
        addChild(hint, kArrowHintZ);
    }
}

void EatingLayer::HideAllArrowHint() {
    for (HintAnimation* hint : arrowHints)
        if (hint) hint->HideArrowHint();
}

int EatingLayer::PickItem() const {
    const eng::Vec2 world = convertToWorldSpace(touchPoint);
    for (size_t i = 0; i < foodItems.size(); ++i) {
        const eng::Sprite* item = foodItems[i].get();
        const eng::Vec2 local = item->parent() ? item->parent()->convertToNodeSpace(world) : world;
        if (item->boundingBox().contains(local) && item->isVisible() && item->tag() != kInUseTag &&
            item->opacity() == 255)
            return static_cast<int>(i);
    }
    return -1;
}

void EatingLayer::PickUp(int number, eng::TexturePtr texture) {
    tapHint->stopAllActions();
    tapHint->HideHint();
    TapSound();
    eng::Sprite* picked = item(number);
    picked->setVisible(false);
    picked->setTag(kInUseTag);
    eng::Sprite* copy = createSprite(this, std::move(texture), touchPoint, kDragZ);
    copy->setTag(number);
    dragSprite = copy;
    isDragging = true;
}

eng::Sprite* EatingLayer::FollowFinger() {
    eng::Sprite* copy = dragSprite.get();
    if (!isDragging || !copy) return nullptr;
    copy->setPosition(touchPoint);
    return copy;
}

void EatingLayer::PutBack() {
    eng::Sprite* copy = dragSprite.get();
    HideAllArrowHint();
    tapHint->HideHint();
    isDragging = false;
    if (copy && copy->tag() >= 0 && copy->tag() < itemCount()) {
        eng::Sprite* held = item(copy->tag());
        tapHint->ShowTapHintHand(held->position(), 0, 0);
        held->setTag(0);
        held->setVisible(true);
    }
    DropCopy();
}

void EatingLayer::DropCopy() {
    isDragging = false;
    if (eng::Sprite* copy = dragSprite.get()) copy->removeFromParent();
    dragSprite.reset();
}
