#include "activities/eating/EatingView_DishJigsaw.h"

#include <algorithm>

#include "activities/eating/EatingView.h"
#include "engine/action.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

struct PieceRow {
    eng::Vec2 tray;
    eng::Vec2 gap;
};

// Index is the piece number; its pictures are numbered from 1.
constexpr PieceRow kPieces[] = {
    {{122, 180}, {184, 713}}, {{223, 179}, {309, 764}}, {{341, 184}, {528, 784}},
    {{439, 178}, {539, 678}}, {{549, 187}, {473, 649}}, {{648, 184}, {259, 648}},
};
constexpr eng::Vec2 kBackgroundAt{384, 584};
constexpr eng::Vec2 kShadowAt{388, 687};
constexpr eng::Vec2 kFullPlateAt{385, 686};
constexpr int kTrayZ = 15;
constexpr int kFullPlateZ = 15;
constexpr float kPlaceLock = 1.0f;
constexpr double kFade = 0.8;
constexpr double kCloseWait = 1.6;

}  // namespace

EatingView_DishJigsaw* EatingView_DishJigsaw::create() {
    return eng::create<EatingView_DishJigsaw>();
}

eng::Scene* EatingView_DishJigsaw::createScene() {
    return createSceneFor<EatingView_DishJigsaw>();
}

bool EatingView_DishJigsaw::init() {
    // Panel, swallowing listeners and the silent back key come from the frame.
    if (!EatingLayer::init()) return false;

    AddBackdrop();

    background = createSprite(this, "Eating_PJS_popup.png", kBackgroundAt);
    guard = background;

    for (int i = 0; i < kPieceCount; ++i) {
        pieceShadows[i] = createSprite(this, NumberedFile("Eating_PJS_Shadow", i), kShadowAt);
        pieceShadows[i]->setName("shadow" + std::to_string(i));
    }
    for (int i = 0; i < kPieceCount; ++i) {
        placedPieces[i] = createSprite(this, NumberedFile("Eating_PJS_Use", i), kPieces[i].gap);
        placedPieces[i]->setVisible(false);
        placedPieces[i]->setName("placedPiece" + std::to_string(i));
    }
    for (int i = 0; i < kPieceCount; ++i)
        AddItem(NumberedFile("Eating_PJS_Thumb", i), kPieces[i].tray, kTrayZ);

    AddHints();
    tapHint->ShowTapHintHand(item(0)->position(), 0, 0);
    return true;
}

bool EatingView_DishJigsaw::onTouchBegan(const eng::Touch& touch) {
    const int hit = PickItem();
    // The copy shows the piece as it looks in its gap, not its tray picture.
    if (hit >= 0) PickUp(touch, hit, placedPieces[hit]->texture());
    return true;
}

void EatingView_DishJigsaw::onTouchMoved(const eng::Touch&) {
    eng::Sprite* copy = FollowFinger();
    if (!copy) return;
    const int number = copy->tag();
    if (!copy->boundingBox().contains(kPieces[number].gap)) return;
    PlacePiece(number);
    if (AllPlaced()) CompletePlate();
}

void EatingView_DishJigsaw::PlacePiece(int number) {
    placedPieces[number]->setVisible(true);
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    DropCopy();
    AddParticle(this, kPieces[number].gap, false, true, 120, true);
    Touch_Method(kPlaceLock);
    AppriciationSound(this);
}

bool EatingView_DishJigsaw::AllPlaced() const {
    return std::all_of(placedPieces.begin(), placedPieces.end(),
                       [](const eng::Sprite* piece) { return piece->isVisible(); });
}

void EatingView_DishJigsaw::CompletePlate() {
    for (int i = 0; i < kPieceCount; ++i) {
        placedPieces[i]->runAction(eng::fadeTo(kFade, 0));
        pieceShadows[i]->runAction(eng::fadeTo(kFade, 0));
    }
    eng::Sprite* full = createSprite(this, "Eating_PJS_full.png", kFullPlateAt, kFullPlateZ);
    full->setOpacity(0);
    full->runAction(eng::fadeTo(kFade, 255));
    // On the guard, so the finished plate takes no touches while it fades in.
    background->runAction(eng::sequence(eng::delay(kCloseWait), eng::call([this] { Close(); })));
}

void EatingView_DishJigsaw::Close() {
    PopupClose(this, {0, 0}, 0, [this] {
        auto* table = dynamic_cast<EatingView*>(parent());
        if (!table) return;
        eng::Sprite* plate = table->plate();
        plate->setVisible(true);
        table->ShowThinkingItem(EatingView::kFruit, 1.0f);
        AddParticle(table, plate->position(), false, true, 100, true);
    });
}

void EatingView_DishJigsaw::onTouchEnded(const eng::Touch&) {
    if (hand.holding()) PutBack();
}
