// MINIMAL STAND-IN for the exit confirmation popup, so the settings panel's menu button has
// something to open; the shell replaces it with the real popup under the same name.
#pragma once

#include <string>

#include "kit/SceneFrame.h"

class ExitPopup : public ListenerFrameLayer {
  public:
    static ExitPopup* create() { return eng::create<ExitPopup>(); }
    bool init() override;
    std::string className() const override { return "ExitPopup"; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
};
