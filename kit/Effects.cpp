/*
 * Starts action sequences on nodes for pulses, swoops, popups and plucks. Sounds and callbacks are
 * steps inside those sequences, so they run later than the call, while a particle burst starts at
 * once. Tool entry and exit share one helper and differ in easing, sound and sound slot; the
 * off-screen helpers compute a target that can be given to an exit. A pluck ends in a particle
 * burst whose file follows the current level.
 */
#include "kit/Effects.h"

#include <algorithm>
#include <array>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"

namespace {

constexpr double kTransition = 0.5;

// Tool-complete burst per level 1..9 (bath, care, kitchen, dental, eating, playroom, scooter,
// supermarket, toy repair).
constexpr std::array<const char*, 9> kToolCompleteFiles = {
    "ToolCompleteParti5.plist", "ToolCompleteParti1.plist", "ToolCompleteParti4.plist",
    "ToolCompleteParti6.plist", "ToolCompleteParti5.plist", "ToolCompleteParti4.plist",
    "ToolCompleteParti1.plist", "ToolCompleteParti3.plist", "ToolCompleteParti6.plist",
};
constexpr const char* kDefaultToolCompleteFile = "ToolCompleteParti4.plist";
constexpr const char* kPhaseCompleteFile = "PhaseComplete1.plist";

// Both scales are absolute, so a node ends at 1.0 whatever scale it began with. The whole pulse
// takes twice the half: 0.2 gives 0.4 s.
eng::ActionPtr pulse(double half) {
    return eng::sequence(eng::scaleTo(half, 1.1f), eng::scaleTo(half, 1.0f));
}

// The swoop both tool transitions share: one sound slot per direction, so a new swoop cuts the
// previous one of its kind off while an entry and an exit can overlap.
void swoop(eng::Node* node, float delay, unsigned& soundSlot, const char* sound,
           eng::ActionPtr move) {
    if (!node) return;
    // The slot is captured by reference and read only once the delay is over, so it has to outlive
    // the call; both callers pass a global. Stopping comes before playing because the new sound's
    // id overwrites the old one.
    node->runAction(eng::sequence(eng::delay(delay), eng::call([&soundSlot, sound] {
                                      eng::Audio::get().stopEffect(soundSlot);
                                      soundSlot = PlaySound(sound);
                                  }),
                                  std::move(move)));
}

}  // namespace

void ScaleInOutEffectOnce(eng::Node* node) {
    if (!node) return;
    node->runAction(pulse(0.2), kPulseActionTag);
}

void ScaleInOutEffect(eng::Node* node) {
    if (!node) return;
    node->runAction(eng::repeatForever(pulse(0.5)), kPulseActionTag);
}

void ToolEntry(eng::Node* node, eng::Vec2 target, float delay) {
    swoop(node, delay, SoundEntry, "panel_come.mp3",
          eng::backOut(eng::moveTo(kTransition, target)));
}

void ToolExit(eng::Node* node, eng::Vec2 target, float delay) {
    swoop(node, delay, SoundExit, "pop_up_close.mp3",
          eng::backIn(eng::moveTo(kTransition, target)));
}

eng::Vec2 OffScreenRight(const eng::Node* node, eng::Vec2 target) {
    if (!node) return target;
    const float screenRight = eng::director().winSize().width;
    const eng::Node* parent = node->parent();
    // Only x is converted, as the result keeps the target's own y. Without a parent the screen
    // width is used unconverted.
    const float edge = parent ? parent->convertToNodeSpace({screenRight, 0}).x : screenRight;
    // How far the node's box reaches to the left of its position, turned and scaled.
    const float reach = node->positionX() - node->boundingBox().minX();
    // With the edge at 1000 and a box reaching 40 left of the position, a target x of 900 becomes
    // 1040, while 1200 is already far enough and stays.
    return {std::max(target.x, edge + reach), target.y};
}

eng::Vec2 AwayToTheRight(const eng::Node* node, float by) {
    if (!node) return {by, 0};
    // The distance is a minimum: a node at 300 sent by 500 aims at 800, but goes on to 1040 if the
    // edge is at 1000 and its reach is 40.
    return OffScreenRight(node, {node->positionX() + by, node->positionY()});
}

