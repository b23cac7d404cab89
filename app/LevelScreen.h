// Where the child picks one of the nine activities: their pictures lie side by side on a strip
// one screen width apart that the finger drags (four times as fast as the finger), a short tap on
// a picture starts that activity, and a home button leads back to the menu. The strip's place is
// remembered between visits; on the first visit of a run it scrolls from the last picture to the
// first by itself.
#pragma once

#include <array>
#include <string>

#include "kit/SceneFrame.h"

namespace eng {
class Sprite;
}

class LevelScreen : public GuardFrameLayer {
  public:
    static constexpr int kLevels = 9;
    static constexpr float kPictureSpacing = 768.f;
    // Strip x with picture 9 in view, and with picture 1 in view.
    static constexpr float kStripMinX = -kPictureSpacing * (kLevels - 1);
    static constexpr float kStripMaxX = 0.f;
    static constexpr float kDragFactor = 4.f;
    // A touch that ends farther than this from where it began is a drag and selects nothing.
    static constexpr float kTapSlop = 40.f;

    static eng::Scene* createScene();
    bool init() override;
    std::string className() const override { return "LevelScreen"; }

    // Picture k, 1 to 9.
    eng::Sprite* picture(int k) const { return pictures_[static_cast<size_t>(k - 1)]; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    // Only a tap that finds no picture leaves its point in the log.
    bool logsTouchEnd() const override { return tapMissed_; }

  private:
    void buildLayout();
    void goHome();
    // The first picture whose box holds the layer point, 1 to 9, or 0 for none.
    int pictureAt(eng::Vec2 layerPoint) const;
    void pickLevel(int level);

    bool tapMissed_ = false;
    eng::Sprite* home_ = nullptr;
    eng::Sprite* background_ = nullptr;
    eng::Layer* strip_ = nullptr;
    std::array<eng::Sprite*, kLevels> pictures_{};
};
