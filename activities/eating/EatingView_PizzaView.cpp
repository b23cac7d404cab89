#include "activities/eating/EatingView_PizzaView.h"

#include "activities/eating/EatingView.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

struct ToppingRow {
    eng::Vec2 thumb;
    eng::Vec2 onPizza;
};

// In the order they must be added; pictures are numbered from 1.
constexpr ToppingRow kToppings[] = {
    {{153, 160}, {369, 703}},
    {{308, 160}, {366, 758}},
    {{459, 160}, {377, 702}},
    {{607, 160}, {373, 701}},
};
constexpr eng::Vec2 kBaseAt{388, 582};
constexpr eng::Vec2 kSpoonParking{1495, 498};
constexpr eng::Vec2 kSpoonSlide{-800, 0};
constexpr eng::Vec2 kPizzaCentre{384, 693};
constexpr int kSpoonZ = 15;
constexpr float kHandLeft = 20;
constexpr float kDrop = 200;
const std::string kSauceName = "Sauce";

}  // namespace

EatingView_PizzaView* EatingView_PizzaView::create() {
    return eng::create<EatingView_PizzaView>();
}

eng::Scene* EatingView_PizzaView::createScene() {
    return createSceneFor<EatingView_PizzaView>();
}

bool EatingView_PizzaView::init() {
    // Panel, swallowing listeners and the silent back key come from the frame.
    if (!EatingLayer::init()) return false;

    AddBackdrop();

    background = createSprite(this, "Eating_PM_bg.png", kBaseAt);
    guard = background;
    sauceLayer = createSprite(this, "Eating_PM_bg2.png", kBaseAt);
    sauceLayer->setOpacity(0);

    AddItem("Eating_PM_spoon.png", kSpoonParking, kSpoonZ);

    for (int i = 0; i < kToppingCount; ++i) {
        toppingThumbs[i] =
            createSprite(this, NumberedFile("Eating_PM_Thumb_", i), kToppings[i].thumb);
        toppingThumbs[i]->setOpacity(kThumbIdle);
        toppingThumbs[i]->setName("thumb" + std::to_string(i));
    }
    for (int i = 0; i < kToppingCount; ++i) {
        toppings[i] = createSprite(this, NumberedFile("Eating_PM_Use_", i), kToppings[i].onPizza);
        toppings[i]->setVisible(false);
        toppings[i]->setName("topping" + std::to_string(i));
    }

    AddHints();
    ToolsEntry(kSpoon);
    background->runAction(eng::delay(1.0));
    return true;
}

void EatingView_PizzaView::ToolsEntry(int number) {
    if (number != kSpoon) return;
    eng::Sprite* spoon = item(kSpoon);
    spoon->runAction(eng::sequence(
        eng::backOut(eng::moveBy(0.5, kSpoonSlide)), eng::call([this, spoon] {
            tapHint->ShowTapHintHand({spoon->positionX() - kHandLeft, spoon->positionY()}, 0, 0);
        })));
}

int EatingView_PizzaView::TappedThumb() const {
    for (int c = 0; c < kToppingCount; ++c) {
        const eng::Sprite* thumb = toppingThumbs[c];
        if (thumb->boundingBox().contains(touchPoint) && thumb->opacity() == 255) return c;
    }
    return -1;
}

bool EatingView_PizzaView::onTouchBegan(const eng::Touch& touch) {
    const int c = TappedThumb();
    if (c >= 0) {
        AddTopping(c);
    } else {
        const int hit = PickItem();
        if (hit >= 0) PickUp(touch, hit, item(hit)->texture());
    }
    return true;
}

void EatingView_PizzaView::AddTopping(int c) {
    eng::Sprite* thumb = toppingThumbs[c];
    TapSound();
    ScaleInOutEffectOnce(thumb);
    Touch_Method(0.7f);
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    thumb->runAction(eng::fadeTo(0.5, kThumbIdle));

    eng::Sprite* added = toppings[c];
    added->setPosition(added->positionX(), added->positionY() + kDrop);
    added->setVisible(true);
    // The last topping is praised by the table: this layer is closing by then, and a node
    // running an action stays silent.
    eng::Node* praiser = c + 1 < kToppingCount || !parent() ? this : parent();
    added->runAction(eng::sequence(eng::moveBy(0.5, {0, -kDrop}), eng::call([this, added, praiser] {
                                       AppriciationSound(praiser);
                                       AddParticle(this, added->position(), false, true, 1000,
                                                   true);
                                   })));

    if (c + 1 < kToppingCount) {
        eng::Sprite* next = toppingThumbs[c + 1];
        next->runAction(eng::fadeTo(0.5, 255));
        tapHint->ShowTapHintHand({next->positionX() - kHandLeft, next->positionY()}, 0, 0.6f);
    } else {
        Close();
    }
}

void EatingView_PizzaView::onTouchMoved(const eng::Touch&) {
    eng::Sprite* copy = FollowFinger();
    if (copy && copy->tag() == kSpoon && sauceLayer->boundingBox().contains(copy->position()) &&
        sauceLayer->opacity() != 255)
        SpreadSauce();
}

void EatingView_PizzaView::SpreadSauce() {
    sauceLayer->setOpacity(static_cast<uint8_t>(sauceLayer->opacity() + 1));
    // The rubbing sound starts at most once every 2 s.
    if (!sauceLayer->hasRunningAction()) {
        sauceLayer->runAction(eng::delay(2.0));
        PlaySound("shampoo rub.mp3");
    }
    arrowHints.HideAllArrowHint();

    if (sauceLayer->name() != kSauceName && sauceLayer->opacity() > kHalfSauce) {
        // Half way: the spoon drops back and has to be picked up again.
        sauceLayer->setName(kSauceName);
        AddParticle(this, kPizzaCentre, false, true, 1000, true);
        PutBack();
    }
    if (sauceLayer->opacity() > kFullSauce) SauceDone();
}

void EatingView_PizzaView::SauceDone() {
    AddParticle(this, kPizzaCentre, false, true, 1000, true);
    AppriciationSound(this);
    sauceLayer->setOpacity(255);
    eng::log("Done");
    Touch_Method(2);
    // The spoon stays hidden: it is used up.
    DropCopy();
    eng::Sprite* first = toppingThumbs[0];
    first->runAction(eng::sequence(
        eng::delay(1.0), eng::call([this, first] {
            tapHint->ShowTapHintHand({first->positionX() - kHandLeft, first->positionY()}, 0, 0.5f);
        }),
        eng::fadeTo(0.5, 255)));
}

void EatingView_PizzaView::Close() {
    PopupClose(this, {0, 0}, 1.0f, [this] {
        if (auto* table = dynamic_cast<EatingView*>(parent()))
            table->ToolsEntry(EatingView::kPizza);
    });
}

void EatingView_PizzaView::onTouchEnded(const eng::Touch&) {
    if (hand.holding()) PutBack();
}
