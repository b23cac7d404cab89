#include "activities/eating/EatingView.h"

#include <iterator>

#include "activities/eating/EatingView_DishJigsaw.h"
#include "activities/eating/EatingView_PizzaView.h"
#include "engine/action.h"
#include "engine/particles.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"

namespace {

struct FoodRow {
    const char* image;
    eng::Vec2 entry;
};

// Index is the item number; 0 and 1 are never brought on screen.
constexpr FoodRow kFoods[] = {
    {"Eating_plate.png", {}},
    {"Eating_plate.png", {}},
    {"Eating_Use_fruit.png", {407, 298}},
    {"Eating_Use_pizza.png", {401, 292}},
    {"Eating_Use_donets.png", {401, 292}},
};
constexpr eng::Vec2 kFoodParking{14800, 520};
constexpr int kFoodZ = 15;

// The bubble's picture for each type.
constexpr const char* kThinkingFiles[] = {
    "Eating_Thinking_min-bati.png", "Eating_Thinking_plate.png", "Eating_Thinking_fruit.png",
    "Eating_Thinking_pizza.png",    "Eating_Thinking_donet.png",
};
constexpr int kTablePieces = 0;
constexpr int kDish = 1;

constexpr eng::Vec2 kBackgroundAt{384, 650};
constexpr eng::Vec2 kPandaAt{145, 835};
constexpr float kPandaTimeScale = 0.65f;
constexpr eng::Vec2 kTableAt{384, 123};
constexpr eng::Vec2 kPlateAt{394, 255};
constexpr eng::Vec2 kBubbleAt{484, 850};
constexpr eng::Vec2 kBubbleAnchor{0.3f, 0.1f};
constexpr int kBubbleZ = 10;
constexpr eng::Vec2 kTablePieceAt[] = {{155, 235}, {637, 237}};
constexpr int kTablePieceZ = 10;

// The eaten food is swallowed here, just below the mouth.
constexpr eng::Vec2 kSwallowAt{391, 513};
constexpr int kParticleZ = 100;
constexpr float kLock = 1.0f;

}  // namespace

eng::Scene* EatingView::createScene() {
    return createSceneFor<EatingView>();
}

bool EatingView::init() {
    // Screen name, offset, settings panel and listeners come from the frame.
    if (!EatingLayer::init()) return false;

    background = createSprite(this, "Eating_BG.png", kBackgroundAt);
    guard = background;

    panda = createPanda(this, kPandaAt, 1.0f, kPandaTimeScale, 0);
    panda->setName("panda");
    // Added after the panda, so the table hides its lower body.
    createSprite(this, "Eating_Table.png", kTableAt);

    for (const FoodRow& food : kFoods)
        AddItem(food.image, kFoodParking, kFoodZ);

    dishPlate = createSprite(this, "Eating_plate.png", kPlateAt);
    dishPlate->setVisible(false);

    AddHints();
    ShowThinkingItem(kTablePieces, 1.0f);
    return true;
}

void EatingView::ShowThinkingItem(int type, float delay) {
    bubble = createSprite(this, "Eating_thinking-popup.png", kBubbleAt, kBubbleZ);
    bubble->setAnchorPoint(kBubbleAnchor);
    bubble->setScale(0);
    bubble->runAction(eng::sequence(
        eng::delay(delay), eng::call([] { PlaySound("popup_open.mp3"); }),
        eng::backOut(eng::scaleTo(1.0, 1.0f)), eng::delay(1.0),
        eng::call([] { PlaySound("pop_up_close.mp3"); }), eng::backIn(eng::scaleTo(1.0, 0.0f))));

    bubblePicture = eng::Sprite::create();
    const eng::Size size = bubble->contentSize();
    bubblePicture->setPosition(size.width / 2 + 2, size.height / 2 + 15);
    bubble->addChild(bubblePicture, kBubbleZ);
    if (type < 0 || type >= static_cast<int>(std::size(kThinkingFiles))) return;
    bubblePicture->setTexture(kThinkingFiles[type]);

    if ((type == kDish || type == kPizza) && settingPanel) settingPanel->DisabledPanel();
    bubble->runAction(FollowUp(type, delay));
}

