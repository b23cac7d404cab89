// The colour picker, the garage's last step: five swatches repaint the preview; the close
// button applies the previewed colour to the garage's scooter (Scooter::ScooterColor).
#pragma once

#include <array>
#include <string>

#include "activities/scooter/GaragePopup.h"

namespace eng {
class Sprite;
}

class Scooter_Color : public GaragePopup {
  public:
    static constexpr int kSwatchCount = 5;

    static eng::Scene* createScene();
    std::string className() const override { return "Scooter_Color"; }
    bool init() override;

    // The previewed colour number, kept in the preview's tag.
    int chosenColour() const;

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;

  private:
    std::array<eng::Sprite*, kSwatchCount> swatches{};
    eng::Sprite* preview = nullptr;
    eng::Sprite* closeButton = nullptr;
};
