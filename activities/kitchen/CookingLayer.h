// What the two cooking layers of the kitchen (cake making, rice making) share: tools on a panel
// whose drag copies hang above the finger, the tap hint and the arrow hints, the dimmer over
// the hub, and the release of a tool. Each layer keeps its own stages.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"

class HintAnimation;
class Panda_Eating;

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class CookingLayer : public ListenerFrameLayer {
  public:
    static constexpr int kHintZ = 80;
    static constexpr int kPanelToolZ = 10;
    static constexpr int kUseSpriteZ = 5;
    static constexpr eng::Vec2 kUseParking{-5000, 2000};
    // Dragged copies hang this far above the finger.
    static constexpr float kLift = 100;

    // The first panel tool (in tool order) that can be picked gets the tapping hand.
    void ShowHint();
    void toolTouchEnd();

    // A tool can be picked when it is shown whole, not spent, not in the hand, and at home.
    bool canPick(int tool) const;

    // For the tests: the tool in the hand, -1 for none.
    int selected() const { return selectedTool; }

  protected:
    // The hint layers, the dimmer over the hub and the background, in that order.
    bool initCooking(const char* backgroundFile, eng::Vec2 backgroundAt);
    // Names the panel tools "tool<n>" and their drag copies "dragCopy<n>", once both lists
    // are made.
    void nameTools();

    // The hand on tool `tool` once `delay` has passed, or, when that tool can no longer be
    // picked by then, on the first one that can.
    void ShowHintOn(int tool, float delay);
    // ShowHint `delay` seconds from now; a tool picked up meanwhile cancels it.
    void ShowHintLater(float delay);

    // Touch began on a tool: the last hit in tool order is taken, held by `touch`.
    void pickTool(const eng::Touch& touch);
    // Where the arrow points while tool `tool` is carried.
    virtual eng::Vec2 arrowTargetFor(int tool) const = 0;
    // The panel pictures that stand for tool `tool` beside the tool itself (shown again on
    // release, hidden while it is carried).
    virtual std::vector<eng::Sprite*> panelPartsOf(int tool) const;
    // Whether the panel picture stays on the panel while its copy is carried.
    virtual bool keepsPanelPicture(int) const { return false; }

    // The selected tool's copy follows the finger; its panel picture is hidden.
    eng::Sprite* carrySelected();
    void holdAboveFinger(eng::Sprite* sprite) const;
    // The sprite's box meets the rectangle, in the layer's space.
    static bool isIn(const eng::Sprite* sprite, eng::Rect rect);

    // The hub that opened this layer, or null when it stands on its own.
    Panda_Eating* hub() const;

    void playLoop(const std::string& file);
    void stopLoop();

    std::vector<eng::Sprite*> panelTools;
    std::vector<eng::Sprite*> useSprites;
    std::vector<eng::Vec2> toolHome;
    int selectedTool = -1;
    unsigned loopSoundId = 0;
    eng::Sprite* background = nullptr;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
