// The eating table, level 5: the panda thinks of five things one after another in a thought
// bubble: table pieces, which simply appear; a plate, first put together in the dish jigsaw; the
// fruit; a pizza, first topped in the pizza sub-scene; a doughnut. Each food comes onto the table
// and is fed by dragging it to the panda's mouth; after the doughnut the level is over.
#pragma once

#include <string>

#include "activities/eating/EatingLayer.h"
#include "engine/geometry.h"

namespace eng {
class SkeletonNode;
}

class EatingView : public EatingLayer {
  public:
    // Item numbers equal the bubble types of the three foods; 0 and 1 only hold those places.
    static constexpr int kFruit = 2;
    static constexpr int kPizza = 3;
    static constexpr int kDoughnut = 4;
    // The panda's mouth: a food is eaten when its copy's box covers this point.
    static constexpr eng::Vec2 kMouth{391, 523};
    // Sub-scenes are added at this z-order, over the table.
    static constexpr int kSubSceneZ = 1000;

    static eng::Scene* createScene();
    std::string className() const override { return "EatingView"; }
    bool init() override;

    // Shows the bubble with picture `type` (0..4) after `delay` seconds, then runs its
    // follow-up; any other type shows an empty bubble and nothing follows.
    void ShowThinkingItem(int type, float delay);
    // 3 (the pizza is topped): brings the pizza onto the table; anything else does nothing.
    void ToolsEntry(int item) override;

    // The plate the dish jigsaw puts on the table when it is solved.
    eng::Sprite* plate() const { return dishPlate; }

    // --- For the tests ---
    // The bubble of the latest ShowThinkingItem, and the picture in it.
    eng::Sprite* thinkingBubble() const { return bubble; }
    eng::Sprite* thinkingPicture() const { return bubblePicture; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    eng::ActionPtr FollowUp(int type, float delay);
    void PlaceTablePieces();
    void ItemEntry(int number);
    void OpenSubScene(eng::Node* layer);
    void Eat(eng::Sprite* copy);
    void AfterEating(int number);

    eng::Sprite* background = nullptr;
    eng::SkeletonNode* panda = nullptr;
    eng::Sprite* dishPlate = nullptr;
    eng::Sprite* bubble = nullptr;
    eng::Sprite* bubblePicture = nullptr;
};
