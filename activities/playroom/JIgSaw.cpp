/*
 * Runs a drag puzzle as one layer, from a shuffled tray to a finish that closes itself. init()
 * pairs each piece with a thumbnail: the thumbnail waits in the tray while the full piece stays
 * parked off screen until a finger moves. inHand links the three touch handlers and is kNoPiece
 * between drags. shownCount both picks the next thumbnail from the order and tells when the puzzle
 * is finished. Closing goes through the parent panel.
 */
#include "activities/playroom/JIgSaw.h"

#include <algorithm>
#include <numeric>

#include "activities/playroom/JIgSawSelection.h"
#include "activities/playroom/PlayroomHelpers.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"

namespace {

constexpr eng::Vec2 kPictureAt{385, 792};
constexpr eng::Vec2 kTopPanelAt{386, 740};
constexpr eng::Vec2 kCloseAt{712, 1253};
constexpr eng::Vec2 kTitleAt{387, 1226};
constexpr float kTitleSize = 40;
constexpr int kThumbZ = 1;
constexpr int kCarriedZ = 10;
constexpr int kLaidZ = 1;
constexpr int kBurstZ = 100;
constexpr int kShowerZ = 10;
constexpr float kRegisterAfter = 2.0f;
constexpr double kFadeOut = 1.0;
constexpr float kDoneLock = 1.0f;
constexpr double kCloseAfterDone = 3.0;

}  // namespace

JIgSaw* JIgSaw::create() {
    return eng::create<JIgSaw>();
}

bool JIgSaw::init() {
    if (!ListenerFrameLayer::init()) return false;
    inHand = kNoPiece;
    shownCount = kFirstShown;
    // Kept as a copy because done() builds a file name from it long after init(), while
    // babyPlayingItem is shared and is set back to 1 by ResetLevel().
    pictureNumber = babyPlayingItem;

    AddPopupDimmer(this);
    picture =
        createSprite(this, playroom::FileName("BP_JigSaw%d_Back.png", pictureNumber), kPictureAt);
    topPanel = createSprite(this, "BP_Jigsaw_penal-top.png", kTopPanelAt);
    closeButton = createSprite(this, "Close.png", kCloseAt);
    if (!picture || !topPanel || !closeButton) return false;
    picture->setName("picture");
    closeButton->setName("closeButton");
    title = eng::Label::createWithTTF(playroom::FileName("%d/3", pictureNumber), "arial.ttf",
                                      kTitleSize);
    if (title) {
        title->setPosition(kTitleAt);
        title->setName("title");
        addChild(title, 0);
    }

    shuffleOrder();
    for (int i = 0; i < kPieces; ++i) {
        const int n = i + 1;
        eng::Sprite* thumb =
            createSprite(this, playroom::FileName("BP_JIgSaw%d_Thumb%d.png", pictureNumber, n),
                         kTray[0], kThumbZ);
        // Scale 0 marks a thumbnail not yet offered: all twelve start on the first slot, and
        // onTouchBegan() passes over those still at 0.
        thumb->setScale(0);
        thumb->setName("thumb" + std::to_string(i));
        thumbs[static_cast<size_t>(i)] = thumb;
        eng::Sprite* piece =
            createSprite(this, playroom::FileName("BP_JigSaw%d_Use%d.png", pictureNumber, n),
                         kPieceParking, kCarriedZ);
        if (piece) piece->setName("piece" + std::to_string(i));
        pieces[static_cast<size_t>(i)] = piece;
    }
    for (int slot = 0; slot < kTraySlots; ++slot)
        offer(order[static_cast<size_t>(slot)], kTray[static_cast<size_t>(slot)]);

    registerTouchAfter(kRegisterAfter);
    return true;
}

void JIgSaw::shuffleOrder() {
    // The draw cannot exceed 12, so the loop below ends after twelve shuffles at the latest.
    std::iota(order.begin(), order.end(), 0);
    // Shuffled at least once, and again while a draw of 1..12 is greater than the round.
    for (int round = 0; eng::randomInt(1, kPieces) > round; ++round)
        eng::randomShuffle(order.begin(), order.end());
}

void JIgSaw::offer(int i, eng::Vec2 at) {
    eng::Sprite* thumb = thumbs[static_cast<size_t>(i)];
    thumb->setScale(1);
    thumb->setPosition(at);
}

