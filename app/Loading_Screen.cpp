// MINIMAL STAND-IN: an empty screen under the loading screen's name. The shell replaces this file
// with the real screen.
#include "app/Loading_Screen.h"

#include "kit/SceneFrame.h"

eng::Scene* Loading_Screen::createScene() {
    return createSceneFor<Loading_Screen>();
}

bool Loading_Screen::init() {
    return eng::Layer::init();
}
