// MINIMAL STAND-IN: a dimmed screen that takes every touch and closes on the first tap. The shell
// replaces this file with the real popup.
#include "app/ExitPopup.h"

#include "engine/node.h"

bool ExitPopup::init() {
    if (!ListenerFrameLayer::init()) return false;
    if (eng::ColorLayer* dim = eng::ColorLayer::create({0, 0, 0, 150})) addChild(dim);
    scheduleOnce(
        "setTouchRegister", [this](float) { setTouchRegister(); }, 0);
    return true;
}

bool ExitPopup::onTouchBegan(const eng::Touch&) {
    removeFromParent();
    return true;
}
