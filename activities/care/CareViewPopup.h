// The ear close-up of the care room: seven dirt spots rubbed out of the ear with the ear bud.
// When the last is clean the popup shrinks away and tells the room, which brings the X-ray.
#pragma once

#include <array>
#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"
#include "kit/ToolPickup.h"

class HintAnimation;

namespace eng {
class ParticleSystem;
}

class CareViewPopup : public GuardFrameLayer {
  public:
    static constexpr int kSpotCount = 7;
    static constexpr int kInUseTag = kToolInUseTag;
    // Where the ear bud waits on the popup once it has slid in.
    static constexpr eng::Vec2 kEarBudPlace{540, 340};

    std::string className() const override { return "CareViewPopup"; }
    bool init() override;

    // --- For tests ---
    bool dragging() const { return hand.holding(); }
    int cleanedSpots() const { return earDirtsCleaned; }
    eng::ParticleSystem* mop() const { return mopParticle; }
    HintAnimation* arrowHint(int i) const { return arrowHints[i]; }
    // The bud's cotton tip: near the top-left corner of the drag copy's box.
    static eng::Vec2 TipFor(const eng::Rect& dragBox);

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void CleanSpot(eng::Sprite* dirt, eng::Vec2 tip);
    void ClosePopup();

    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, kSpotCount> earDirts{};
    std::array<eng::Sprite*, 1> toolSprites{};
    eng::Weak<eng::Sprite> dragSprite;
    int earDirtsCleaned = 0;
    eng::ParticleSystem* mopParticle = nullptr;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
