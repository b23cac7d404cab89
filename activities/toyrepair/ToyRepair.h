// The toy repair room, level 9 and the last level: three toys are brought in one after another,
// each fixed in a close-up of its own (the puzzle toy, the doll, the dirty toy); every repaired
// toy is shown with a burst while the panda cheers, and after the third the settings panel leads
// on. The room takes no input of its own.
#pragma once

#include <functional>
#include <string>

#include "activities/toyrepair/ToyRepairCloseUp.h"
#include "engine/geometry.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"

namespace eng {
class SkeletonNode;
class Sprite;
}  // namespace eng

class ToyRepair : public GuardFrameLayer {
  public:
    // Every toy waits below the screen and rises this far onto the shelf.
    static constexpr eng::Vec2 kToyStart{387, -534};
    static constexpr float kToyRise = 800;

    static eng::Scene* createScene();
    std::string className() const override { return "ToyRepair"; }
    bool init() override;

    // The sequencer: 0 starts the level, 1 to 3 are the close-ups reporting their toy done.
    void ItemCome(int stage);
    // The room shows no hints and brings in no tools of its own.
    void ShowHint(int) {}
    void ToolsEntry(int) {}

  private:
    void BuildLayout();
    // The toy shows its repaired picture with a burst, and the panda cheers.
    void ToyRepaired(eng::Sprite* done, const char* image);
    // The repaired toy leaves, the next one comes, and its close-up opens; the panel is off
    // meanwhile.
    void HandOver(eng::Sprite* done, eng::Sprite* next, std::function<eng::Node*()> makeCloseUp);

    eng::Sprite* background = nullptr;
    eng::SkeletonNode* panda = nullptr;
    eng::Sprite* puzzleToy = nullptr;
    eng::Sprite* doll = nullptr;
    eng::Sprite* toy = nullptr;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
