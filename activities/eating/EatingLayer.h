// What the eating table and its two sub-scenes share: a list of items the finger can pick up
// (through the kit's tool pick-up), the copy of the picked item that follows the finger that
// picked it, and the hint layers. Letting go early shows the item again and points the tapping
// hand back at it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"
#include "kit/ToolPickup.h"

class HintAnimation;

class EatingLayer : public GuardFrameLayer {
  public:
    // Tag of an item that has been picked up (hidden while dragged, for good once used).
    static constexpr int kInUseTag = kToolInUseTag;

    // Both do nothing unless a scene gives them a meaning.
    virtual void ShowHint(int) {}
    virtual void ToolsEntry(int) {}

    // --- For the tests ---
    eng::Sprite* item(int i) const { return foodItems[static_cast<size_t>(i)]; }
    int itemCount() const { return static_cast<int>(foodItems.size()); }
    eng::Sprite* dragCopy() const { return dragSprite.get(); }
    bool dragging() const { return hand.holding(); }
    HintAnimation* tapHintLayer() const { return tapHint; }
    HintAnimation* arrowHint(int i) const { return arrowHints[i]; }

  protected:
    // "<prefix><number + 1>.png": the pictures of a numbered set count from 1.
    static std::string NumberedFile(const char* prefix, int number);
    // The translucent black backdrop of a sub-scene, over the whole window.
    void AddBackdrop();
    // Adds an item sprite to the layer and to the list; its index is its number.
    eng::Sprite* AddItem(const std::string& file, eng::Vec2 position, int z);
    // The tap hand at z-order 80 and the arrows at 20.
    void AddHints();

    // The first item, in number order, under the touch point that can be picked; -1 for none.
    int PickItem() const;
    // `touch` takes item `number` in hand; its copy shows `texture` at the touch point.
    void PickUp(const eng::Touch& touch, int number, eng::TexturePtr texture);
    // The copy at the finger while an item is dragged; null otherwise.
    eng::Sprite* FollowFinger();
    // The dragged item goes back where it waits: the hand points at it, the copy is removed.
    void PutBack();
    // Ends the drag without giving the item back: the copy is removed.
    void DropCopy();

    // The layer's own children, never removed.
    std::vector<eng::Sprite*> foodItems;
    eng::Weak<eng::Sprite> dragSprite;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
