// Cake making, the kitchen's first cooking layer: three ingredients into the mixing bowl in any
// order, the whisk, the mix poured into the steel bowl, the steel bowl into the oven; then the
// hub is asked for the decoration step.
#pragma once

#include <array>
#include <string>

#include "activities/kitchen/CookingLayer.h"

namespace eng {
class ParticleSystem;
}  // namespace eng

class CakeMaking : public CookingLayer {
  public:
    static constexpr int kWhisk = 3;

    static eng::Scene* createScene();
    static CakeMaking* create();
    std::string className() const override { return "CakeMaking"; }
    bool init() override;

    void createPanel();
    void ShowArrowHint(int);

    // For the tests: whether a bowl is in the hand.
    bool draggingBowl() const { return isDraggingBowl; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

    eng::Vec2 arrowTargetFor(int tool) const override;
    bool keepsPanelPicture(int tool) const override { return tool == 1; }

  private:
    void pickBowl(const eng::Touch& touch, eng::Vec2 arrowTarget);
    void useTool(int tool, eng::Sprite* use);
    void pourStart(int tool);
    void pourEnd();
    void nextHint(int tool);
    void drop();
    void toolOneDone();
    void whiskEnd();
    void steelBowlEntry();
    void pourIntoSteelBowl();
    void bake();

    bool isDraggingBowl = false;
    eng::Sprite* mixingBowl = nullptr;
    std::array<eng::Sprite*, 4> bowlContents{};
    eng::Sprite* steelBowl = nullptr;
    eng::Sprite* steelBowlMix = nullptr;
    eng::Sprite* steelBowlBurn = nullptr;
    std::array<eng::Sprite*, 4> ovenParts{};
    std::array<eng::Vec2, 4> ovenHome{};
    eng::ParticleSystem* sugarParticle = nullptr;
};
