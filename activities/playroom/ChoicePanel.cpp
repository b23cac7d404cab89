/*
 * Builds a popup of three pulsing pictures and turns a tap on one into a game laid over the board.
 * The choice number travels through the shared babyPlayingItem, so openChoice() sets it before
 * createGame(), whose new layer reads it while being built. Pictures, game and toy come from the
 * subclass through layout() and createGame(). While a child with the game tag exists, touches do
 * nothing here.
 */
#include "activities/playroom/ChoicePanel.h"

#include "activities/playroom/PandaPlaying.h"
#include "activities/playroom/PlayroomHelpers.h"
#include "engine/action.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"

namespace {

constexpr eng::Vec2 kBoardAt{382, 751};
constexpr eng::Vec2 kCloseAt{712, 1253};
// A choice breathes every 2 to 5 s (drawn once per choice).
constexpr double kBreathMin = 2, kBreathRange = 3;

}  // namespace

bool ChoicePanel::init() {
    if (!ListenerFrameLayer::init()) return false;
    const ChoiceLayout& look = layout();
    AddPopupDimmer(this);
    board = createSprite(this, look.board, kBoardAt);
    closeButton = createSprite(this, "Close.png", kCloseAt);
    if (!board || !closeButton) return false;
    closeButton->setName("closeButton");
    for (int k = 1; k <= kChoices; ++k) {
        eng::Sprite* c =
            createSprite(this, playroom::FileName(look.choiceFormat, k), kChoicePlaces[0]);
        c->setName("choice" + std::to_string(k));
        // The 32-bit draw is scaled to 0 up to just under 1, so a draw of 2147483648 gives 2 + 3 *
        // 0.5 = 3.5 s.
        const double wait = kBreathMin + kBreathRange * (eng::arc4random() / 4294967296.0);
        c->runAction(eng::repeatForever(
            eng::sequence(eng::delay(wait), eng::scaleTo(0.1, 0.9f), eng::scaleTo(0.1, 1.0f))));
        choices[static_cast<size_t>(k - 1)] = c;
    }
    for (int k = 2; k <= kChoices; ++k)
        choices[static_cast<size_t>(k - 1)]->setPosition(kChoicePlaces[static_cast<size_t>(k - 1)]);
    registerTouch();
    return true;
}

bool ChoicePanel::onTouchBegan(const eng::Touch&) {
    if (board->hasRunningAction() || openGame()) return true;
    for (int k = 1; k <= kChoices; ++k) {
        if (!playroom::TakeLockedTap(choices[static_cast<size_t>(k - 1)], touchPoint)) continue;
        openChoice(k);
        break;
    }
    if (closeButton->boundingBox().contains(touchPoint)) {
        playroom::PressClose(this, closeButton);
        if (PandaPlaying* hub = playroom::ParentAs<PandaPlaying>(this)) {
            // The hub's ResetLevel() closes the popup it has open, which is this panel, so the
            // tick is given first.
            hub->ShowTick(layout().toy);
            hub->ResetLevel(layout().toy);
        }
    }
    return true;
}

void ChoicePanel::openChoice(int k) {
    babyPlayingItem = k;
    eng::Node* game = createGame();
    if (!game) return;
    addChild(game, 0, kGameTag);
    game->setScale(0);
    game->setPositionY(layout().gameY);
    PopupOpen(game, {0, 0}, 0);
}

void ChoicePanel::ResetLevel(int) {
    PopupClose(openGame(), {0, 0}, 0);
    babyPlayingItem = 1;
}
