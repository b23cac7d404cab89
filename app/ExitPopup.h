// Asks whether to leave the activity: opened by the settings panel's menu button, it dims the
// whole screen, shows a box advertisement and takes every touch while it is open. Yes leaves for
// the level screen; no closes it and the activity goes on.
#pragma once

#include <functional>
#include <string>

#include "kit/SceneFrame.h"

namespace eng {
class ColorLayer;
class Sprite;
}  // namespace eng

class ExitPopup : public ListenerFrameLayer {
  public:
    // Drawn, and first for touches, above every other node of the scene.
    static constexpr float kGlobalZ = 10.f;
    // The chosen button pulses this long before its choice takes effect.
    static constexpr float kChoiceDelay = 0.4f;

    // Null when the popup cannot be made. The settings panel adds it to itself.
    static ExitPopup* create();
    bool init() override;
    std::string className() const override { return "ExitPopup"; }
    void onExit() override;

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;

  private:
    void choose(eng::Sprite* button, std::function<void()> then);
    void stay();
    void leave();

    eng::ColorLayer* dim_ = nullptr;
    eng::Sprite* yes_ = nullptr;
    eng::Sprite* no_ = nullptr;
    // Set once a button's choice has made its advertisement calls.
    bool answered_ = false;
};
