// Hints for small children: a tapping hand, a bouncing arrow and a pulsing ring, on a
// transparent layer that a scene adds at its own origin (so design coordinates apply) and then
// drives. Each show first stops what its sprite was doing, so calling it again restarts the hint
// elsewhere; hints are hidden by parking them far outside the design area, never removed.
// Angles are degrees clockwise; delays are seconds.
#pragma once

#include <cstdint>
#include <string>

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {
class Sprite;
class Scene;
}  // namespace eng

class HintAnimation : public eng::Layer {
  public:
    // Parking places, far outside the design area.
    static constexpr eng::Vec2 kArrowParking{10000, 10000};
    static constexpr eng::Vec2 kTapHandParking{10000, 10000};
    static constexpr eng::Vec2 kRingParking{10000, 100000};
    static constexpr eng::Vec2 kHandSpriteParking{10000, 100000};
    // Rounds of the "endless" hint loops: finite, but longer than any play.
    static constexpr uint32_t kHintRounds = 4294967294u;

    // Null when the layer cannot be made.
    static HintAnimation* create();
    // A scene holding one hint layer (for trying the hints out on their own).
    static eng::Scene* createScene();

    bool init() override;
    std::string className() const override { return "HintAnimation"; }

    // The arrow's bounce offset for a direction 0..7 (down, up, right, left, down-left, up-right,
    // down-right, up-left; 15 points); (0, 0) for any other direction.
    static eng::Vec2 ArrowOffset(int direction);

    // Hand pressing at `point` (its top-left corner is the fingertip), one press per second.
    void ShowTapHintHand(eng::Vec2 point, float rotation, float delay);
    // The arrow pressing at `point` with its tip (anchor (0.5, 1)), which later arrow hints
    // keep until HideHint.
    void ShowTapHintArrow(eng::Vec2 point, float rotation, float delay);
    // The arrow bouncing between `point` and point + ArrowOffset(direction), 0.5 s each way.
    // Visibility and anchor are left as they are; until the delay ends the arrow stays put.
    void ShowArrowHint(eng::Vec2 point, float rotation, float delay, int direction);
    void HideArrowHint();
    // The ring pulses from the call on but stays transparent until the delay has passed.
    void RoundHint(eng::Vec2 point, float delay);
    void HideRoundHint();
    // Stops and parks every hint sprite; resets the arrow's anchor to its centre.
    void HideHint();

    eng::Sprite* tapHand() const { return tapHand_; }
    eng::Sprite* arrow() const { return arrow_; }
    eng::Sprite* ring() const { return ring_; }
    // The never-shown sprite whose texture the tap hand shares.
    eng::Sprite* handSprite() const { return handSprite_; }

  private:
    eng::Sprite* handSprite_ = nullptr;
    eng::Sprite* tapHand_ = nullptr;
    eng::Sprite* ring_ = nullptr;
    eng::Sprite* arrow_ = nullptr;
};
