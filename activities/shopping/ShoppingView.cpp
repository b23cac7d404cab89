/*
 * Runs the shopping scene's touches and its first phase, the aisle. A finger on a shelf item hides
 * it and carries a copy; when the copy reaches the drop zone the thing is either bought or
 * refused, without waiting for the release. Once the whole list is bought, the screen is covered
 * and the checkout takes over, where bill items are carried by the same copy. Both phases share
 * draggedIndex, which points into shelfItems while isDragging is set and into billItems while
 * isScanning is set, so the two flags must not be mixed up.
 */
#include "activities/shopping/ShoppingView.h"

#include <algorithm>
#include <cstdio>

#include "activities/shopping/ShoppingLayout.h"
#include "engine/action.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/random.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"
#include "kit/ToolPickup.h"

namespace shopping {
namespace {

// Short name that keeps the table's columns narrow; BuildRow sets no tag on these rows.
constexpr int U = kNotListed;

// What stands in the aisle, in the order it is built; the shelf items among it are the ones
// that can be picked, listed in this order.
// clang-format off
constexpr AisleRow kAisle[] = {
    {Kind::Background, "SV_BG1.png",                  {0, 650},    0,  0, U},
    {Kind::Background, "SV_BG2.png",                  {3000, 650}, 0,  0, U},
    {Kind::Fixture,    "SV_ColdDrink_Drover.png",     {2461, 775}, 14, 0, U},
    {Kind::Item,       "SV_Use_ColdDrinksItem1.png",  {2204, 967}, 15, 0, 1},
    {Kind::Item,       "SV_Use_ColdDrinksItem1.png",  {2288, 967}, 15, 0, 1},
    {Kind::Item,       "SV_Use_ColdDrinksItem1.png",  {2376, 967}, 15, 0, 1},
    {Kind::Item,       "SV_Use_ColdDrinksItem1.png",  {2518, 695}, 15, 0, 1},
    {Kind::Item,       "SV_Use_ColdDrinksItem1.png",  {2602, 695}, 15, 0, 1},
    {Kind::Item,       "SV_Use_ColdDrinksItem1.png",  {2694, 695}, 15, 0, 1},
    {Kind::Fixture,    "SV_ColdDrink_DroverDoorL.png", {2304, 781}, 16, 0, U},
    {Kind::Fixture,    "SV_ColdDrink_DroverDoorR.png", {2618, 781}, 16, 0, U},
    {Kind::Fixture,    "SV_Eggs_Table.png",           {3044, 162}, 14, 1, U},
    {Kind::Item,       "SV_Use_EggItem1.png",         {2642, 186}, 15, 1, 3},
    {Kind::Item,       "SV_Use_EggItem1.png",         {2823, 186}, 15, 1, 3},
    {Kind::Item,       "SV_Use_EggItem1.png",         {3011, 186}, 15, 1, 3},
    {Kind::Fixture,    "SV_Eggs_front-glss.png",      {3048, 173}, 16, 2, U},
    {Kind::Item,       "SV_Use_EggItem2.png",         {3220, 176}, 15, 1, U},
    {Kind::Item,       "SV_Use_EggItem2.png",         {3425, 176}, 15, 1, U},
    {Kind::Fixture,    "SV_Vegi_Drover.png",          {3631, 791}, 14, 0, U},
    {Kind::Item,       "SV_Vegi_Item4.png",           {3329, 738}, 15, 0, 2},
    {Kind::Item,       "SV_Vegi_Item1.png",           {3343, 973}, 15, 0, U},
    {Kind::Item,       "SV_Vegi_Item2.png",           {3906, 728}, 15, 0, U},
    {Kind::Item,       "SV_Vegi_Item3.png",           {3617, 731}, 15, 0, U},
    {Kind::Item,       "SV_Vegi_Item5.png",           {3906, 971}, 15, 0, U},
    {Kind::Item,       "SV_Vegi_Item6.png",           {3631, 984}, 15, 0, U},
    {Kind::Fixture,    "SV_Cake_table.png",           {4842, 247}, 14, 1, U},
    {Kind::Item,       "SV_CakeItem_1.png",           {4515, 166}, 15, 1, U},
    {Kind::Item,       "SV_CakeItem_2.png",           {4687, 166}, 15, 1, U},
    {Kind::Item,       "SV_CakeItem_3.png",           {4917, 166}, 15, 1, U},
    {Kind::Item,       "SV_CakeItem_4.png",           {5100, 166}, 15, 1, U},
    {Kind::Fixture,    "SV_Cake_table1.png",          {4842, 247}, 16, 2, U},
    {Kind::Item,       "SV_Cloth_Item9.png",          {5832, 951}, 15, 0, 4},
    {Kind::Item,       "SV_Cloth_Item11.png",         {5856, 770}, 15, 0, 5},
    {Kind::Item,       "SV_Cloth_Item1.png",          {5138, 989}, 15, 0, U},
    {Kind::Item,       "SV_Cloth_Item2.png",          {5138, 882}, 15, 0, U},
    {Kind::Item,       "SV_Cloth_Item3.png",          {5138, 762}, 15, 0, U},
    {Kind::Item,       "SV_Cloth_Item4.png",          {5138, 636}, 15, 0, U},
    {Kind::Item,       "SV_Cloth_Item5.png",          {5438, 989}, 15, 0, U},
    {Kind::Item,       "SV_Cloth_Item6.png",          {5438, 872}, 15, 0, U},
    {Kind::Item,       "SV_Cloth_Item7.png",          {5438, 762}, 15, 0, U},
    {Kind::Item,       "SV_Cloth_Item8.png",          {5438, 636}, 15, 0, U},
    {Kind::Item,       "SV_Cloth_Item10.png",         {6052, 1007}, 15, 0, U},
    {Kind::Item,       "SV_Cloth_Item12.png",         {6052, 772}, 15, 0, U},
};
// clang-format on

// The screen's own layout: the cart, the shopping list and the page buttons.
constexpr eng::Vec2 kCartPlace{325, 328};
// Bought things stand at z 21 and up, between the cart's back at 15 and its front at 40, so they
// appear to lie inside it.
constexpr int kCartBackZ = 15;
constexpr int kCartFrontZ = 40;
constexpr eng::Vec2 kBoughtPlaces[ShoppingView::kListSize] = {
    {259, 333}, {241, 315}, {341, 299}, {355, 342}, {305, 313}};
constexpr int kBoughtZ = 20;  // the bought thing of tag t at kBoughtZ + t
constexpr eng::Vec2 kListStripPlace{385, 63};
constexpr eng::Vec2 kListPlaces[ShoppingView::kListSize] = {
    {180, 65}, {280, 65}, {383, 65}, {485, 65}, {587, 65}};
constexpr int kListZ = 50;
constexpr eng::Vec2 kNextPlace{698, 1099};
constexpr eng::Vec2 kPreviousPlace{598, 1099};
constexpr int kPageButtonZ = 100;

// Slightly longer than the 0.5 s scroll, so the aisle has come to rest before the next page can be
// asked for.
constexpr float kPageLock = 0.6f;
constexpr float kPageScroll = 0.5f;
// In the aisle's coordinates, since tapHint is a child of aisleLayer and scrolls with it;
// kCartHint below is in the screen's, as the arrows are children of the scene layer.
constexpr eng::Vec2 kFirstDrink{2204, 967};
constexpr eng::Vec2 kCartHint{301, 355};
constexpr int kDragZ = 100;
constexpr int kWrongSignZ = 50;
constexpr int kOverlayZ = 1000;

std::string ThumbImage(int tag) {
    return "SV_Thumb_" + std::to_string(tag) + ".png";
}
// The tag is written twice: tag 3 gives SV_Thumb_33.png, where ThumbImage gives SV_Thumb_3.png.
std::string TickedThumbImage(int tag) {
    return "SV_Thumb_" + std::to_string(tag) + std::to_string(tag) + ".png";
}

}  // namespace
}  // namespace shopping

