/*
 * Holds the pick-up rules of the garage and its popups: which icon may be taken, and how a tool
 * let go early gets back to the panel. The caller owns the selection, the sprites and the sound
 * id, and passes them in. LetGoOfTool() does the clean-up and leaves the flight home to
 * ReturnToPanel().
 */
#include "activities/scooter/GarageHelpers.h"

#include "activities/scooter/Scooter.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "kit/HintAnimation.h"

namespace garage {

namespace {
constexpr double kReturnTime = 0.2;
constexpr float kHintAfterRelease = 0.5f;
constexpr int kReturningCopyZ = 10;
}  // namespace

bool IconTakesTouch(const eng::Sprite* icon, eng::Vec2 point) {
    return icon->boundingBox().contains(point) && icon->scaleX() > 0 && icon->tag() != kUsedTag &&
           icon->opacity() == 255;
}

void ReturnToPanel(eng::Node* layer, eng::Sprite* icon, eng::Sprite* copy, eng::Vec2 home,
                   std::function<void()> showHint) {
    icon->stopAllActions();
    copy->stopAllActions();
    copy->setLocalZOrder(kReturningCopyZ);
    copy->runAction(eng::sequence(eng::moveTo(kReturnTime, home), eng::place(kCopyParking)));
    // Waits as long as the copy flies, so the icon shows as the copy arrives. The fade back to 255
    // also makes the icon pickable again, since IconTakesTouch() refuses anything less.
    icon->runAction(eng::sequence(eng::delay(kReturnTime), eng::fadeIn(0)));
    layer->scheduleOnce(
        "ShowHint", [show = std::move(showHint)](float) { show(); }, kHintAfterRelease);
}

bool LetGoOfTool(eng::Node* layer, int& selected, unsigned effect, ArrowHints& arrowHints,
                 std::span<eng::Sprite* const> icons, std::span<eng::Sprite* const> copies,
                 std::span<const eng::Vec2> homes, std::function<void()> showHint) {
    // A stage that has cleared the selection itself ends here, so its copy is not flown home.
    if (selected == -1) return false;
    eng::Audio::get().stopEffect(effect);
    arrowHints.HideAllArrowHint();
    const auto tool = static_cast<size_t>(selected);
    ReturnToPanel(layer, icons[tool], copies[tool], homes[tool], std::move(showHint));
    selected = -1;
    return true;
}

void CreateHints(eng::Node* layer, HintAnimation*& tapHint, ArrowHints& arrowHints) {
    tapHint = HintAnimation::create();
    if (tapHint) {
        tapHint->setName("tapHint");
        layer->addChild(tapHint, kHintZ);
    }
    arrowHints.create(layer, kHintZ, {.tapHint = tapHint});
}

eng::Vec2 WindowCentre() {
    const eng::Size win = eng::director().winSize();
    return {win.width / 2, win.height / 2};
}

Scooter* GarageOf(const eng::Node* popup) {
    return dynamic_cast<Scooter*>(popup->parent());
}

}  // namespace garage