eng::ActionPtr EatingView::FollowUp(int type, float delay) {
    switch (type) {
        case kTablePieces:
            return eng::sequence(eng::delay(delay + 2.0), eng::call([this] { PlaceTablePieces(); }),
                                 eng::delay(3.0),
                                 eng::call([this] { ShowThinkingItem(kDish, 1.0f); }));
        case kDish:
            return eng::sequence(eng::delay(delay + 3.0), eng::call([this] {
                                     if (settingPanel) settingPanel->EnabledPanel();
                                     OpenSubScene(EatingView_DishJigsaw::create());
                                 }));
        case kPizza:
            return eng::sequence(eng::delay(delay + 3.0), eng::call([this] {
                                     if (settingPanel) settingPanel->EnabledPanel();
                                     OpenSubScene(EatingView_PizzaView::create());
                                 }));
        default:  // the fruit and the doughnut come straight onto the table
            return eng::sequence(eng::delay(delay + 3.0),
                                 eng::call([this, type] { ItemEntry(type); }));
    }
}

void EatingView::PlaceTablePieces() {
    for (eng::Vec2 at : kTablePieceAt) {
        createSprite(this, "Eating_Use_min-bati.png", at, kTablePieceZ);
        AddParticle(this, at, false, true, 100, true);
    }
}

void EatingView::ItemEntry(int number) {
    eng::Sprite* food = item(number);
    food->setPosition(kFoods[number].entry);
    food->setScale(0);
    food->runAction(eng::scaleTo(0.2, 1.0f));
    AddParticle(this, food->position(), false, true, 100, true);
    tapHint->ShowTapHintHand(food->position(), 0, 0.8f);
    Touch_Method(kLock);
}

void EatingView::OpenSubScene(eng::Node* layer) {
    if (!layer) return;
    layer->setScale(0);
    addChild(layer, kSubSceneZ);
    PopupOpen(layer, {0, 0}, 0);
}

void EatingView::ToolsEntry(int number) {
    if (number == kPizza) ItemEntry(kPizza);
}

bool EatingView::onTouchBegan(const eng::Touch& touch) {
    const int hit = PickItem();
    if (hit >= 0) PickUp(touch, hit, item(hit)->texture());
    return true;
}

void EatingView::onTouchMoved(const eng::Touch&) {
    // Only a copy that is still being dragged is tested: a released one is gone.
    eng::Sprite* copy = FollowFinger();
    if (copy && copy->boundingBox().contains(kMouth)) Eat(copy);
}

void EatingView::Eat(eng::Sprite* copy) {
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    hand.letGo();
    dragSprite.reset();
    Touch_Method(kLock);
    const int number = copy->tag();
    copy->runAction(eng::sequence(
        eng::moveTo(0.25, kSwallowAt), eng::call([this] {
            if (auto* crumbs = eng::ParticleSystem::create("EatingParticle.plist")) {
                crumbs->setPosition(kSwallowAt);
                crumbs->setAutoRemoveOnFinish(true);
                addChild(crumbs, kParticleZ);
            }
            PlaySound("eating.mp3");
        }),
        eng::scaleTo(0.5, 0.0f), eng::call([this] { AppriciationSound(this); }), eng::delay(1.0),
        eng::call([this, number] { AfterEating(number); }), eng::removeSelf()));
}

void EatingView::AfterEating(int number) {
    switch (number) {
        case kFruit:
            ShowThinkingItem(kPizza, 0);
            break;
        case kPizza:
            ShowThinkingItem(kDoughnut, 0);
            break;
        case kDoughnut:
            if (settingPanel) settingPanel->OpenSettingPanel();
            AddParticle(this, kBackgroundAt, false, true, 100, false);
            break;
        default:
            break;
    }
}

void EatingView::onTouchEnded(const eng::Touch&) {
    if (hand.holding()) PutBack();
}
