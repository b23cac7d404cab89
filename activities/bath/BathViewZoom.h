// The bath close-up: the shampoo bottle, then seven tools in a fixed order, each filling or
// emptying a foam or water layer over the panda; the rubber toy ends it and the bath room goes
// on to the drying.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"
#include "kit/ToolPickup.h"

class HintAnimation;

class BathViewZoom : public GuardFrameLayer {
  public:
    enum Tool { ShampooHand, Shower, Soap, Sponge, ShowerAgain, Towel, RubberToy, ToolCount };
    static constexpr int kInUseTag = kToolInUseTag;
    // The tub's water, which the toy has to touch.
    static constexpr eng::Rect kWaterBand{81, 393, 500, 50};

    std::string className() const override { return "BathViewZoom"; }
    bool init() override;

    // Slides tool `tool` in; its hand hint follows once it has arrived.
    void ToolsEntry(int tool);
    void ShowHint(int tool);

    // --- For tests ---
    bool dragging() const { return hand.holding(); }

    static bool IsShower(int tool) { return tool == Shower || tool == ShowerAgain; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void BuildLayout();
    void TapBottle();
    void ShowerStep(eng::Sprite* copy);
    void RubStep(eng::Sprite* copy);
    void FinishRub(int tool, eng::Sprite* copy);
    void ToyInWater(eng::Sprite* copy);
    // Where the hand points for a tool: below the shower heads, beside the others.
    eng::Vec2 HintPoint(int tool) const;
    eng::Sprite* Layer(int which) const;

    eng::Sprite* background = nullptr;
    eng::Sprite* dirtSprite = nullptr;
    eng::Sprite* shampooBottle = nullptr;
    eng::Sprite* shampooDrop = nullptr;
    eng::Sprite* bubbleSprite1 = nullptr;
    eng::Sprite* bubbleSprite2 = nullptr;
    eng::Sprite* waterDrops = nullptr;
    std::vector<eng::Sprite*> toolSprites;
    eng::Weak<eng::Sprite> dragSprite;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
