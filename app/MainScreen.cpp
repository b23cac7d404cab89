/*
 * Shows the menu and turns each touch into at most one button action. `init` builds the sprites
 * before it hands the background to the frame as its guard, and the handlers then run delays on
 * that sprite. The global `music` flag decides both the sound button's picture and the background
 * volume, so the two have to change together, on entry as well as on a tap.
 */
#include "app/MainScreen.h"

#include "app/LevelScreen.h"
#include "bridge/BridgeClass.h"
#include "bridge/demoClass.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"

namespace {
constexpr const char* kSoundOn = "MS_SoundOn.png";
constexpr const char* kSoundOff = "MS_SoundOff.png";
constexpr int kButtonZ = 3;
constexpr int kBurstZ = 1000;

// Grows from whatever scale the node has when the action starts, so the starting scale is set
// first: 0 for the title, 0.5 for the play button.
eng::ActionPtr growIn() {
    return eng::elasticIn(eng::scaleTo(0.3, 1.0f), 0.3f);
}

// A full cycle takes twice `half`: 1.0 s for the title, 1.6 s for the play button.
eng::ActionPtr breathe(double half) {
    return eng::repeatForever(eng::sequence(eng::scaleTo(half, 0.95f), eng::scaleTo(half, 1.0f)));
}

eng::ActionPtr buttonPulse() {
    return eng::sequence(eng::scaleTo(0.2, 1.1f), eng::scaleTo(0.2, 1.0f));
}
}  // namespace

eng::Scene* MainScreen::createScene() {
    return createSceneFor<MainScreen>();
}

bool MainScreen::init() {
    // The menu shows no advertisement; this comes before the screen name.
    BridgeClass::Hide_Banner_Box_Ad();
    if (!GuardFrameLayer::init()) return false;
    buildLayout();
    guard = background_;
    // `buildLayout` gives the button its sound-on picture, so a menu entered with the music off
    // has to be corrected here.
    if (!music) {
        sound_->setTexture(kSoundOff);
        eng::Audio::get().setBackgroundMusicVolume(0.f);
    }
    return true;
}

void MainScreen::buildLayout() {
    background_ = createSprite(this, "MainScreen_Backgrouns.png", {384, 650});
    title_ = createSprite(this, "MainScreen_Title.png", {345, 980}, kButtonZ);
    play_ = createSprite(this, "MainScreen_Play.png", {641, 360}, kButtonZ);
    sound_ = createSprite(this, kSoundOn, {575, 226}, kButtonZ);
    // Far outside the screen on every device, so no touch reaches it.
    share_ = createSprite(this, "MS_Share.png", {841, 13800}, kButtonZ);
    rate_ = createSprite(this, "MS_Rateus.png", {707, 226}, kButtonZ);
    play_->setName("playButton");
    sound_->setName("soundButton");
    share_->setName("shareButton");
    rate_->setName("rateButton");

    panda_ = createPanda(this, {36, 678}, 0.8f, 0.65f, kButtonZ);

    title_->setScale(0.f);
    title_->runAction(growIn());
    title_->runAction(breathe(0.5));
    play_->setScale(0.5f);
    play_->runAction(growIn());
    play_->runAction(breathe(0.8));
}

bool MainScreen::onTouchBegan(const eng::Touch&) {
    // The first box that holds the point wins, so overlapping buttons never act on the same touch.
    if (play_->boundingBox().contains(touchPoint)) {
        play();
    } else if (sound_->boundingBox().contains(touchPoint)) {
        switchSound();
    } else if (share_->boundingBox().contains(touchPoint)) {
        share();
    } else if (rate_->boundingBox().contains(touchPoint)) {
        BridgeClass::RateGame();
    }
    return true;
}

void MainScreen::play() {
    TapSound();
    AddParticle(this, play_->position(), false, true, kBurstZ, true);
    // The level screen is made only after the 0.4 s pulse, while the lock below starts at once and
    // covers that wait. If no scene can be made, the menu stays and the lock runs out after 10 s.
    play_->runAction(eng::sequence(buttonPulse(), eng::call([] {
                                       if (eng::Scene* scene = LevelScreen::createScene())
                                           eng::director().replaceScene(scene);
                                   })));
    background_->runAction(eng::delay(kPlayLock));
}

void MainScreen::switchSound() {
    TapSound();
    sound_->runAction(buttonPulse());
    // Lasts as long as the pulse, 0.2 + 0.2 s.
    background_->runAction(eng::delay(kSoundLock));
    // Flipped first, because the volume and the picture below both follow the new value. Only the
    // volume changes; playback is not stopped.
    music = !music;
    eng::Audio::get().setBackgroundMusicVolume(music ? BgVolume : 0.f);
    sound_->setTexture(music ? kSoundOn : kSoundOff);
}

void MainScreen::share() {
    // This button is held off by its own running action, not by a delay on the background.
    if (share_->hasRunningAction()) return;
    ScaleInOutEffectOnce(share_);
    demoClass::ShareScreen();
}
