// The counter at the end of the shopping aisle: built with the aisle, opened once the cart is
// full; each thing taken from the cart is scanned, priced and bagged, and the last one ends
// the activity.
#include <algorithm>
#include <cstdio>

#include "activities/shopping/ShoppingLayout.h"
#include "activities/shopping/ShoppingView.h"
#include "engine/action.h"
#include "engine/label.h"
#include "engine/random.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"

namespace shopping {
namespace {

// No row of the counter's table belongs to the shopping list, so each one ends in this value.
constexpr int U = kNotListed;

// The counter at the end of the aisle, in the order it is built; the counter's front is added
// after the cart, so it is drawn over it.
// clang-format off
constexpr AisleRow kCounter[] = {
    {Kind::Background, "SV_BillingBG1.png",      {6912, 650}, 0,  0, U},
    {Kind::Fixture,    "SV_Cart_Cart_Back.png",  {6941, 464}, 0,  0, U},
    {Kind::Fixture,    "SV_Cart_Cart_Front.png", {6941, 464}, 0,  0, U},
    {Kind::Background, "SV_BillingBG2.png",      {6912, 650}, 0,  0, U},
    {Kind::Item,       "SV_Cart_1.png",          {7031, 450}, 15, 0, U},
    {Kind::Item,       "SV_Cart_2.png",          {6998, 393}, 15, 0, U},
    {Kind::Item,       "SV_Cart_3.png",          {7102, 412}, 15, 0, U},
    {Kind::Item,       "SV_Cart_4.png",          {7195, 395}, 15, 0, U},
    {Kind::Item,       "SV_Cart_5.png",          {7087, 358}, 15, 0, U},
    {Kind::Fixture,    "SV_Machine.png",         {7370, 623}, 10, 0, U},
};
// clang-format on
constexpr eng::Vec2 kScannerLightPlace{7546, 606};
constexpr eng::Vec2 kOffScreen{100000, 100000};
// The sum of the steps that carry a scanned copy into the bag: 0.5 s to the scanner, 1.0 s of rest
// and 0.6 s of hop. Change it together with those steps in ScanItem, or the next thing could be
// picked while the last is still on its way.
constexpr float kScanLock = 2.1f;
constexpr eng::Vec2 kScanRest{616, 611};
constexpr int kPriceMin = 8;
constexpr int kPriceMax = 170;
constexpr eng::Vec2 kPricePlace{577, 819};

}  // namespace
}  // namespace shopping

using namespace shopping;

// Must run before SwitchToCheckout, which reads billItems[0]. The table's positions are the aisle
// layer's own: with the layer at kCounterX, the first thing's x of 7031 shows at 7031 - 6912 =
// 119.
void ShoppingView::createBilling() {
    for (const AisleRow& row : kCounter) {
        eng::Sprite* sprite = BuildRow(aisleLayer, row);
        if (row.kind != Kind::Item) continue;
        // Named before it is pushed, so the vector's size is its index: billItem0 to billItem4.
        sprite->setName("billItem" + std::to_string(billItems.size()));
        billItems.push_back(sprite);
    }
    scannerLight = createSprite(aisleLayer, "SV_Scanner_Lidth.png", kScannerLightPlace, 10);
    scannerLight->setVisible(false);
    scannerLight->setName("scannerLight");
    scannerLight->setGlobalZOrder(kScannerLightGlobalZ);
}

// ---------------------------------------------------------------------------------------------
// Checkout

void ShoppingView::SwitchToCheckout() {
    // Parked far away rather than hidden, so no finger can land on them.
    nextButton->setPosition(kOffScreen);
    previousButton->setPosition(kOffScreen);
    thumbPanel->setPosition(kOffScreen);
    for (eng::Sprite* thumb : listThumbs)
        thumb->setPosition(kOffScreen);

    // The aisle's cart gives way to the counter's own cart pictures from createBilling; EndStep
    // shows it again.
    for (eng::Sprite* bought : cartItems)
        bought->setVisible(false);
    cartBack->setVisible(false);
    cartFront->setVisible(false);

    aisleLayer->setPositionX(kCounterX);
    tapHint->ShowTapHintHand(billItems[0]->position(), 0, 0);
    checkoutOpen = true;
}

void ShoppingView::MoveBillItem() {
    eng::Sprite* copy = dragSprite.get();
    if (!copy) return;
    copy->setPosition(touchPoint.x, touchPoint.y + kCarryAbove);
    // The copy's box is tested, not the finger, so the scan starts as soon as some part of the box
    // covers the point.
    if (copy->boundingBox().contains(kScanPoint)) ScanItem();
}

void ShoppingView::ScanItem() {
    arrowHints.HideAllArrowHint();
    Touch_Method(kScanLock);
    // One blink takes 0.2 s and ends hidden. Five of them after the 0.5 s wait run from 0.5 s to
    // 1.5 s, just while the copy rests on the scanner.
    auto blink = eng::sequence(eng::show(), eng::delay(0.1), eng::hide(), eng::delay(0.1));
    scannerLight->runAction(eng::sequence(eng::delay(0.5), eng::repeat(std::move(blink), 5)));

    // The copy stays behind at scale 0 once it is in the bag.
    dragSprite->runAction(
        eng::sequence(eng::moveTo(0.5, kScanRest), eng::delay(1.0),
                      eng::spawn(eng::jumpTo(0.6, kBagPoint, 150, 1), eng::scaleTo(0.6, 0.4f)),
                      eng::scaleTo(0, 0.f), eng::call([this] {
                          AddParticle(this, kBagPoint, false, true, 1000, true);
                          AppriciationSound(this);
                      })));
    isScanning = false;
    // The hand is empty from here on, though dragSprite still points at the copy on its way to the
    // bag.
    hand.letGo();
    ShowPrice();

    // A thing is hidden when it is taken in hand and stays hidden once scanned, so the one just
    // scanned already counts here.
    const bool allScanned = std::all_of(billItems.begin(), billItems.end(),
                                        [](eng::Sprite* s) { return !s->isVisible(); });
    if (!allScanned) return;
    CoverScreen([this] { EndStep(); });
    Touch_Method(kPhaseLock);
}

void ShoppingView::ShowPrice() {
    // Shown only: nothing adds the prices up.
    char text[16];
    // A price such as $170 needs 5 of the 16 bytes, its closing zero included.
    std::snprintf(text, sizeof text, "$%d", eng::randomInt(kPriceMin, kPriceMax));
    eng::Label* price = createLabelSystem(this, text, "Arial", kPricePlace.x, kPricePlace.y, 55,
                                          {0, 255, 0}, kPriceTag);
    price->setVisible(false);
    // The price appears 1.0 s in, half a second after the copy reaches the scanner, and stays for
    // 1.2 s. The label then removes itself, so prices do not pile up on one another.
    price->runAction(eng::sequence(eng::delay(1.0), eng::call([] { PlaySound("Scanner.mp3"); }),
                                   eng::show(), eng::delay(1.2), eng::removeSelf()));
}

// Runs while the screen is covered, so the jump back to the start of the aisle is not seen. The
// page buttons and the list stay off screen.
void ShoppingView::EndStep() {
    for (eng::Sprite* bought : cartItems)
        bought->setVisible(true);
    cartBack->setVisible(true);
    cartFront->setVisible(true);
    aisleLayer->setPositionX(0);

    runAction(eng::sequence(eng::delay(1.0), eng::call([this] {
                                settingPanel->OpenSettingPanel();
                                AddParticle(this, kScreenCentre, false, true, 100, false);
                            })));
}
