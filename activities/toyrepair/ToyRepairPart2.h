// The doll close-up: four tools slide in one after another, each used once in a fixed order:
// the tweezers pluck three bits of debris, the sprayer washes seven dirt spots off, the dryer
// dries the doll, the needle stitches two cracks; then the close-up reports back to the room.
#pragma once

#include <array>
#include <string>

#include "activities/toyrepair/ToyRepairCloseUp.h"
#include "engine/geometry.h"
#include "engine/particles.h"
#include "engine/ref.h"

class ToyRepairPart2 : public ToyRepairCloseUp {
  public:
    enum Tool { Tweezers, Sprayer, Dryer, Needle, ToolCount };
    static constexpr int kDebrisCount = 3;
    static constexpr int kDirtSpotCount = 7;
    static constexpr int kCrackCount = 2;

    static eng::Scene* createScene();
    std::string className() const override { return "ToyRepairPart2"; }
    bool init() override;

    // 0, 1, 2: the tool after the tweezers, the sprayer and the dryer slides in.
    void ToolsEntry(int stage);
    // The arrow at what the tool works on next; none when nothing is left.
    void ShowHint(int tool);

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void BuildLayout();
    void Pluck(eng::Sprite* bit);
    void AfterPluck(eng::Sprite* bit);
    void WashStep(eng::Sprite* copy);
    void DryStep(eng::Sprite* copy);
    void Stitch(int i);
    void AfterStitch(int i);
    void EndSequence();

    eng::Sprite* doll = nullptr;
    std::array<eng::Sprite*, kDebrisCount> debris{};
    std::array<eng::Sprite*, kDirtSpotCount> dirtSpots{};
    eng::Sprite* water = nullptr;
    std::array<eng::Sprite*, kCrackCount> cracks{};
    std::array<eng::Sprite*, kCrackCount> stitches{};
    eng::Weak<eng::ParticleSystem> dryerParticle;
};
