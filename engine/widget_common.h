// Pieces shared by the menu and the scroll view (not part of the public interface).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace eng::widget {

// Shown only when the node and every ancestor are visible.
inline bool shownInTree(const Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

// The world point lies in the node's content rectangle, edges included.
inline bool hitsContent(const Node* node, Vec2 world) {
    const Size s = node->contentSize();
    return Rect(0.f, 0.f, s.width, s.height).contains(node->convertToNodeSpace(world));
}

// The node of type T drawn last (so seen on top) in root's visible subtree that accepts the
// point: an enabled, shown node whose content rectangle holds it and that `wanted` admits.
template <class T, class Pred>
T* topmostAt(const Node& root, Vec2 world, Pred wanted) {
    std::vector<Node*> nodes;
    root.collectInTreeOrder(nodes, true);
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) {
        return a->globalZOrder() < b->globalZOrder();
    });
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        T* node = dynamic_cast<T*>(*it);
        if (node && node->isEnabled() && wanted(node) && shownInTree(node) &&
            hitsContent(node, world))
            return node;
    }
    return nullptr;
}

// An empty file name means no picture at all.
inline TexturePtr textureOrNone(const std::string& file) {
    return file.empty() ? nullptr : loadTexture(file);
}

// A button's look: the disabled picture while disabled, the active one (selected, pressed) while
// active, the normal one otherwise or when the wanted one is missing.
inline const Texture* look(const TexturePtr& normal, const TexturePtr& active,
                           const TexturePtr& disabled, bool enabled, bool activeNow) {
    if (!enabled) return disabled ? disabled.get() : normal.get();
    if (activeNow && active) return active.get();
    return normal.get();
}

// Draws the picture over the node's box, mirrored about its vertical centre line when flipped.
inline void drawPicture(Canvas& canvas, const Node& node, const Texture* picture,
                        const Affine& toFrame) {
    if (!picture) return;
    const Size s = picture->size();
    const Affine at =
        node.isFlippedX() ? toFrame * Affine{-1.f, 0.f, 0.f, 1.f, s.width, 0.f} : toFrame;
    canvas.drawTexture(*picture, Rect({0, 0}, s), Rect({0, 0}, s), at, node.opacity(), node.color(),
                       BlendMode::Normal);
}

}  // namespace eng::widget