using namespace shopping;

eng::Scene* ShoppingView::createScene() {
    return createSceneFor<ShoppingView>();
}

bool ShoppingView::init() {
    // Screen name, offset, settings panel and both listeners come from the frame.
    if (!GuardFrameLayer::init()) return false;

    page = kFirstPage;
    // The shelves hang on a layer of their own, so turning a page moves a single node while cart,
    // list and buttons stay put.
    aisleLayer = eng::Layer::create();
    aisleLayer->setName("aisle");
    addChild(aisleLayer, 0);
    guardNode = eng::Sprite::create();
    guardNode->setPosition(kScreenCentre);
    aisleLayer->addChild(guardNode);
    guard = guardNode;

    BuildAisle();
    BuildCart();
    BuildShoppingList();
    BuildPageButtons();
    createBilling();

    tapHint = HintAnimation::create();
    tapHint->setName("tapHint");
    aisleLayer->addChild(tapHint, 80);
    arrowHints.create(this, 101, {.rings = true});
    tapHint->ShowTapHintHand(kFirstDrink, 0, 0.5f);

    // Rows keep their aisle coordinates; page p is shown by moving the whole layer p page widths
    // to the left.
    aisleLayer->setPosition(-kPageWidth * static_cast<float>(page), 0);
    return true;
}

