/*
 * Leads the player through three toys by timed sequences. init builds the room and starts stage 0;
 * from then on each close-up calls ItemCome with its own number when its toy is done, and that
 * call shows the repaired toy and brings in the next. The sequences run on the `background` node,
 * so BuildLayout has to come before the first ItemCome. The last stage opens the settings panel
 * instead of another close-up.
 */
#include "activities/toyrepair/ToyRepair.h"

#include "activities/toyrepair/ToyRepairPart1.h"
#include "activities/toyrepair/ToyRepairPart2.h"
#include "activities/toyrepair/ToyRepairPart3.h"
#include "engine/action.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"

namespace {

constexpr eng::Vec2 kCentre{384, 650};
constexpr eng::Vec2 kPandaAt{80, 932};
constexpr float kPandaScale = 1.2f;
constexpr float kPandaTimeScale = 0.65f;
constexpr int kToyZ = 15;

// The toy arrives, then its close-up opens.
constexpr double kCloseUpAfter = 3.0;
// Between two close-ups: the repaired toy is shown, leaves, and the next one arrives.
constexpr double kShowRepaired = 2.0;
constexpr double kNextToyAfter = 2.0;

// Both helpers work from where the node is at the time of the call. A toy starts at y -534, so
// Above gives 266, and Below brings it back to -534 only once it has arrived.
eng::Vec2 Below(const eng::Node* node) {
    return {node->positionX(), node->positionY() - ToyRepair::kToyRise};
}
eng::Vec2 Above(const eng::Node* node) {
    return {node->positionX(), node->positionY() + ToyRepair::kToyRise};
}

}  // namespace

eng::Scene* ToyRepair::createScene() {
    return createSceneFor<ToyRepair>();
}

bool ToyRepair::init() {
    // Screen name, offset, settings panel and listeners come from the frame.
    if (!GuardFrameLayer::init()) return false;
    BuildLayout();
    toyrepair::CreateHints(this, tapHint, arrowHints);
    ItemCome(0);
    // A 2 s lock at the start, beside the puzzle toy's own 3 s on the same node.
    background->runAction(eng::sequence(eng::delay(1.0), eng::call([] {}), eng::delay(1.0)));
    return true;
}

void ToyRepair::BuildLayout() {
    createSprite(this, "TR_bg1.png", kCentre);
    panda = createPanda(this, kPandaAt, kPandaScale, kPandaTimeScale, 0);
    panda->setName("panda");
    // Added after the panda, so the shelf is drawn over it.
    background = createSprite(this, "TR_bg2.png", kCentre);
    // The locks in this room are actions run on this node, which is why the sequences use it too.
    guard = background;
    puzzleToy = createSprite(this, "TR_PuzzleCrackToy.png", kToyStart, kToyZ);
    doll = createSprite(this, "TR_DollDurt.png", kToyStart, kToyZ);
    toy = createSprite(this, "TR_ToyDurty.png", kToyStart, kToyZ);
    puzzleToy->setName("puzzleToy");
    doll->setName("doll");
    toy->setName("toy");
}

void ToyRepair::ItemCome(int stage) {
    switch (stage) {
        case 0: {
            ToolEntry(puzzleToy, Above(puzzleToy), 0);
            // The first close-up is built at once and kept at scale 0 until the toy has arrived;
            // the later two are made only when they open. The weak reference keeps the delayed
            // call from using a close-up that has gone in the meantime.
            eng::Weak<ToyRepairPart1> puzzle = eng::create<ToyRepairPart1>();
            if (puzzle) {
                addChild(puzzle.get(), toyrepair::kCloseUpZ);
                puzzle->setScale(0);
            }
            background->runAction(eng::sequence(eng::delay(kCloseUpAfter), eng::call([puzzle] {
                                                    PopupOpen(puzzle.get(), {0, 0}, 0);
                                                })));
            break;
        }
        // Stage 1 means the puzzle is finished: its toy leaves and the doll takes its place.
        case 1:
            ToyRepaired(puzzleToy, "TR_PuzzleToy.png");
            HandOver(puzzleToy, doll, [] { return eng::create<ToyRepairPart2>(); });
            break;
        case 2:
            ToyRepaired(doll, "TR_DollClean.png");
            HandOver(doll, toy, [] { return eng::create<ToyRepairPart3>(); });
            break;
        case 3:
            ToyRepaired(toy, "TR_ToyFinal.png");
            // No toy follows, so the panel opens 2.0 + 2.0 = 4 s after the report, once the toy
            // has had time to leave.
            background->runAction(eng::sequence(
                eng::delay(kShowRepaired), eng::call([this] { ToolExit(toy, Below(toy), 0); }),
                eng::delay(kNextToyAfter), eng::call([this] {
                    settingPanel->OpenSettingPanel();
                    AddParticle(this, kCentre, false, true, 100, false);
                })));
            break;
        default:
            break;
    }
}

void ToyRepair::ToyRepaired(eng::Sprite* done, const char* image) {
    done->setTexture(image);
    AddParticle(this, done->position(), false, false, 1000, true);
    if (panda) {
        // The cheer plays once; the normal animation is queued behind it on the same track and
        // loops, so the panda does not freeze on the cheer's last frame.
        panda->setAnimation(1, "happy_animation", false);
        panda->addAnimation(1, "normal_animation", true, 0);
    }
}

// Takes 2.0 + 2.0 + 3.0 = 7 s from the report to the next close-up, with the panel off all that
// time. Below and Above are worked out inside the calls, when each toy is about to move.
// `makeCloseUp` is captured by value because this method has long returned when it is used.
void ToyRepair::HandOver(eng::Sprite* done, eng::Sprite* next,
                         std::function<eng::Node*()> makeCloseUp) {
    settingPanel->DisabledPanel();
    background->runAction(eng::sequence(
        eng::delay(kShowRepaired), eng::call([done] { ToolExit(done, Below(done), 0); }),
        eng::delay(kNextToyAfter), eng::call([next] { ToolEntry(next, Above(next), 0); }),
        eng::delay(kCloseUpAfter), eng::call([this, makeCloseUp] {
            if (eng::Node* closeUp = makeCloseUp()) {
                addChild(closeUp, toyrepair::kCloseUpZ);
                closeUp->setScale(0);
                PopupOpen(closeUp, {0, 0}, 0);
            }
            // Outside the check above, so the panel comes back even if no close-up could be made.
            settingPanel->EnabledPanel();
        })));
}
