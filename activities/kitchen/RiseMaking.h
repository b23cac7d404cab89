// Rice making, the kitchen's second food: rice scooped from the container into a bowl and
// poured into the pan, water from the jug, the first stove button and the bar while it cooks,
// then the second button; the hub then brings the rice to the plate.
#pragma once

#include <array>
#include <string>

#include "activities/kitchen/CookingLayer.h"

namespace eng {
class ParticleSystem;
class ProgressBar;
}  // namespace eng

class RiseMaking : public CookingLayer {
  public:
    static eng::Scene* createScene();
    static RiseMaking* create();
    std::string className() const override { return "RiseMaking"; }
    bool init() override;

    void ShowArrowHint(int);

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

    eng::Vec2 arrowTargetFor(int tool) const override;
    std::vector<eng::Sprite*> panelPartsOf(int tool) const override;

  private:
    void createPanel();
    bool bowlFilled() const;
    // Tilts the carried copy over the pan and back, then sends it away; `then` follows.
    void pour(eng::Sprite* use, eng::Vec2 at, void (RiseMaking::*start)(),
              void (RiseMaking::*end)(), void (RiseMaking::*then)());
    void pourStart();
    void pourEnd();
    void nextTool();
    void waterStart();
    void waterEnd();
    void stoveReady();

    eng::Sprite* riceContainer = nullptr;
    eng::Sprite* bowlRiceUse = nullptr;
    eng::Sprite* bowlRiceTool = nullptr;
    eng::Sprite* bowlFrontTool = nullptr;
    eng::Sprite* jugWater = nullptr;
    eng::Sprite* pan = nullptr;
    eng::Sprite* cookedRice = nullptr;
    std::array<eng::Sprite*, 2> stoveButtons{};
    eng::ParticleSystem* riceParticle = nullptr;
    eng::ParticleSystem* waterParticle = nullptr;
    eng::ParticleSystem* bubbleParticle = nullptr;
    eng::Sprite* progressBackSprite = nullptr;
    eng::ProgressBar* progressBar = nullptr;
};
