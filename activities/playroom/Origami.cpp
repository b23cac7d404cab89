/*
 * Turns taps on a sheet of paper into a series of pictures, one per fold, and closes itself after
 * the last. The paper sprite carries the state: its tag is the current step, its opacity tells
 * whether it still takes folds, and a running action on it means the last fold is too recent.
 * onTouchBegan() checks these, fold() moves them on, and finished() ends the series and has the
 * parent panel close the game.
 */
#include "activities/playroom/Origami.h"

#include "activities/playroom/OrigamiSelection.h"
#include "activities/playroom/PlayroomHelpers.h"
#include "engine/action.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

namespace {

constexpr eng::Vec2 kPanelAt{385, 570};
constexpr eng::Vec2 kCloseAt{712, 1253};
constexpr int kHintZ = 10;
constexpr int kShowerZ = 10;
constexpr int kFaces = 6;
// The face sits high on the sheet of figures 1 and 2, low on figure 3's.
constexpr float kFaceHigh = 110, kFaceLow = -70;
constexpr float kHandDelay = 1.0f;
constexpr double kFoldLock = 0.2;
constexpr float kRegisterAfter = 2.0f;
constexpr double kCloseAfterDone = 3.0;

std::string paperFile(int figure, int step) {
    return playroom::FileName("O_Panel%d_Thumb%d.png", figure, step);
}

}  // namespace

Origami* Origami::create() {
    return eng::create<Origami>();
}

bool Origami::init() {
    if (!ListenerFrameLayer::init()) return false;
    figure_ = babyPlayingItem;
    // The remainder runs from 0 to 5, so a draw of 13 gives 1 and then face 2.
    face_ = static_cast<int>(eng::arc4random() % kFaces) + 1;

    AddPopupDimmer(this);
    panel = createSprite(this, "O_popup.png", kPanelAt);
    closeButton = createSprite(this, "Close.png", kCloseAt);
    if (!panel || !closeButton) return false;
    closeButton->setName("closeButton");
    hint = HintAnimation::create();
    if (hint) {
        hint->setName("tapHint");
        addChild(hint, kHintZ);
    }

    paper = createSprite(this, paperFile(figure_, 1), kPaperAt);
    if (!paper) return false;
    paper->setTag(1);
    paper->setName("paper");
    const eng::Vec2 centre = CentreOf(paper);
    faceOnPaper = createSprite(paper, playroom::FileName("O_Face%d.png", face_),
                               {centre.x, centre.y + (figure_ == 3 ? kFaceLow : kFaceHigh)});
    if (faceOnPaper) faceOnPaper->setName("face");

    if (hint) hint->ShowTapHintHand(kPaperAt, 0, kHandDelay);
    registerTouchAfter(kRegisterAfter);
    return true;
}

bool Origami::onTouchBegan(const eng::Touch&) {
    if (panel->hasRunningAction()) return true;
    if (paper->boundingBox().contains(touchPoint) && !paper->hasRunningAction() &&
        paper->opacity() == kFolding)
        fold();
    if (closeButton->boundingBox().contains(touchPoint)) {
        playroom::PressClose(this, closeButton);
        closeSelf();
    }
    return true;
}

void Origami::fold() {
    TapButtonSound();
    if (hint) hint->HideHint();
    // A bare delay changes nothing on screen; it only keeps hasRunningAction() true for 0.2 s, so
    // a quick second tap does not fold again.
    paper->runAction(eng::delay(kFoldLock));
    // The tag starts at 1, so figure 3 is done after four taps and figures 1 and 2 after five.
    const int step = paper->tag() + 1;
    paper->setTag(step);
    paper->setTexture(paperFile(figure_, step));
    if (hint) hint->ShowTapHintHand(kPaperAt, 0, kHandDelay);
    AppriciationSound(this);
    if (step == LastStep(figure_)) finished();
}

void Origami::finished() {
    paper->setOpacity(kDone);
    // fold() has just asked for the hand again, so it has to be hidden once more.
    if (hint) hint->HideHint();
    AddParticle(this, {0, 0}, false, true, kShowerZ, false);
    // While this action runs on the panel, onTouchBegan() ignores touches, so the close button
    // cannot call closeSelf() a second time.
    panel->runAction(
        eng::sequence(eng::delay(kCloseAfterDone), eng::call([this] { closeSelf(); })));
}

void Origami::closeSelf() {
    if (OrigamiSelection* selection = playroom::ParentAs<OrigamiSelection>(this))
        selection->ResetLevel(0);
}
