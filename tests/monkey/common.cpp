/*
 * Walks the engine's node tree for what a scene shows and turns that into points to touch.
 * aimBoxes visits the tree through forEachNode, tests each node with shownOnScreen and collects
 * world boxes, from which aimPoint draws a point. No state is kept between calls: the randomness
 * comes from the caller's Rng.
 */
#include "tests/monkey/common.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace monkey {

std::string format(const char* fmt, ...) {
    // vsnprintf writes at most 511 characters and the ending zero here, so longer text is cut
    // short.
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

std::string pointText(eng::Vec2 p) {
    return format("(%.0f,%.0f)", p.x, p.y);
}

std::string sceneClass(const eng::Scene* scene) {
    if (!scene) return "none";
    return scene->children().empty() ? scene->className() : scene->children().front()->className();
}

long treeSize(const eng::Node* node) {
    long n = 1;
    for (const eng::Node* child : node->children())
        n += treeSize(child);
    return n;
}

void forEachNode(eng::Node* node, const std::function<void(eng::Node*)>& fn) {
    // fn only reads, so the child lists stay as they are while they are walked.
    fn(node);
    for (eng::Node* child : node->children())
        forEachNode(child, fn);
}

// Tests the visible flags only, not the position: one hidden ancestor hides the node, and a null
// node counts as shown.
bool shownOnScreen(const eng::Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

eng::Vec2 worldCentre(const eng::Node* node) {
    const eng::Size s = node->contentSize();
    return node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
}

std::vector<eng::Rect> aimBoxes(eng::Scene* scene) {
    std::vector<eng::Rect> boxes;
    const eng::Size screen = eng::director().winSize();
    if (!scene) return boxes;
    forEachNode(scene, [&](eng::Node* n) {
        const eng::Size s = n->contentSize();
        if (n == scene || s.width <= 0 || s.height <= 0 || !shownOnScreen(n)) return;
        // On a screen of 1000 by 2000, a box of 950 by 1300 is dropped below, but a bar of 950 by
        // 200 stays.
        const eng::Rect box = n->nodeToWorldTransform().apply(eng::Rect{0, 0, s.width, s.height});
        // Full-screen layers and backgrounds say nothing about where to aim.
        if (box.size.width >= screen.width * 0.9f && box.size.height >= screen.height * 0.6f)
            return;
        const eng::Vec2 c = box.center();
        if (c.x < 0 || c.y < 0 || c.x > screen.width || c.y > screen.height) return;
        boxes.push_back(box);
    });
    return boxes;
}

eng::Vec2 aimPoint(Rng& rng, const std::vector<eng::Rect>& boxes, eng::Size screen) {
    if (!boxes.empty() && rng.chance(0.55)) {
        const eng::Rect& r =
            boxes[static_cast<size_t>(rng.range(0, static_cast<int>(boxes.size()) - 1))];
        // Keeps to the middle 80 percent of the box: from x 100 and width 200 it gives 120 to 280.
        // The clamp is needed because only the box's centre has to be on the screen.
        const float x = r.minX() + r.size.width * static_cast<float>(rng.real(0.1, 0.9));
        const float y = r.minY() + r.size.height * static_cast<float>(rng.real(0.1, 0.9));
        return {std::clamp(x, 0.f, screen.width - 1), std::clamp(y, 0.f, screen.height - 1)};
    }
    return {static_cast<float>(rng.real(0, screen.width)),
            static_cast<float>(rng.real(0, screen.height))};
}

}  // namespace monkey