void PopupOpen(eng::Node* node, eng::Vec2 /*point*/, float delay) {
    if (!node) return;
    node->runAction(eng::sequence(eng::delay(delay), eng::call([] { PlaySound("panel_come.mp3"); }),
                                  eng::scaleTo(kTransition, 1.0f)));
}

void AddPopupDimmer(eng::Node* popup) {
    constexpr eng::Size kDimmerSize{2600, 975.36f};
    constexpr uint8_t kDimmerOpacity = 150;
    constexpr float kDimmerScale = 3.0f;
    eng::ColorLayer* dimmer = eng::ColorLayer::create({0, 0, 0, kDimmerOpacity}, kDimmerSize);
    if (!dimmer) return;
    // At full popup size this covers 7800 by 2926.08 points. As a child it also takes the popup's
    // scale, so at half size it still covers 3900 by 1463.04.
    dimmer->setScale(kDimmerScale);
    popup->addChild(dimmer, 0);
}

void PopupClose(eng::Node* node, eng::Vec2 /*point*/, float delay, std::function<void()> done) {
    // With a null node nothing is queued, so done does not run either.
    if (!node) return;
    // Calling an empty std::function throws, and done is empty by default, so the wrapper tests it
    // first.
    auto finish = [done = std::move(done)] {
        if (done) done();
    };
    node->runAction(
        eng::sequence(eng::delay(delay), eng::call([] { PlaySound("pop_up_close.mp3"); }),
                      eng::scaleTo(kTransition, 0.0f), eng::call(std::move(finish)),
                      eng::removeSelf()),
        kPopupCloseTag);
}

void PluckOut(eng::Node* layer, eng::Sprite* copy, eng::Sprite* piece, std::function<void()> done) {
    if (!copy || !piece) return;
    const eng::Size size = copy->contentSize();
    // The grip comes from the piece's position but is used as the copy's move target, so the two
    // must share a coordinate space. A 100 by 80 copy and a piece at (300, 200) give (375, 260).
    const eng::Vec2 grip{piece->positionX() + 0.75f * size.width,
                         piece->positionY() + 0.75f * size.height};
    // The burst comes after 0.2 + 4 * 0.16 + 0.2 = 1.04 s, and done at about 1.54 s. The layer and
    // the piece are captured as raw pointers and must still exist when the burst fires. The fade
    // lasts 0.6 s against a wait of 0.5 s, so done cannot count on the piece being fully faded.
    copy->runAction(eng::sequence(
        eng::moveTo(0.2, grip),
        eng::repeat(eng::sequence(eng::rotateTo(0.08, -8), eng::rotateTo(0.08, 8)), 4),
        eng::rotateTo(0.2, 0), eng::call([layer, piece] {
            AddParticle(layer, piece->position(), false, true, 1000, true);
            piece->runAction(eng::spawn(eng::moveBy(0.5, {0, -500}), eng::fadeTo(0.6, 0)));
        }),
        eng::delay(0.5), eng::call(std::move(done)), eng::removeSelf()));
}

const char* ToolCompleteParticleFile(int level) {
    // Checked before the cast, since level 0 would wrap to a huge index. Level 1 reads entry 0 and
    // level 9 entry 8.
    if (level < 1 || level > static_cast<int>(kToolCompleteFiles.size()))
        return kDefaultToolCompleteFile;
    return kToolCompleteFiles[static_cast<size_t>(level - 1)];
}

eng::ParticleSystem* AddParticle(eng::Node* parent, eng::Vec2 position, bool stopAtOnce,
                                 bool removeWhenFinished, int z, bool toolComplete) {
    if (!parent) return nullptr;
    eng::ParticleSystem* system = eng::ParticleSystem::create(
        toolComplete ? ToolCompleteParticleFile(WhichLevel) : kPhaseCompleteFile);
    if (!system) return nullptr;
    // Scene layers sit at y = HeightAdjust, so this is just below the screen's bottom edge.
    system->setPosition(toolComplete ? position : eng::Vec2{384, -10 - HeightAdjust});
    parent->addChild(system, z);
    // With this set, the system leaves its parent when the burst ends, so a caller should not hold
    // on to the returned pointer beyond that.
    if (removeWhenFinished) system->setAutoRemoveOnFinish(true);
    if (stopAtOnce) system->stopSystem();
    PlaySound(toolComplete ? "PARTICLE.mp3" : "cheer.mp3");
    return system;
}
