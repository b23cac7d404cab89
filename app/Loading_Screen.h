// The screen between two activities: the panda over a bar that fills in 6 s under a box
// advertisement, then the next activity starts (after the ninth, the first again). It answers
// no touch and no back key.
#pragma once

#include <string>

#include "kit/SceneFrame.h"

namespace eng {
class ProgressBar;
}

class Loading_Screen : public ListenerFrameLayer {
  public:
    static constexpr float kFillTime = 6.0f;
    // The back key stays off this long after the screen appears.
    static constexpr float kKeyBackHold = 1.0f;

    static eng::Scene* createScene();
    bool init() override;
    std::string className() const override { return "Loading_Screen"; }

    // The frame's listener switches, under this screen's names.
    void TouchOff() { DisableTouch(); }
    void TouchOn() { EnableTouch(); }
    void DisableKeyBack() { DisableBackKey(); }
    void EnabledKeyBack() { EnableBackKey(); }
    // Touches off now and on again `seconds` later, replacing a pending switch-on.
    void Touch_Method(float seconds) { HoldTouchOFF(seconds); }

    bool isTouchOn() const { return isTouchEnabled(); }
    bool isKeyBackOn() const { return isBackKeyEnabled(); }

  protected:
    void onTouchEnded(const eng::Touch& touch) override;
    // A cancelled touch is no end: nothing is logged.
    void onTouchCancelled(const eng::Touch& touch) override;

  private:
    // The bar is full: on to the next activity.
    void nextLevel();

    eng::ProgressBar* bar_ = nullptr;
};
