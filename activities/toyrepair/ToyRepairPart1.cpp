/*
 * Runs the puzzle: tray pictures are dragged onto the board until four pieces show, then the whole
 * toy fades in and the close-up reports stage 1. One index ties together a tray picture, its board
 * piece, its place and the tag of the copy in hand. Whether a piece is placed is recorded only by
 * its visibility, so nothing else may show or hide the board pieces.
 */
#include "activities/toyrepair/ToyRepairPart1.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ToolPickup.h"

namespace {

constexpr float kBackdropScale = 4.25f;
constexpr uint8_t kBackdropOpacity = 150;
constexpr eng::Vec2 kPanelAt{389, 578};
constexpr eng::Vec2 kOutlinesAt{399, 665};
// Board places, in the same order as the tray places below and the numbered pictures.
constexpr eng::Vec2 kPieces[] = {{257, 625}, {242, 804}, {397, 664}, {513, 651}};
constexpr eng::Vec2 kTray[] = {{156, 163}, {283, 173}, {439, 169}, {611, 169}};
constexpr int kTrayZ = 15;
constexpr eng::Vec2 kFinalAt{397, 666};
constexpr double kFade = 0.8;
constexpr double kCloseAfter = 1.6;

// Indices start at 0 and the picture names at 1: index 0 with "TR_Puzzle_Use_" gives
// TR_Puzzle_Use_1.png.
std::string Numbered(const char* stem, int i) {
    return stem + std::to_string(i + 1) + ".png";
}

}  // namespace

eng::Scene* ToyRepairPart1::createScene() {
    return createSceneFor<ToyRepairPart1>();
}

bool ToyRepairPart1::init() {
    // Panel, the swallowing listener and the silent back key come from the frame.
    if (!GuardFrameLayer::init()) return false;
    BuildLayout();
    toyrepair::CreateHints(this, tapHint, arrowHints);
    tapHint->ShowTapHintHand(kTray[0], 0, 0);
    return true;
}

void ToyRepairPart1::BuildLayout() {
    eng::ColorLayer* dim = eng::ColorLayer::create({0, 0, 0, kBackdropOpacity});
    dim->setScale(kBackdropScale);
    addChild(dim);

    background = createSprite(this, "Eating_PJS_popup.png", kPanelAt);
    guard = background;
    for (int i = 0; i < kPieceCount; ++i)
        outlines[static_cast<size_t>(i)] =
            createSprite(this, Numbered("TR_Puzzle_Shadow_", i), kOutlinesAt);
    for (int i = 0; i < kPieceCount; ++i) {
        // The z-order falls as the index rises, so where pieces overlap the earlier one lies on
        // top.
        eng::Sprite* p =
            createSprite(this, Numbered("TR_Puzzle_Use_", i), kPieces[i], kPieceCount - i);
        p->setVisible(false);
        p->setName("piece" + std::to_string(i));
        pieces[static_cast<size_t>(i)] = p;
    }
    for (int i = 0; i < kPieceCount; ++i) {
        tools.push_back(createSprite(this, Numbered("TR_Puzzle_Thumb_", i), kTray[i], kTrayZ));
        tools.back()->setName("tool" + std::to_string(tools.size() - 1));
    }
}

bool ToyRepairPart1::onTouchBegan(const eng::Touch& touch) {
    const int hit = HitTool(tools, this, touchPoint);
    // A touch that misses the tray is still taken; the move and end handlers ignore it because it
    // holds no tool.
    if (hit < 0) return true;
    // The finger carries the board piece itself, not its tray picture.
    eng::Sprite* copy = PickUp(touch, tools[static_cast<size_t>(hit)], hit);
    copy->setTexture(pieces[static_cast<size_t>(hit)]->texture());
    return true;
}

void ToyRepairPart1::onTouchMoved(const eng::Touch& touch) {
    if (!HoldsTool(touch)) return;
    eng::Sprite* copy = dragSprite.get();
    copy->setPosition(touchPoint);
    const int i = copy->tag();
    // Only the piece's own place counts: piece 0 has to cover {257, 625}, and passing over another
    // piece's place does nothing.
    if (copy->boundingBox().contains(kPieces[i])) PlacePiece(i);
}

void ToyRepairPart1::PlacePiece(int i) {
    eng::Sprite* p = pieces[static_cast<size_t>(i)];
    p->setVisible(true);
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    // With the hand emptied and the copy gone, the end of this same touch finds no tool and does
    // not send the piece back to the tray.
    hand.letGo();
    if (eng::Sprite* copy = dragSprite.get()) copy->removeFromParent();
    dragSprite.reset();
    AddParticle(this, p->position(), false, true, 120, true);
    Touch_Method(1);
    AppriciationSound(this);
    // The piece was made visible above, so the last one placed is counted too.
    if (std::all_of(pieces.begin(), pieces.end(), [](eng::Sprite* s) { return s->isVisible(); }))
        PuzzleDone();
}

void ToyRepairPart1::PuzzleDone() {
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i]->runAction(eng::fadeTo(kFade, 0));
        outlines[i]->runAction(eng::fadeTo(kFade, 0));
    }
    finalToy = createSprite(this, "TR_Puzzle_Use_final.png", kFinalAt, kTrayZ);
    finalToy->setName("finishedToy");
    // Set before the fade starts, or the finished toy would flash up in full over the pieces.
    finalToy->setOpacity(0);
    finalToy->runAction(eng::fadeTo(kFade, 255));
    // The fades take 0.8 s, so closing after 1.6 s leaves the finished toy in full view for
    // another 0.8 s.
    background->runAction(
        eng::sequence(eng::delay(kCloseAfter), eng::call([this] { CloseAndReport(1); })));
}

// Reached with a tool only when the piece was let go short of its place; the copy's tag tells
// which tray picture it returns to.
void ToyRepairPart1::onTouchEnded(const eng::Touch& touch) {
    if (!HoldsTool(touch)) return;
    ReturnTool(tools[static_cast<size_t>(dragSprite->tag())]);
}