eng::Sprite* shopping::BuildRow(eng::Node* parent, const AisleRow& row) {
    eng::Sprite* sprite = createSprite(parent, row.image, row.position, row.z);
    // A background's x is therefore where its picture begins: 0 for the first and 3000 for the
    // second.
    if (row.kind == Kind::Background) sprite->setAnchorPoint({0, 0.5f});
    // A global order overrides the local one, so the egg table's glass at 2 covers the eggs at 1.
    // Rows with 0 keep the ordinary order of the scene tree.
    if (row.globalZ != 0) sprite->setGlobalZOrder(row.globalZ);
    if (row.tag != U) sprite->setTag(row.tag);
    return sprite;
}

void ShoppingView::BuildAisle() {
    for (const AisleRow& row : kAisle) {
        eng::Sprite* sprite = BuildRow(aisleLayer, row);
        // Only items enter shelfItems, so its indices skip the fixtures: the first drink is the
        // table's fourth row but has index 0. HitTool's result and draggedIndex are such indices.
        if (row.kind != Kind::Item) continue;
        sprite->setName("shelfItem" + std::to_string(shelfItems.size()));
        shelfItems.push_back(sprite);
    }
}

void ShoppingView::BuildCart() {
    cartBack = createSprite(this, "SV_Cart_Cart_Back.png", kCartPlace, kCartBackZ);
    cartBack->setName("cartBack");
    for (int tag = 1; tag <= kListSize; ++tag) {
        // Tags count from 1 and the array from 0, so the thing with tag t sits at t - 1.
        eng::Sprite*& bought = cartItems[static_cast<size_t>(tag - 1)];
        bought = createSprite(this, "SV_Cart_" + std::to_string(tag) + ".png",
                              kBoughtPlaces[tag - 1], kBoughtZ + tag);
        // Visibility is also the record of what has been bought: MoveShelfItem and BuyItem both
        // read it, so nothing else should show these sprites early.
        bought->setVisible(false);
    }
    cartFront = createSprite(this, "SV_Cart_Cart_Front.png", kCartPlace, kCartFrontZ);
}

void ShoppingView::BuildShoppingList() {
    thumbPanel = createSprite(this, "SV_Thumb_Panle_With_Round.png", kListStripPlace, kListZ);
    thumbPanel->setGlobalZOrder(kListGlobalZ);
    for (int tag = 1; tag <= kListSize; ++tag) {
        eng::Sprite* thumb = createSprite(this, ThumbImage(tag), kListPlaces[tag - 1], kListZ);
        thumb->setGlobalZOrder(kListGlobalZ);
        listThumbs[static_cast<size_t>(tag - 1)] = thumb;

        eng::Sprite* tick = createSprite(thumb, "SV_Thumb_Right.png", {0, 0}, kListZ);
        const eng::Size size = tick->contentSize();
        // Measured in the thumb's own space, because the tick is its child. A tick 60 wide and 60
        // high would stand at {70, 20}.
        tick->setPosition(size.width * 0.5f + 40, size.height * 0.5f - 10);
        // Present but unseen until BuyItem scales it up.
        tick->setScale(0);
        // A child doesn't inherit its parent's global order; without this the tick would be drawn
        // beneath the list strip.
        tick->setGlobalZOrder(kListGlobalZ);
        listTicks[static_cast<size_t>(tag - 1)] = tick;
    }
}

