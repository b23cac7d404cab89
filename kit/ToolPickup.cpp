/*
 * Swaps a touched tool for a copy that can be dragged, and swaps it back. PickUpTool wraps
 * TakeTool and ReturnTool wraps PutBackTool, adding the hints, the Hand and, on picking up, the
 * tap sound. The tag TakeTool sets helps keep HitTool off a tool until PutBackTool clears it.
 */
#include "kit/ToolPickup.h"

#include "engine/audio.h"
#include "kit/ArrowHints.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

int HitTool(std::span<eng::Sprite* const> tools, const eng::Node* layer, eng::Vec2 touchPoint) {
    const eng::Vec2 world = layer->convertToWorldSpace(touchPoint);
    for (size_t i = 0; i < tools.size(); ++i) {
        const eng::Sprite* t = tools[i];
        if (!t->parent()) continue;
        // Tools may hang under different parents, and boundingBox is measured in the parent's
        // space, so the world point is converted anew for each.
        const eng::Vec2 local = t->parent()->convertToNodeSpace(world);
        if (t->boundingBox().contains(local) && t->isVisible() && t->tag() != kToolInUseTag &&
            t->opacity() == 255)
            return static_cast<int>(i);
    }
    return -1;
}

eng::Sprite* TakeTool(eng::Node* layer, eng::Sprite* tool, int number, eng::Vec2 at) {
    tool->setVisible(false);
    tool->setTag(kToolInUseTag);
    eng::Sprite* copy = createSprite(layer, tool->texture(), at, 100);
    copy->setTag(number);
    copy->setName("dragCopy");
    return copy;
}

void PutBackTool(eng::Sprite* tool, eng::Weak<eng::Sprite>& copy) {
    tool->setTag(0);
    tool->setVisible(true);
    // The copy may already be gone, which leaves the weak reference empty.
    if (eng::Sprite* c = copy.get()) c->removeFromParent();
    copy.reset();
}

void Hand::take(const eng::Touch& touch) {
    holding_ = true;
    finger_ = touch.id;
}

void Hand::stopLoop() {
    // Id 0 means no loop, so a second call after the reset does nothing.
    if (loopId_ == 0) return;
    eng::Audio::get().stopEffect(loopId_);
    loopId_ = 0;
}

eng::Sprite* PickUpTool(eng::Node* layer, HintAnimation* tapHint, Hand& hand,
                        const eng::Touch& touch, eng::Sprite* tool, int number, eng::Vec2 at,
                        eng::Weak<eng::Sprite>& copy) {
    tapHint->stopAllActions();
    tapHint->HideHint();
    TapSound();
    eng::Sprite* made = TakeTool(layer, tool, number, at);
    copy = made;
    hand.take(touch);
    return made;
}

void ReturnTool(const ArrowHints& arrowHints, HintAnimation* tapHint, Hand& hand, eng::Sprite* tool,
                eng::Vec2 hintAt, eng::Weak<eng::Sprite>& copy) {
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    tapHint->ShowTapHintHand(hintAt, 0, 0);
    hand.letGo();
    PutBackTool(tool, copy);
}
