// The supermarket, level 8, in one scene: the aisle, page by page, where the five things of the
// shopping list go into the cart; then, behind a full-screen fade, the checkout counter, where
// each thing is dragged over the scanner and hops into the bag. Both phases share the aisle
// layer (the counter stands at its far end), the guard node and the drag copy.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"

class HintAnimation;

class ShoppingView : public GuardFrameLayer {
  public:
    static constexpr int kListSize = 5;
    static constexpr int kFirstPage = 3;
    static constexpr int kLastPage = 8;
    static constexpr float kPageWidth = 708;
    // The last page stops short, so its right edge meets the end of the aisle.
    static constexpr float kLastPageShift = 150;
    // The aisle layer's x at which the checkout counter fills the screen.
    static constexpr float kCounterX = -6912;
    // Opacities of the page buttons.
    static constexpr int kEnabled = 255;
    static constexpr int kDisabled = 150;
    // The cart's drop zone, in screen space.
    static constexpr eng::Rect kDropZone{265, 268, 120, 120};
    // The scanner's scan point, in screen space, and the bag the scanned things hop into.
    static constexpr eng::Vec2 kScanPoint{616, 631};
    static constexpr eng::Vec2 kBagPoint{43, 503};
    // A touch that ends this close to where it began is a tap (and is logged).
    static constexpr float kTapDistance = 40;
    static constexpr int kPriceTag = 10;

    static eng::Scene* createScene();
    std::string className() const override { return "ShoppingView"; }
    bool init() override;

    // Builds the checkout counter at the far end of the aisle layer.
    void createBilling();

    // Tag 1 to 5: the bought thing in the cart, the list picture and its tick.
    eng::Sprite* cartItem(int tag) const { return cartItems[static_cast<size_t>(tag - 1)]; }
    eng::Sprite* listThumb(int tag) const { return listThumbs[static_cast<size_t>(tag - 1)]; }
    eng::Sprite* listTick(int tag) const { return listTicks[static_cast<size_t>(tag - 1)]; }

    // --- For tests ---
    int currentPage() const { return page; }
    int shelfItemCount() const { return static_cast<int>(shelfItems.size()); }
    // Not found by name: at the counter every scanned copy stays behind in the bag.
    eng::Sprite* dragCopy() const { return dragSprite.get(); }
    bool dragging() const { return isDragging; }
    bool scanning() const { return isScanning; }
    bool atCheckout() const { return checkoutOpen; }
    HintAnimation* arrowHint(int i) const { return arrowHints[i]; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    bool logsTouchEnd() const override;
    // One thing in hand at a time; another finger's touch is not even taken.
    bool takesTouchWhileHeld() const override { return false; }

  private:
    void BuildAisle();
    void BuildCart();
    void BuildShoppingList();
    void BuildPageButtons();

    void NextPage();
    void PreviousPage();
    // Hides the item and puts its copy under the finger. Unlike a tool, the item keeps its tag:
    // the tag says which entry of the shopping list it is.
    void TakeInHand(eng::Sprite* item);
    // Puts the item back where it was and drops its copy.
    void PutBack(eng::Sprite* item);
    // Removes the copy under the finger.
    void DropCopy();
    void ReleaseTouch();

    void MoveShelfItem();
    void BuyItem();
    void RefuseItem();
    void SwitchToCheckout();
    void MoveBillItem();
    void ScanItem();
    void ShowPrice();
    void EndStep();
    // The full-screen fade of a phase's end: 2 s, covered in 0.6 s, `whileCovered`, uncovered.
    void CoverScreen(std::function<void()> whileCovered);

    eng::Layer* aisleLayer = nullptr;
    eng::Sprite* guardNode = nullptr;
    int page = kFirstPage;
    std::vector<eng::Sprite*> shelfItems;
    eng::Sprite* cartBack = nullptr;
    eng::Sprite* cartFront = nullptr;
    std::array<eng::Sprite*, kListSize> cartItems{};
    eng::Sprite* thumbPanel = nullptr;
    std::array<eng::Sprite*, kListSize> listThumbs{};
    std::array<eng::Sprite*, kListSize> listTicks{};
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* previousButton = nullptr;
    eng::Weak<eng::Sprite> dragSprite;
    bool isDragging = false;
    int draggedIndex = 0;
    int draggedTag = eng::kNoTag;
    eng::Vec2 touchStart;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;

    // The checkout's own.
    std::vector<eng::Sprite*> billItems;
    eng::Sprite* scannerLight = nullptr;
    bool isScanning = false;
    // Set when the counter comes on show; until then its things cannot be picked, even where a
    // wide screen shows them beside the last page.
    bool checkoutOpen = false;
};
