// What the monkey's pieces share: the fixed clock, short texts, and reading the scene graph.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "tests/monkey/rng.h"

namespace monkey {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerSecond = 60;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string pointText(eng::Vec2 p);

// The class of the scene's first layer (the screen it shows); "none" without a scene.
std::string sceneClass(const eng::Scene* scene);
long treeSize(const eng::Node* node);
void forEachNode(eng::Node* node, const std::function<void(eng::Node*)>& fn);
bool shownOnScreen(const eng::Node* node);
eng::Vec2 worldCentre(const eng::Node* node);

// The world boxes of the scene's shown pictures worth aiming at: not full-screen layers and
// backgrounds, and centred on the screen.
std::vector<eng::Rect> aimBoxes(eng::Scene* scene);
// A point on the screen: often inside one of the boxes, else anywhere.
eng::Vec2 aimPoint(Rng& rng, const std::vector<eng::Rect>& boxes, eng::Size screen);

template <class T>
std::vector<T*> nodesOf(eng::Node* root) {
    std::vector<T*> out;
    if (!root) return out;
    forEachNode(root, [&](eng::Node* n) {
        if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    });
    return out;
}

}  // namespace monkey
