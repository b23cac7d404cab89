#include "tests/monkey/common.h"

#include <cstdarg>
#include <cstdio>

namespace monkey {

std::string format(const char* fmt, ...) {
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

bool shownOnScreen(const eng::Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

eng::Vec2 worldCentre(const eng::Node* node) {
    const eng::Size s = node->contentSize();
    return node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
}

}  // namespace monkey
