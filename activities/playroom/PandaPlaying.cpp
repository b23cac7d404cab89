/*
 * Shows a room of toys and runs one game at a time as a popup over it. A tap goes from
 * onTouchBegan() through openToyGame() to addGame(), which tags the layer so that openGame() finds
 * it and further taps on the room are ignored. Games report back through ShowTick() and
 * ResetLevel(). A toy's tick is stored only as the opacity of its mark, and the hub's own tag
 * remembers that the completion has already been shown.
 */
#include "activities/playroom/PandaPlaying.h"

#include "activities/playroom/Alphabet.h"
#include "activities/playroom/Balloon.h"
#include "activities/playroom/JIgSawSelection.h"
#include "activities/playroom/OrigamiSelection.h"
#include "activities/playroom/PlayroomHelpers.h"
#include "engine/action.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"
#include "kit/SettingPanel.h"

namespace {

constexpr eng::Vec2 kBackgroundAt{384, 650};
constexpr eng::Vec2 kPandaAt{150, 700};
constexpr float kPandaTimeScale = 0.65f;
constexpr eng::Vec2 kToyPlaces[] = {{118, 137}, {145.66f, 680.3f}, {642, 128}, {645.66f, 680.3f}};
constexpr float kTickBelowCentre = 70;
constexpr int kParticleZ = 1000;

// A toy hops every 2 to 5 s (drawn once per toy), 40 points high for 1.0 s.
constexpr float kHopDelayMin = 2, kHopDelayRange = 3;
constexpr double kHopTime = 1.0;
constexpr float kHopHeight = 40;
constexpr float kRegisterAfter = 2.0f;
constexpr float kAlphabetAfter = 2.0f;

constexpr double kTwoTo32 = 4294967296.0;

}  // namespace

eng::Scene* PandaPlaying::createScene() {
    return createSceneFor<PandaPlaying>();
}

bool PandaPlaying::init() {
    // Screen name, the offset of half HeightAdjust and the settings panel come from the frame.
    if (!ListenerFrameLayer::init()) return false;

    background = createSprite(this, "PP_Bg.png", kBackgroundAt);
    if (!background) return false;
    background->setName("background");

    panda = createPanda(this, kPandaAt, 1.0f, kPandaTimeScale, 0);
    if (panda) panda->setName("panda");

    // The room's panel lies among the room's pictures, under the toys and under every game's
    // shade, so it cannot be reached while a game is open.
    if (settingPanel) settingPanel->setLocalZOrder(0);

    createToys();
    registerTouchAfter(kRegisterAfter);
    return true;
}

void PandaPlaying::createToys() {
    for (int k = 1; k <= kToys; ++k) {
        eng::Sprite* toy =
            createSprite(this, playroom::FileName("PP_Level%d.png", k), kToyPlaces[k - 1]);
        toy->setName("toy" + std::to_string(k));
        toys[static_cast<size_t>(k - 1)] = toy;
        const eng::Size size = toy->contentSize();
        // The mark is a child of the toy, so it hops along with it, and its place is given in the
        // toy's own space.
        eng::Sprite* mark = createSprite(toy, "PP_BCV_tick.png",
                                         {size.width / 2, size.height / 2 - kTickBelowCentre});
        mark->setOpacity(0);
        mark->setName("tick" + std::to_string(k));
        ticks[static_cast<size_t>(k - 1)] = mark;

        // A draw of a quarter of the 32-bit range gives 2 + 3 * 0.25 = 2.75 s. The jump has no
        // offset, so each hop lands where it began and the toy never drifts.
        const double wait = kHopDelayMin + kHopDelayRange * (eng::arc4random() / kTwoTo32);
        toy->runAction(eng::repeatForever(
            eng::sequence(eng::delay(wait), eng::jumpBy(kHopTime, {0, 0}, kHopHeight, 1))));
    }
}

bool PandaPlaying::onTouchBegan(const eng::Touch&) {
    // The background runs an action while OpenAlphabetPopup() waits, so no toy can open a second
    // popup before the new board arrives.
    if (background->hasRunningAction() || openGame()) return true;
    for (int k = 1; k <= kToys; ++k) {
        if (!playroom::TakeLockedTap(toys[static_cast<size_t>(k - 1)], touchPoint)) continue;
        openToyGame(k);
        break;
    }
    return true;
}

void PandaPlaying::openToyGame(int k) {
    switch (k) {
        case kAlphabetToy:
            addGame(Alphabet::create(), kGameY);
            break;
        case kJigsawToy:
            addGame(JIgSawSelection::create(), kGameY);
            break;
        case kOrigamiToy:
            addGame(OrigamiSelection::create(), kGameY);
            break;
        case kBalloonToy:
            addGame(Balloon::create(), kBalloonY);
            break;
        default:
            break;
    }
}

void PandaPlaying::addGame(eng::Node* game, float y) {
    if (!game) return;
    addChild(game, kGameZ, kGameTag);
    // Scaled to nothing first, so that PopupOpen() has a popup to grow.
    game->setScale(0);
    game->setPositionY(y);
    PopupOpen(game, {0, 0}, 0);
}

void PandaPlaying::ShowTick(int k) {
    if (k < 1 || k > kToys) return;
    eng::Sprite* mark = ticks[static_cast<size_t>(k - 1)];
    // Set before the scan below, so the toy being ticked counts itself. Ticking the same toy again
    // leaves the other marks as they were and cannot complete the room.
    mark->setOpacity(255);
    // Two rounds of 0.4 s each; the mark comes to rest at scale 0.9.
    mark->runAction(
        eng::repeat(eng::sequence(eng::scaleTo(0.2, 1.0f), eng::scaleTo(0.2, 0.9f)), 2));
    AddParticle(this, toys[static_cast<size_t>(k - 1)]->position(), false, true, kParticleZ, true);

    for (const eng::Sprite* each : ticks)
        if (each->opacity() != 255) return;
    // Toys can be played again after completion; the tag keeps a later tick from opening the
    // settings panel and starting the shower once more.
    if (tag() == kCompleteTag) return;
    setTag(kCompleteTag);
    if (settingPanel) settingPanel->OpenSettingPanel();
    AddParticle(this, {0, 0}, false, true, kParticleZ, false);
}

void PandaPlaying::ResetLevel(int) {
    PopupClose(openGame(), {0, 0}, 0);
    // Undoes the number a choice panel may have set, so the next game starts from item 1 unless a
    // new choice is made.
    babyPlayingItem = 1;
}

void PandaPlaying::OpenAlphabetPopup() {
    HoldTouchOFF(kAlphabetAfter);
    // The wait runs on the background because onTouchBegan() looks there for a running action; the
    // board is added only when the delay ends.
    background->runAction(eng::sequence(eng::delay(kAlphabetAfter), eng::call([this] {
                                            addGame(Alphabet::create(), kNextAlphabetY);
                                        })));
}
