// The bath room, first scene of level 1: undress, the germ popup, the bath close-up, drying.
// The stage order is fixed; the two popups report back through ToolsEntry.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"
#include "kit/ToolPickup.h"

class HintAnimation;

namespace eng {
class ProgressBar;
}

class BathView : public GuardFrameLayer {
  public:
    static constexpr int kDress = 0;
    static constexpr int kDryer = 1;
    static constexpr int kInUseTag = kToolInUseTag;
    // Where the dress is thrown: the dustbin's mouth.
    static constexpr eng::Vec2 kDustbinMouth{656, 370};
    // The panda's body, which the dryer's nozzle must reach.
    static constexpr eng::Rect kBodyRect{194, 288, 386, 500};
    static constexpr float kBarStep = 0.415f;

    static eng::Scene* createScene();
    std::string className() const override { return "BathView"; }
    bool init() override;

    // 0: the germ popup is done; 1: the bath close-up is done.
    void ToolsEntry(int stage);
    void ShowHint(int tool);

    // --- For tests and the popups ---
    bool dragging() const { return hand.holding(); }
    // The drying counter, kept in the first germ's opacity.
    int dryingCounter() const;
    HintAnimation* arrowHint(int i) const { return arrowHints[i]; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void BuildLayout();
    void StartIdleActions();
    void ThrowDress();
    void DryStep();
    void FinishDrying();

    eng::Sprite* background = nullptr;
    std::vector<eng::Sprite*> toolSprites;
    eng::Weak<eng::Sprite> dragSprite;
    eng::Sprite* dirtSprite = nullptr;
    std::array<eng::Sprite*, 3> germSprites{};
    eng::Sprite* eyelids = nullptr;
    eng::Sprite* dustbin = nullptr;
    eng::Sprite* progressBack = nullptr;
    eng::ProgressBar* progressBar = nullptr;
    eng::Weak<eng::ParticleSystem> dryerParticle;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
