/*
 * Sends up waves of balloons on a timer until enough of the heart colour have been popped. Each
 * balloon gets the next number as its tag, which lets a touch find the oldest one, and its colour
 * is remembered through its opacity. Popping one of the heart colour fills the next heart; the
 * last heart stops the timer, shows the win text and, after a pause, reports to the hub. The close
 * button takes the same way out through tickAndClose().
 */
#include "activities/playroom/Balloon.h"

#include <algorithm>
#include <cmath>

#include "activities/playroom/PandaPlaying.h"
#include "activities/playroom/PlayroomHelpers.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"

namespace {

constexpr eng::Vec2 kBackgroundAt{384, 650};
constexpr int kHolderZ = -2;
constexpr eng::Vec2 kCloseAt{712, 1139};
constexpr eng::Vec2 kFirstHeartAt{685, 957};
constexpr float kHeartSpacing = 50;
constexpr eng::Vec2 kLabelAt{369.26f, 790.52f};
constexpr float kLabelSize = 120;
constexpr int kLabelOutline = 5;
// The only text of the game, shown once it is won.
constexpr const char* kWinText = "Super!";
constexpr int kConfettiZ = 100;
constexpr float kWaveInterval = 1.0f;
const std::string kWaveKey = "BaloonCome";
constexpr double kCloseAfterWin = 3.0;

// A balloon's speed: this far in its 5 to 8 s.
constexpr float kRise = 900;
// Balloons keep this far from either side of the screen.
constexpr int kSideMargin = 50;

// r / 2^32, in [0, 1).
double unit() {
    // The divisor is 2^32, one more than the largest draw, so 1 itself is not reached.
    return eng::arc4random() / 4294967296.0;
}

}  // namespace

Balloon* Balloon::create() {
    return eng::create<Balloon>();
}

bool Balloon::init() {
    if (!ListenerFrameLayer::init()) return false;
    background = createSprite(this, "B_bg.png", kBackgroundAt);
    confettiHolder = createSprite(this, "Particle_Obj_1.png", {0, 0}, kHolderZ);
    closeButton = createSprite(this, "Close.png", kCloseAt);
    // These three are used later without a null test, so the game does not start if one is
    // missing.
    if (!background || !confettiHolder || !closeButton) return false;
    background->setName("background");
    confettiHolder->setName("confettiHolder");
    closeButton->setName("closeButton");
    for (int k = 0; k < kHearts; ++k) {
        eng::Sprite* heart = createSprite(this, "Balloon_Heart1.png",
                                          {kFirstHeartAt.x - kHeartSpacing * k, kFirstHeartAt.y});
        if (heart) heart->setName("heart" + std::to_string(k + 1));
        hearts[static_cast<size_t>(k)] = heart;
    }

    winLabel = eng::Label::createWithTTF(kWinText, "arial.ttf", kLabelSize);
    if (winLabel) {
        winLabel->enableOutline({0, 0, 0, 255}, kLabelOutline);
        winLabel->setPosition(kLabelAt);
        winLabel->setScale(0);
        winLabel->setName("endLabel");
        addChild(winLabel, 0);
    }

    balloonCounter = 0;
    // The first wave comes at once; the timer alone would leave the screen empty for its first
    // second.
    BaloonCome();
    schedule(
        kWaveKey, [this](float) { BaloonCome(); }, kWaveInterval);
    setTouchRegister();
    return true;
}

void Balloon::BaloonCome() {
    // The lowest bit decides, so one and two balloons are equally likely.
    waveSize = (eng::arc4random() & 1u) == 0 ? 1 : 2;
    for (int i = 0; i < waveSize; ++i) {
        ++balloonCounter;
        const int c = static_cast<int>(eng::arc4random() % 7);
        // Colours 1 to 4 once in seven each, the heart colour three times in seven.
        colour = c < kColours ? c + 1 : kColours;
        // At a width of 768 there are 768 - 100 + 1 = 669 choices, 0 to 668, which puts x between
        // 50 and 718.
        const float x = static_cast<float>(eng::arc4random() % xChoices() + kSideMargin);
        const float y = -static_cast<float>(100 + 200 * unit());
        eng::Sprite* balloon =
            createSprite(this, playroom::FileName("B_Baloon%d.png", colour), {x, y}, kBalloonZ);
        if (!balloon) continue;

        const float left = -static_cast<float>(10 + 10 * unit());
        const float right = static_cast<float>(10 + 10 * unit());
        double swing[3];
        for (double& t : swing)
            t = 0.2 + 0.3 * eng::arc4random() / 4294967295.0;
        balloon->runAction(eng::repeatForever(eng::sequence(eng::rotateTo(swing[0], left),
                                                            eng::rotateTo(swing[1], right),
                                                            eng::rotateTo(swing[2], 0))));

        balloon->setTag(balloonCounter);
        // The opacity also carries the colour: pop() compares it to recognise the heart colour, so
        // fading a balloon would break the count.
        balloon->setOpacity(ColourOpacity(colour));
        // At its speed, until it is wholly above the screen, however it is turned.
        const eng::Size box = balloon->contentSize();
        // Half the diagonal is the furthest a corner can reach from the centre at any angle. With
        // the top at 1300, y at -100 and a 300 x 400 picture the climb is 1300 + 100 + 250 = 1650.
        const float rise = visibleTop() - y + std::hypot(box.width, box.height) / 2;
        // The time grows with the distance, so the speed stays within its range: 1650 at 6 s per
        // 900 takes 11 s.
        balloon->runAction(eng::sequence(eng::moveBy((5 + 3 * unit()) * rise / kRise, {0, rise}),
                                         eng::removeSelf()));
        balloon->setScale(1.0f);
    }
}