void ShoppingView::BuildPageButtons() {
    nextButton = createSprite(this, "SV_Next.png", kNextPlace, kPageButtonZ);
    previousButton = createSprite(this, "SV_Preview.png", kPreviousPlace, kPageButtonZ);
    // The scene starts on the first page. The opacity doubles as the button's state: onTouchBegan
    // accepts a tap only at kEnabled.
    previousButton->setOpacity(kDisabled);
    // Not "nextButton": that is the settings panel's, looked up from the scene.
    nextButton->setName("nextPageButton");
    previousButton->setName("previousPageButton");
}

// ---------------------------------------------------------------------------------------------
// Touches

bool ShoppingView::onTouchBegan(const eng::Touch& touch) {
    // Kept for logsTouchEnd, which compares it with the point of release.
    touchStart = touchPoint;
    aisleLayer->stopAllActions();

    if (nextButton->boundingBox().contains(touchPoint) && nextButton->opacity() == kEnabled) {
        NextPage();
        return false;
    }
    if (previousButton->boundingBox().contains(touchPoint) &&
        previousButton->opacity() == kEnabled) {
        PreviousPage();
        return false;
    }

    const int shelfHit = HitTool(shelfItems, this, touchPoint);
    if (shelfHit >= 0) {
        eng::Sprite* item = shelfItems[static_cast<size_t>(shelfHit)];
        tapHint->HideHint();
        arrowHints[0]->RoundHint(kCartHint, 0);
        TapSound();
        TakeInHand(item);
        hand.take(touch);
        draggedIndex = shelfHit;
        isDragging = true;
        // The tag decides in MoveShelfItem whether the thing is on the list; the index finds the
        // shelf sprite again if it has to go back.
        draggedTag = item->tag();
        return true;
    }

    // Before the checkout opens the bill isn't tested at all, and -1 stands for no hit.
    const int billHit = checkoutOpen ? HitTool(billItems, this, touchPoint) : -1;
    if (billHit >= 0) {
        TapSound();
        tapHint->HideHint();
        arrowHints[0]->RoundHint(kScanPoint, 0);
        TakeInHand(billItems[static_cast<size_t>(billHit)]);
        hand.take(touch);
        draggedIndex = billHit;
        isScanning = true;
    }
    return true;
}

void ShoppingView::NextPage() {
    Touch_Method(kPageLock);
    TapSound();
    ScaleInOutEffectOnce(nextButton);
    page += 1;
    previousButton->setOpacity(kEnabled);
    aisleLayer->runAction(eng::moveTo(kPageScroll, {-kPageWidth * static_cast<float>(page), 0}));
    if (page == kLastPage) {
        nextButton->setOpacity(kDisabled);
        // The last page has its own resting place, moved by kLastPageShift, so the ordinary scroll
        // started above is replaced before it gets going.
        aisleLayer->stopAllActions();
        aisleLayer->runAction(eng::moveTo(
            kPageScroll, {kLastPageShift - kPageWidth * static_cast<float>(kLastPage), 0}));
    }
}

void ShoppingView::PreviousPage() {
    Touch_Method(kPageLock);
    TapSound();
    ScaleInOutEffectOnce(previousButton);
    page -= 1;
    nextButton->setOpacity(kEnabled);
    // The target is worked out from the page number, not from where the layer stands, so going
    // back from the last page also drops its extra shift.
    aisleLayer->runAction(eng::moveTo(kPageScroll, {-kPageWidth * static_cast<float>(page), 0}));
    if (page == kFirstPage) previousButton->setOpacity(kDisabled);
}

// The original is hidden in its place and a copy with the same picture goes along. The copy is a
// child of the scene layer, not of the aisle, so touchPoint can be used for it directly.
void ShoppingView::TakeInHand(eng::Sprite* item) {
    item->setVisible(false);
    dragSprite = createSprite(this, item->texture(), touchPoint, kDragZ);
    dragSprite->setGlobalZOrder(kDragGlobalZ);
}

void ShoppingView::PutBack(eng::Sprite* item) {
    item->setVisible(true);
    DropCopy();
}

void ShoppingView::DropCopy() {
    // The copy may already be gone, so it is looked up before it is removed.
    if (eng::Sprite* copy = dragSprite.get()) copy->removeFromParent();
    dragSprite.reset();
}

void ShoppingView::onTouchMoved(const eng::Touch&) {
    if (isDragging) {
        MoveShelfItem();
    } else if (isScanning) {
        MoveBillItem();
    }
}

