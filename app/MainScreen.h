// The title screen the splash fades into and the level screen's home button returns to: the
// pulsing title and play button, the idle panda, and small sound, rate and share buttons. Every
// button tap runs a delay on the background, which blocks the next tap until it ends.
#pragma once

#include <string>

#include "kit/SceneFrame.h"

namespace eng {
class Sprite;
class SkeletonNode;
}  // namespace eng

class MainScreen : public GuardFrameLayer {
  public:
    // Play blocks every tap until the level screen has replaced the menu.
    static constexpr float kPlayLock = 10.f;
    // Sound (and with it rate and share) answers at most every 0.4 s.
    static constexpr float kSoundLock = 0.4f;

    static eng::Scene* createScene();
    bool init() override;
    std::string className() const override { return "MainScreen"; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;

  private:
    void buildLayout();
    void play();
    void switchSound();
    void share();

    eng::Sprite* background_ = nullptr;
    eng::Sprite* title_ = nullptr;
    eng::Sprite* play_ = nullptr;
    eng::Sprite* sound_ = nullptr;
    eng::Sprite* share_ = nullptr;
    eng::Sprite* rate_ = nullptr;
    eng::SkeletonNode* panda_ = nullptr;
};