bool JIgSaw::onTouchBegan(const eng::Touch& touch) {
    if (topPanel->hasRunningAction()) return true;
    for (int i = 0; i < kPieces; ++i) {
        const eng::Sprite* thumb = thumbs[static_cast<size_t>(i)];
        // Opacity 0 means the piece is already out of the tray; only putBack() makes its thumbnail
        // takeable again.
        if (!thumb->boundingBox().contains(touchPoint) || thumb->scaleX() <= 0 ||
            thumb->tag() == kPlacedTag || thumb->opacity() != 255)
            continue;
        TapSound();
        inHand = i;
        hand.take(touch);
    }
    if (closeButton->boundingBox().contains(touchPoint)) {
        playroom::PressClose(this, closeButton);
        closeSelf();
    }
    return true;
}

void JIgSaw::onTouchMoved(const eng::Touch&) {
    if (inHand == kNoPiece) return;
    const int i = inHand;
    eng::Sprite* p = pieces[static_cast<size_t>(i)];
    p->setPosition(touchPoint.x, touchPoint.y + kLift);
    p->setLocalZOrder(kCarriedZ);
    thumbs[static_cast<size_t>(i)]->setOpacity(0);
    // Tested on each move, not on release. With the lift of 100, a finger at (200.7, 955.57) puts
    // piece 0 right on its target.
    if (p->boundingBox().contains(kTargets[static_cast<size_t>(i)])) place(i);
}

void JIgSaw::place(int i) {
    const eng::Vec2 target = kTargets[static_cast<size_t>(i)];
    eng::Sprite* thumb = thumbs[static_cast<size_t>(i)];
    thumb->setTag(kPlacedTag);
    eng::Sprite* p = pieces[static_cast<size_t>(i)];
    p->setLocalZOrder(kLaidZ);
    p->setPosition(target);
    AddParticle(this, target, false, true, kBurstZ, true);
    AppriciationSound(this);

    // shownCount is the order position of the newest thumbnail offered. The first placement takes
    // it from 3 to 4 and offers order[4]; the eighth takes it from 10 to 11 and offers order[11],
    // the last. Four more placements only count up, and the twelfth reaches 15.
    const int old = shownCount++;
    // The order runs out after the eighth placement; the freed slot then stays empty.
    if (old <= kPieces - 2) offer(order[static_cast<size_t>(shownCount)], thumb->position());
    if (shownCount == kAllShown) done();
    // The finger is still down here. With inHand cleared, later moves and the release return
    // early; otherwise putBack() would send the laid piece back to its parking place.
    inHand = kNoPiece;
    hand.letGo();
}

void JIgSaw::done() {
    picture->setTexture(playroom::FileName("BP_JigSaw%d_Front.png", pictureNumber));
    for (eng::Sprite* p : pieces)
        p->runAction(eng::fadeOut(kFadeOut));
    HoldTouchOFF(kDoneLock);
    const eng::Size visible = eng::director().winSize();
    AddParticle(this, {visible.width / 2, visible.height / 2}, false, true, kShowerZ, false);
    // The delay also acts as a lock: while topPanel runs an action, onTouchBegan() ignores
    // touches, the close button included, even after the 1 s hold is over.
    topPanel->runAction(
        eng::sequence(eng::delay(kCloseAfterDone), eng::call([this] { closeSelf(); })));
}

void JIgSaw::onTouchEnded(const eng::Touch&) {
    if (inHand == kNoPiece) return;
    putBack();
}

// Also runs after a tap without a move, when the piece never left its parking place and the
// thumbnail never faded, so the same values are simply set again.
void JIgSaw::putBack() {
    eng::Sprite* thumb = thumbs[static_cast<size_t>(inHand)];
    eng::Sprite* p = pieces[static_cast<size_t>(inHand)];
    thumb->stopAllActions();
    p->stopAllActions();
    p->setLocalZOrder(kLaidZ);
    p->setPosition(kPieceParking);
    thumb->setOpacity(255);
    inHand = kNoPiece;
}

void JIgSaw::closeSelf() {
    if (JIgSawSelection* panel = playroom::ParentAs<JIgSawSelection>(this)) panel->ResetLevel(0);
}
