// The kitchen (level 3): the panda behind its table wishes for a food in a thought bubble, the
// food is cooked in a sub-scene layer opened over the hub (tag 100), comes to the plate and is
// fed by dragging it to the panda's mouth. First the cake, then the rice; then the level is over.
#pragma once

#include <array>
#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "kit/SceneFrame.h"

class HintAnimation;

namespace eng {
class Sprite;
class SkeletonNode;
}  // namespace eng

class Panda_Eating : public ListenerFrameLayer {
  public:
    // Tag of the one open sub-scene layer.
    static constexpr int kSubSceneTag = 100;
    // Tag of a food item that has been eaten.
    static constexpr int kEatenTag = 1;
    static constexpr eng::Vec2 kMouth{396.99f, 495.11f};
    // A dragged item hangs this far above the finger.
    static constexpr float kLift = 100;

    static eng::Scene* createScene();
    std::string className() const override { return "Panda_Eating"; }
    bool init() override;

    void createPanel();
    void ShowThinkingPopup(int which);
    void HideThinkingPopup();
    // Called back by the cooking layers.
    void ShowCakeDecorationPopup();
    void ShowCake(int p1, int p2, int p3, int p4);
    void ShowRise();
    void ShowHint();
    void ShowArrowHint(int);
    void toolTouchEnd();

    // For the tests: the food in the hand, -1 for none.
    int selected() const { return selectedItem; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    // Adds a cooking layer over the hub and grows it in.
    void openSubScene(eng::Node* layer, int z, float y);
    void eaten(int item);

    std::array<eng::Sprite*, 2> panelItems{};
    std::array<eng::Vec2, 2> itemHome{};
    int selectedItem = -1;
    std::array<eng::Sprite*, 4> cakeDecorations{};
    eng::Sprite* thinkingPopup = nullptr;
    eng::Sprite* thinkingThumb = nullptr;
    eng::SkeletonNode* panda = nullptr;
    eng::Sprite* background = nullptr;
    HintAnimation* hint = nullptr;
};
