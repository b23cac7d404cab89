/*
 * Fills a fixed array of hint layers under a scene and passes show and hide requests on to them; a
 * slot whose layer could not be made holds null and is skipped.
 */
#include "kit/ArrowHints.h"

#include "engine/node.h"
#include "kit/HintAnimation.h"

bool ArrowHints::create(eng::Node* parent, int z, HideAlso also) {
    also_ = also;
    bool all = true;
    // Taken by reference, so each new pointer lands in the array itself.
    for (HintAnimation*& layer : layers_) {
        layer = HintAnimation::create();
        if (layer)
            parent->addChild(layer, z);
        else
            all = false;
    }
    return all;
}

bool ArrowHints::create(eng::Node* parent, int z) {
    return create(parent, z, HideAlso{});
}

HintAnimation* ArrowHints::operator[](int i) const {
    if (i < 0 || i >= kCount) return nullptr;
    return layers_[static_cast<size_t>(i)];
}

void ArrowHints::Show(int i, eng::Vec2 point) const {
    // The index operator answers null for a bad index or an empty slot, which makes this a no-op.
    if (HintAnimation* layer = (*this)[i]) layer->ShowArrowHint(point, 0, 0, 0);
}

void ArrowHints::HideAllArrowHint() const {
    if (also_.tapHint) also_.tapHint->HideHint();
    for (HintAnimation* layer : layers_) {
        if (!layer) continue;
        layer->HideArrowHint();
        if (also_.rings) layer->HideRoundHint();
    }
}
