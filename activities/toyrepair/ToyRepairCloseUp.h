// What the toy repair hub and its three close-ups share: the hint layers; and for the close-ups,
// the tool (or puzzle piece) in hand through the kit's pick-up, letting it go, the sprayer that
// wets a toy, the end of a rubbing tool, and closing themselves to report to the hub.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"

class HintAnimation;

namespace toyrepair {

// Close-ups are added to the hub's layer at this z-order.
inline constexpr int kCloseUpZ = 1000;
// Tools wait off screen to the right and slide this far in; finished ones leave this far.
inline constexpr float kSlideIn = -700;
inline constexpr float kSlideOut = 800;

// The tapping hand's layer (z-order 80) and the arrow layers (z-order 20), added to `layer`.
void CreateHints(eng::Node* layer, HintAnimation*& tapHint, ArrowHints& arrowHints);

}  // namespace toyrepair

class ToyRepairCloseUp : public GuardFrameLayer {
  public:
    // --- For tests ---
    bool dragging() const { return hand.holding(); }
    HintAnimation* arrowHint(int i) const { return arrowHints[i]; }

  protected:
    // Takes `icon` in hand for the finger of `touch`: the hand hint stops, the tap sounds, and
    // the icon's copy (the kit's pick-up, tagged `number`) follows that finger.
    eng::Sprite* PickUp(const eng::Touch& touch, eng::Sprite* icon, int number);
    // Whether `touch` holds a tool whose copy is still there.
    bool HoldsTool(const eng::Touch& touch) const;
    // The tool let go before its work was done goes back to `icon`; the hand points at it.
    void ReturnTool(eng::Sprite* icon);

    // Tool `number` slides in; once it has arrived (1 s, during which touches are refused) the
    // hand points just left of it.
    void SlideToolIn(int number);
    // The sprayer's puff, hanging stopped from its in-hand copy.
    void AttachSpray(eng::Sprite* copy);
    // One spray over the wet look: counts when the nozzle (the copy's top-left corner, 15
    // below the top) is over `water` and it is not yet fully wet; puffs at most every 0.3 s.
    bool Spray(eng::Sprite* copy, eng::Sprite* water);
    // A rubbing tool's work is done: burst and praise over `water`, which is set to `finalOpacity`;
    // touches locked for `lock` seconds; the copy slides away and is removed 1 s later.
    void FinishRub(eng::Sprite* water, uint8_t finalOpacity, float lock);
    // The close-up closes itself: the pop sound, it shrinks away in 0.5 s, tells the hub
    // `stage` is done and leaves the graph.
    void CloseAndReport(int stage);

    eng::Sprite* background = nullptr;
    std::vector<eng::Sprite*> tools;
    eng::Weak<eng::Sprite> dragSprite;
    eng::Weak<eng::ParticleSystem> sprayParticle;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
