// The oil close-up of the garage: the two machine parts dragged onto their black silhouettes,
// then, on its own, the oil can slides in, oil drips twice, the first part spins and a shower
// falls. Hands back with Scooter::ShowPanelItem(6) 12 s after the second part was fitted.
#pragma once

#include <array>
#include <string>

#include "activities/scooter/GarageHelpers.h"
#include "activities/scooter/GaragePopup.h"
#include "engine/geometry.h"
#include "kit/ArrowHints.h"

class HintAnimation;

namespace eng {
class Sprite;
}

class OilPopup : public GaragePopup {
  public:
    static constexpr int kFirstPart = 0, kSecondPart = 1, kOilCan = 2;
    static constexpr int kToolCount = 3;
    // The parts are the only tools with a target; the oil can is brought in and shown.
    static constexpr int kPartCount = 2;

    static eng::Scene* createScene();
    std::string className() const override { return "OilPopup"; }
    bool init() override;

    void ShowHint();
    void toolTouchEnd();

    // --- For tests ---
    int selected() const { return selectedTool; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void createLayout();
    void Fit(int part);
    void Pour();
    void HandBack();

    std::array<eng::Sprite*, kPartCount> machineTargets{};
    eng::Sprite* oilDrop = nullptr;
    std::array<eng::Sprite*, kToolCount> panelTools{};
    std::array<eng::Sprite*, kToolCount> workTools{};
    std::array<eng::Vec2, kToolCount> toolHome{};
    int selectedTool = -1;
    unsigned effectId = 0;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
