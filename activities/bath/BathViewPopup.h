// The germ popup of the bath: three big germs to tap away; when the last is gone it closes
// itself and tells the bath room, which moves on to the bath.
#pragma once

#include <array>
#include <string>

#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"

class HintAnimation;

namespace eng {
class Sprite;
}

class BathViewPopup : public GuardFrameLayer {
  public:
    // The mark of a germ that was hit (alive germs are fully opaque).
    static constexpr uint8_t kHitOpacity = 254;

    std::string className() const override { return "BathViewPopup"; }
    bool init() override;

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;

  private:
    void HitGerm(eng::Sprite* germ);
    void ClosePopup();

    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, 3> germSprites{};
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
