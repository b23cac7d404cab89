/*
 * Carries the picking, dragging and release of tools for a cooking layer. A tool is a panel
 * picture, a drag copy and a home position under one index in three parallel lists, which the
 * derived layer has to fill to equal length. pickTool sets selectedTool, carrySelected swaps the
 * picture for the copy, and toolTouchEnd undoes the swap when the tool was not used. Delayed hints
 * are actions on tapHint, so stopping its actions drops those still waiting.
 */
#include "activities/kitchen/CookingLayer.h"

#include "activities/kitchen/Panda_Eating.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"

bool CookingLayer::initCooking(const char* backgroundFile, eng::Vec2 backgroundAt) {
    if (!ListenerFrameLayer::init()) return false;
    selectedTool = -1;
    tapHint = HintAnimation::create();
    if (tapHint) {
        tapHint->setName("tapHint");
        addChild(tapHint, kHintZ);
    }
    // Is handed tapHint, so the hint has to be made first.
    arrowHints.create(this, kHintZ, {.tapHint = tapHint});
    AddPopupDimmer(this);
    background = createSprite(this, backgroundFile, backgroundAt);
    return background != nullptr;
}

void CookingLayer::nameTools() {
    for (size_t i = 0; i < panelTools.size(); ++i) {
        panelTools[i]->setName("tool" + std::to_string(i));
        useSprites[i]->setName("dragCopy" + std::to_string(i));
    }
}

// The position is compared exactly, so a tool still sliding in or parked off the panel does not
// count. Opacity has to be the full 255; 250 already rules a tool out.
bool CookingLayer::canPick(int tool) const {
    const eng::Sprite* sprite = panelTools[static_cast<size_t>(tool)];
    return tool != selectedTool && sprite->scaleX() > 0 && sprite->opacity() == 255 &&
           sprite->tag() != 1 && sprite->position() == toolHome[static_cast<size_t>(tool)];
}

void CookingLayer::ShowHint() {
    for (size_t i = 0; i < panelTools.size(); ++i) {
        if (!canPick(static_cast<int>(i))) continue;
        tapHint->ShowTapHintHand(toolHome[i], 0, 0);
        return;
    }
}

void CookingLayer::ShowHintOn(int tool, float delay) {
    // Decided when the hand shows: the tools may be used in any order, so the one suggested
    // next may be gone or carried by then.
    tapHint->runAction(eng::sequence(eng::delay(delay), eng::call([this, tool] {
                                         if (canPick(tool))
                                             tapHint->ShowTapHintHand(
                                                 toolHome[static_cast<size_t>(tool)], 0, 0);
                                         else
                                             ShowHint();
                                     })));
}

void CookingLayer::ShowHintLater(float delay) {
    // Run on the hint layer, so the pick that stops its actions also cancels this.
    tapHint->runAction(eng::sequence(eng::delay(delay), eng::call([this] { ShowHint(); })));
}

void CookingLayer::pickTool(const eng::Touch& touch) {
    // There is no early exit: where boxes overlap, a later hit overwrites selectedTool and the
    // arrow.
    for (size_t i = 0; i < panelTools.size(); ++i) {
        const eng::Sprite* tool = panelTools[i];
        if (!tool->boundingBox().contains(touchPoint) || tool->scaleX() <= 0 || tool->tag() == 1 ||
            tool->opacity() != 255)
            continue;
        TapButtonSound();
        selectedTool = static_cast<int>(i);
        hand.take(touch);
        // Drops a hint still waiting for its delay, which would otherwise bring up the hand in
        // mid-drag.
        tapHint->stopAllActions();
        tapHint->HideHint();
        tapHint->ShowArrowHint(arrowTargetFor(selectedTool), 0, 0, 0);
    }
}

std::vector<eng::Sprite*> CookingLayer::panelPartsOf(int) const {
    return {};
}

eng::Sprite* CookingLayer::carrySelected() {
    const size_t i = static_cast<size_t>(selectedTool);
    if (!keepsPanelPicture(selectedTool)) {
        // Opacity 0 also keeps pickTool from taking the tool again.
        panelTools[i]->setOpacity(0);
        for (eng::Sprite* part : panelPartsOf(selectedTool))
            part->setOpacity(0);
    }
    eng::Sprite* use = useSprites[i];
    // Set anew on each move, because toolTouchEnd raises the copy for its way home.
    use->setLocalZOrder(kUseSpriteZ);
    holdAboveFinger(use);
    return use;
}

void CookingLayer::holdAboveFinger(eng::Sprite* sprite) const {
    sprite->setPosition(touchPoint.x, touchPoint.y + kLift);
}

bool CookingLayer::isIn(const eng::Sprite* sprite, eng::Rect rect) {
    return sprite->boundingBox().intersects(rect);
}

Panda_Eating* CookingLayer::hub() const {
    return dynamic_cast<Panda_Eating*>(parent());
}

void CookingLayer::playLoop(const std::string& file) {
    // One id is kept, so a loop has to be stopped before the next one starts, or stopLoop can no
    // longer reach it.
    loopSoundId = eng::Audio::get().playEffect(file, true, 1.0f, 0.0f, 1.0f);
    hand.keepLoop(loopSoundId);
}

void CookingLayer::stopLoop() {
    eng::Audio::get().stopEffect(loopSoundId);
}

void CookingLayer::toolTouchEnd() {
    // Also the way out after a tool was used, when its callback has cleared selectedTool.
    if (selectedTool == -1) return;
    const size_t i = static_cast<size_t>(selectedTool);
    stopLoop();
    arrowHints.HideAllArrowHint();
    eng::Sprite* tool = panelTools[i];
    eng::Sprite* use = useSprites[i];
    tool->stopAllActions();
    use->stopAllActions();
    use->setLocalZOrder(kPanelToolZ);
    // The copy flies for 0.2 s and the panel picture returns after the same 0.2 s, so one takes
    // over from the other.
    use->runAction(eng::sequence(eng::moveTo(0.2, toolHome[i]), eng::place(kUseParking)));
    auto showAgain = [] { return eng::sequence(eng::delay(0.2), eng::fadeIn(0)); };
    tool->runAction(showAgain());
    for (eng::Sprite* part : panelPartsOf(selectedTool)) {
        part->stopAllActions();
        part->runAction(showAgain());
    }
    // Later than the 0.2 s return, so the released tool is back at opacity 255 and counts in
    // canPick.
    ShowHintLater(0.5f);
    selectedTool = -1;
    hand.letGo();
}