void ShoppingView::onTouchEnded(const eng::Touch&) {
    ReleaseTouch();
}

// Each flag is cleared by whatever ends the carrying, so a release after a purchase or a refusal
// finds nothing to put back.
void ShoppingView::ReleaseTouch() {
    if (isDragging) {
        isDragging = false;
        PutBack(shelfItems[static_cast<size_t>(draggedIndex)]);
        arrowHints.HideAllArrowHint();
    }
    if (isScanning) {
        arrowHints.HideAllArrowHint();
        isScanning = false;
        PutBack(billItems[static_cast<size_t>(draggedIndex)]);
    }
}

// An end counts for the log only when the finger lifted within kTapDistance of where it came down;
// longer drags are left out.
bool ShoppingView::logsTouchEnd() const {
    return touchPoint.distance(touchStart) <= kTapDistance;
}

// ---------------------------------------------------------------------------------------------
// Shopping

void ShoppingView::MoveShelfItem() {
    eng::Sprite* copy = dragSprite.get();
    if (!copy) return;
    copy->setPosition(touchPoint.x, touchPoint.y + kCarryAbove);
    // Touching the zone with an edge of the copy is enough; until then the copy just follows the
    // finger.
    if (!copy->boundingBox().intersects(kDropZone)) return;
    // A listed thing is accepted once. With one egg box of tag 3 in the cart, a second box of tag
    // 3 is refused just like an unlisted one.
    if (draggedTag >= 1 && draggedTag <= kListSize && !cartItem(draggedTag)->isVisible()) {
        BuyItem();
    } else {
        RefuseItem();
    }
}

void ShoppingView::BuyItem() {
    arrowHints.HideAllArrowHint();
    eng::Sprite* bought = cartItem(draggedTag);
    // Shown before the check for a complete list below, which has to count this thing too.
    bought->setVisible(true);
    AddParticle(this, bought->position(), false, true, 1000, true);
    AppriciationSound(this);

    isDragging = false;
    hand.letGo();
    // Only the copy goes. Unlike PutBack, this leaves the shelf item hidden, so a bought thing is
    // missing from its shelf.
    DropCopy();

    listThumb(draggedTag)->setTexture(TickedThumbImage(draggedTag));
    listTick(draggedTag)->runAction(eng::scaleTo(0.3, 1.f));

    const bool allBought = std::all_of(cartItems.begin(), cartItems.end(),
                                       [](eng::Sprite* s) { return s->isVisible(); });
    if (!allBought) return;
    eng::log("Done");
    arrowHints.HideAllArrowHint();
    CoverScreen([this] { SwitchToCheckout(); });
    // The cover needs 2.0 + 0.6 + 0.6 = 3.2 s in all, so the 4 s lock lasts until the checkout is
    // in full view.
    Touch_Method(kPhaseLock);
}

void ShoppingView::RefuseItem() {
    arrowHints.HideAllArrowHint();
    // Cleared while the finger is still down, so further moves of the same touch are ignored and
    // its release doesn't put the item back again.
    isDragging = false;
    hand.letGo();
    PutBack(shelfItems[static_cast<size_t>(draggedIndex)]);
    PlaySound("wrong put 2.mp3");
    eng::Sprite* sign = createSprite(this, "wrong_sign.png", cartBack->position(), kWrongSignZ);
    sign->setScale(0);
    // The sign is on screen for 0.2 + 0.5 + 0.2 = 0.9 s and then removes itself.
    sign->runAction(eng::sequence(eng::scaleTo(0.2, 1.f), eng::delay(0.5), eng::scaleTo(0.2, 0.f),
                                  eng::removeSelf()));
}

// Runs whileCovered between the two fades, 2.6 s after the call, when the overlay is fully opaque
// and the change beneath it is hidden. The first 2 s leave time to see the last purchase.
void ShoppingView::CoverScreen(std::function<void()> whileCovered) {
    eng::Sprite* overlay = createSprite(this, "SV_Transparent.png", kScreenCentre, kOverlayZ);
    overlay->setOpacity(0);
    overlay->runAction(eng::sequence(eng::delay(2.0), eng::fadeTo(0.6, 255),
                                     eng::call(std::move(whileCovered)), eng::fadeTo(0.6, 0)));
}