uint32_t Balloon::xChoices() {
    const int width = static_cast<int>(eng::director().winSize().width);
    // At least 1, because the result is used as a divisor for the remainder, and a window narrower
    // than 100 would give zero or less.
    return static_cast<uint32_t>(std::max(1, width - 2 * kSideMargin + 1));
}

float Balloon::visibleTop() const {
    // The game and its hub stand unscaled at x 0 once open, so only their heights count; the
    // first wave is made before the game is in the hub and climbs a little further.
    float y = 0;
    // Adds up the offsets of this layer and all its parents to turn the window's top edge into
    // this layer's coordinates: height 1300 and offsets of 100 give 1200.
    for (const eng::Node* n = this; n; n = n->parent())
        y += n->positionY();
    return eng::director().winSize().height - y;
}

bool Balloon::onTouchBegan(const eng::Touch&) {
    if (closeButton->boundingBox().contains(touchPoint)) {
        playroom::PressClose(this, closeButton);
        tickAndClose();
    }
    // The oldest balloon under the finger, one per touch.
    for (int t = 1; t <= balloonCounter; ++t) {
        // Numbers of balloons that flew off or were popped no longer find a sprite and are passed
        // over.
        auto* balloon = dynamic_cast<eng::Sprite*>(childByTag(t));
        if (!balloon || !balloon->boundingBox().contains(touchPoint)) continue;
        pop(balloon);
        break;
    }
    return true;
}

void Balloon::pop(eng::Sprite* balloon) {
    // Ends both the swinging and the climb, so the balloon shrinks where it was touched.
    balloon->stopAllActions();
    balloon->runAction(eng::elasticOut(eng::scaleTo(1.0, 0.0f), 1.0f));
    PlaySound(playroom::FileName("pop%d.mp3", static_cast<int>(eng::arc4random() % 3) + 1));
    AppriciationSound(this);
    // This sprite lends its texture to the confetti, so the random picture has to be set before
    // the particle system below takes it.
    confettiHolder->setTexture(
        playroom::FileName("Particle_Obj_%d.png", static_cast<int>(eng::arc4random() % 5) + 1));
    if (balloon->opacity() == ColourOpacity(kHeartColour)) fillHeart();

    if (eng::ParticleSystem* confetti = eng::ParticleSystem::create("Fruit_CuttingNew.plist")) {
        confetti->setTexture(confettiHolder->texture());
        addChild(confetti, kConfettiZ);
        confetti->setPosition(touchPoint);
        confetti->setAutoRemoveOnFinish(true);
    }
    // Takes the balloon out of the numbered range, so a later touch cannot pop it again while it
    // shrinks.
    balloon->setTag(kPoppedTag);
}

void Balloon::fillHeart() {
    for (int k = 0; k < kHearts; ++k) {
        eng::Sprite* h = hearts[static_cast<size_t>(k)];
        if (h->opacity() != kEmptyHeart) continue;
        // The opacity marks the heart as taken at once, while its picture changes only after 3 x
        // 0.4 = 1.2 s; a heart balloon popped in between therefore fills the next heart.
        h->setOpacity(kTakenHeart);
        h->runAction(eng::sequence(
            eng::repeat(eng::sequence(eng::scaleTo(0.2, 1.5f), eng::scaleTo(0.2, 1.0f)), 3),
            eng::call([h] { h->setTexture("Balloon_Heart2.png"); })));
        // Hearts fill in index order, so the last one means that all are full. Heart balloons
        // popped after that find no empty heart, and won() is not called again.
        if (k == kHearts - 1) won();
        return;
    }
}

void Balloon::won() {
    if (winLabel)
        winLabel->runAction(
            eng::repeatForever(eng::sequence(eng::scaleTo(0.2, 1.1f), eng::scaleTo(0.2, 1.0f))));
    // The key must be the one used in init(); balloons already in the air keep rising and can
    // still be popped.
    unschedule(kWaveKey);
    background->runAction(
        eng::sequence(eng::delay(kCloseAfterWin), eng::call([this] { tickAndClose(); })));
}

void Balloon::tickAndClose() {
    if (PandaPlaying* hub = playroom::ParentAs<PandaPlaying>(this)) {
        hub->ShowTick(PandaPlaying::kBalloonToy);
        hub->ResetLevel(PandaPlaying::kBalloonToy);
    }
}

void Balloon::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) playroom::LeaveToLevelScreen();
}
