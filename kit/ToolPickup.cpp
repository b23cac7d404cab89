#include "kit/ToolPickup.h"

#include "kit/Helpers.h"

int HitTool(const std::vector<eng::Sprite*>& tools, const eng::Node* layer, eng::Vec2 touchPoint) {
    const eng::Vec2 world = layer->convertToWorldSpace(touchPoint);
    for (size_t i = 0; i < tools.size(); ++i) {
        const eng::Sprite* t = tools[i];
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
    return copy;
}

void PutBackTool(eng::Sprite* tool, eng::Weak<eng::Sprite>& copy) {
    tool->setTag(0);
    tool->setVisible(true);
    if (eng::Sprite* c = copy.get()) c->removeFromParent();
    copy.reset();
}
