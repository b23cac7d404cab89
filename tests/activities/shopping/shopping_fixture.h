// The supermarket running as the player reaches it (RedirectView(8) on a 1080 x 2340 phone),
// played through touches in the 768 x 1300 content area: page turns, shelf items dragged into
// the cart, things dragged over the scanner.
#pragma once

#include <string>
#include <vector>

#include "activities/shopping/ShoppingView.h"
#include "app/RedirectView.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "kit/HintAnimation.h"
#include "tests/app/shell_fixture.h"

namespace shoppingtest {

// Shelf items of the shopping list, by index in the shelf table, and the page each is on.
inline constexpr int kFirstDrink = 0;
inline constexpr int kSecondDrink = 1;
inline constexpr int kFirstEggs = 6;
inline constexpr int kSecondEggs = 7;
inline constexpr int kBrownEggs = 9;  // not on the list
inline constexpr int kBroccoli = 11;
inline constexpr int kShirt = 21;
inline constexpr int kDress = 22;

// Where the finger goes so that the copy (carried 50 above it) sits on the cart's centre, and
// on the scan point.
inline constexpr eng::Vec2 kCartFinger{325, 278};
inline constexpr eng::Vec2 kScanFinger{616, 581};

class ShoppingTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        launchToEmptyScene(frameSize());
        WhichLevel = 8;
        RedirectView(8);
        frames(1);
        shop = screen<ShoppingView>();
        ASSERT_NE(shop, nullptr);
    }
    virtual eng::Size frameSize() const { return {1080, 2340}; }

    // The scene's nodes, by the names it gives them: the shelf items by index in the shelf
    // table, the things at the counter 0 to 4 in the order of the shopping list, and the
    // "nextPageButton", "previousPageButton", "cartBack" and "scannerLight" sprites.
    eng::Sprite* shelfItem(int index) const { return named<eng::Sprite>("shelfItem", index, shop); }
    eng::Sprite* billItem(int index) const { return named<eng::Sprite>("billItem", index, shop); }
    eng::Sprite* sprite(const std::string& name) const { return named<eng::Sprite>(name, shop); }
    eng::Node* aisle() const { return named("aisle", shop); }
    eng::Vec2 tapHand() const {
        return named<HintAnimation>("tapHint", shop)->tapHand()->position();
    }

    // A node's centre in the scene layer's (content) space.
    eng::Vec2 contentCentre(const eng::Node* node) const {
        return shop->convertToNodeSpace(worldCentre(node));
    }

    // Waits out the guard, then taps the page button.
    void TurnPage(bool next) {
        ASSERT_TRUE(advanceUntil([this] { return !shop->isGuarded(); }, 5.0));
        tapNode(next ? sprite("nextPageButton") : sprite("previousPageButton"));
    }
    void GoToPage(int page) {
        while (shop->currentPage() != page) {
            const int before = shop->currentPage();
            TurnPage(page > before);
            ASSERT_NE(shop->currentPage(), before) << "the page button did not answer";
        }
        advance(0.6);  // the scroll and the lock are over
    }

    // Picks the shelf item at its centre and drags it, `steps` moves, to `to` (and lifts).
    void DragItem(int index, eng::Vec2 to, int steps = 20) {
        drag(worldCentre(shelfItem(index)), content(to.x, to.y), steps);
    }
    void Buy(int index) { DragItem(index, kCartFinger); }
    // The five things of the list, page by page.
    void BuyEverything() {
        Buy(kFirstDrink);
        Buy(kFirstEggs);
        GoToPage(4);
        Buy(kBroccoli);
        GoToPage(8);
        Buy(kShirt);
        Buy(kDress);
    }
    // Waits for the counter to be on show and the 4 s lock to end.
    bool WaitForCheckout() {
        return advanceUntil([this] { return shop->atCheckout() && !shop->isGuarded(); }, 8.0);
    }
    // Waits out the scan lock, then drags the thing at the counter over the scanner.
    void Scan(int index) {
        ASSERT_TRUE(advanceUntil([this] { return !shop->isGuarded(); }, 5.0));
        drag(worldCentre(billItem(index)), content(kScanFinger.x, kScanFinger.y), 20);
    }

    // The children of the scene layer that show `file`.
    std::vector<eng::Sprite*> spritesShowing(const std::string& file) const {
        std::vector<eng::Sprite*> out;
        const eng::TexturePtr texture = eng::loadTexture(file);
        for (eng::Node* n : shop->children())
            if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->texture() == texture)
                out.push_back(s);
        return out;
    }
    // Whether `node` is a descendant of `ancestor` (or the node itself).
    static bool within(const eng::Node* node, const eng::Node* ancestor) {
        for (; node; node = node->parent())
            if (node == ancestor) return true;
        return false;
    }
    int boughtCount() const {
        int n = 0;
        for (int tag = 1; tag <= ShoppingView::kListSize; ++tag)
            n += shop->cartItem(tag)->isVisible();
        return n;
    }

    ShoppingView* shop = nullptr;
};

}  // namespace shoppingtest
