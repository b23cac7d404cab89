// The cleaning close-up, the last of the toy repair: the sprayer wets the dirty toy, then the
// towel rubs the water and the dirt off; the close-up reports back and the level ends.
#pragma once

#include <string>

#include "activities/toyrepair/ToyRepairCloseUp.h"

class ToyRepairPart3 : public ToyRepairCloseUp {
  public:
    enum Tool { Sprayer, Towel, ToolCount };

    static eng::Scene* createScene();
    std::string className() const override { return "ToyRepairPart3"; }
    bool init() override;

    // 0 or 1: that tool slides in.
    void ToolsEntry(int stage);
    // Either tool: the arrow at the toy's wet look.
    void ShowHint(int tool);

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void BuildLayout();
    void WetStep(eng::Sprite* copy);
    void TowelStep(eng::Sprite* copy);

    eng::Sprite* dirtyOverlay = nullptr;
    eng::Sprite* dirtStain = nullptr;
    eng::Sprite* water = nullptr;
};
