// Cake decoration, the kitchen's second cooking layer: four rounds, one per decoration panel;
// in each a strip of pictures scrolls in, a tap puts that decoration on the cake preview and a
// done button leads on. After the fourth the hub is given the four picture numbers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scroll_view.h"
#include "kit/SceneFrame.h"

namespace eng {
class Sprite;
}  // namespace eng

class CakeDecoration : public ListenerFrameLayer {
  public:
    static constexpr int kPanels = 4;
    static constexpr int kMaxPictures = 5;
    static constexpr eng::Vec2 kScrollParking{2000, 2000};

    static eng::Scene* createScene();
    static CakeDecoration* create();
    std::string className() const override { return "CakeDecoration"; }
    bool init() override;

    void TouchEvent_SubThumb(eng::PushButton* sender, eng::ButtonEvent type);

    // The thumbnail and the decoration of a panel's picture (both numbered from 1).
    static std::string ThumbFile(int panel, int picture);
    static std::string UseFile(int panel, int picture);

    // For the tests: the panel of the round on show, 0 to 3, and 4 once all are done.
    int current() const { return currentPanel; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;

  private:
    void buildScrollView(int panel);
    // The strip of the current panel comes in: to its right end, then back over the pause.
    void slideStrip(int panel);

    eng::Sprite* background = nullptr;
    eng::Sprite* decorationPanel = nullptr;
    std::array<eng::ScrollView*, kPanels> scrollViews{};
    std::array<std::vector<eng::PushButton*>, kPanels> thumbButtons{};
    std::array<eng::Sprite*, kPanels> decorationPreviews{};
    eng::Sprite* doneButton = nullptr;
    int currentPanel = 0;
    eng::Sprite* plate = nullptr;
};
