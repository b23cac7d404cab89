// The screen between two activities: the panda over a bar that fills in 6 s under a box
// advertisement, then the next activity starts (after the ninth, the first again). It answers
// no touch and no back key.
#pragma once

#include <string>

#include "kit/SceneFrame.h"

namespace eng {
class ProgressBar;
}

class Loading_Screen : public FramedLayer {
  public:
    static constexpr float kFillTime = 6.0f;
    // The back key stays off this long after the screen appears.
    static constexpr float kKeyBackHold = 1.0f;

    static eng::Scene* createScene();
    bool init() override;
    std::string className() const override { return "Loading_Screen"; }

    // Listener switches, as in the listener-switch frame.
    void TouchOff();
    void TouchOn();
    void DisableKeyBack();
    void EnabledKeyBack();
    // Touches off now and on again `seconds` later, replacing a pending switch-on.
    void Touch_Method(float seconds);

    bool isTouchOn() const;
    bool isKeyBackOn() const;

  private:
    void registerListeners();
    // The bar is full: on to the next activity.
    void nextLevel();

    eng::ProgressBar* bar_ = nullptr;
    eng::TouchListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;
};
