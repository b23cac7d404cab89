// The splash, first scene of every launch: the panda over a bar that fills while the host
// settles the privacy consent and, if it can, loads an advertisement; then a fade to the menu.
// Without an advertisement the bar takes 101 ticks of 0.6 s; once one is loaded (asked every
// second) the rest comes every 0.05 s. While the consent is open and the device is online, a
// tick changes nothing.
#pragma once

#include <optional>
#include <string>

#include "kit/SceneFrame.h"

namespace eng {
class Label;
class ProgressBar;
}  // namespace eng

class First_Screen : public FramedLayer {
  public:
    static constexpr float kEnterDelay = 2.0f;
    static constexpr float kSlowTick = 0.6f;
    static constexpr float kFastTick = 0.05f;
    static constexpr float kAdPoll = 1.0f;
    // The tick that reaches this count ends the splash.
    static constexpr int kLastTick = 101;

    static eng::Scene* createScene();
    bool init() override;
    std::string className() const override { return "First_Screen"; }

    // Starts the ticks and the advertisement poll.
    void Enter_Effect();
    // Moves to the fast ticks once the host has an advertisement loaded.
    void AdLoad();
    // One tick of the bar.
    void progress_done();

    // Whether a tick may move the bar: the consent is settled, or the host has no consent step
    // (no "CheckConsent"; waiting would never end), or the device is not known to be online.
    static bool BarMayMove(bool consent, bool hostHasConsentStep, std::optional<bool> online);

    int tickCount() const { return counter_; }

  private:
    void buildLayout();
    void registerTouch();
    // Asks the host what BarMayMove needs, the connectivity only while the consent is open.
    bool mayAdvance() const;
    void finish();

    int counter_ = 0;
    eng::Label* label_ = nullptr;
    eng::ProgressBar* bar_ = nullptr;
    eng::Layer* emptyLayer_ = nullptr;
};
