/*
 * Gives the playroom's games their close-button press, a tap lock, the way back to the level
 * screen and formatted asset names, with no state kept here between calls.
 */
#include "activities/playroom/PlayroomHelpers.h"

#include <cstdio>

#include "app/LevelScreen.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/node.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/SceneFrame.h"

namespace {
constexpr float kCloseLock = 1.0f;
constexpr float kBackFade = 0.5f;
constexpr double kTapLock = 1.0;
}  // namespace

void playroom::PressClose(ListenerFrameLayer* layer, eng::Node* closeButton) {
    TapButtonSound();
    ScaleInOutEffectOnce(closeButton);
    layer->HoldTouchOFF(kCloseLock);
}

bool playroom::TakeLockedTap(eng::Node* node, eng::Vec2 point) {
    // The idle action counts as one and the lock's delay makes two, so further taps fail until the
    // delay ends. A node running no action is refused too.
    if (!node->boundingBox().contains(point) || node->runningActionCount() != 1) return false;
    TapButtonSound();
    node->runAction(eng::delay(kTapLock));
    return true;
}

void playroom::LeaveToLevelScreen() {
    if (eng::Scene* scene = LevelScreen::createScene())
        eng::director().replaceScene(scene, kBackFade);
}

std::string playroom::FileName(const char* format, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}
