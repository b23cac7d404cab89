/*
 * Builds the sprites, labels and panda that scenes show, and fires their sounds. The file and
 * texture forms of createSprite meet in place(), which sets the position and attaches the sprite
 * when a parent is given; a creation that fails comes back as null. Effects go through PlaySound
 * and music through PlayBackgroundMusic, both to the one eng::Audio instance. The praise throttle
 * is kept in no variable: it is the delay action running on the caller's node.
 */
#include "kit/Helpers.h"

#include <algorithm>
#include <array>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/label.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"

namespace {

// A null sprite passes straight through, so callers test only the result. With a null parent the
// sprite is positioned but stays unattached.
eng::Sprite* place(eng::Node* parent, eng::Sprite* sprite, eng::Vec2 position) {
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    if (parent) parent->addChild(sprite, 0);
    return sprite;
}

// Draws 12 to 15 are silent: a praise about 11 times in 15.
constexpr std::array<const char*, 11> kPraise = {
    "amazing.mp3",
    "awesome.mp3",
    "beautiful.mp3",
    "excellent.mp3",
    "fantastic.mp3",
    "great.mp3",
    "perfect.mp3",
    "welldone.mp3",
    "wonderful.mp3",
    "you_are_very_telented.mp3",
    "you_have_got_skills.mp3",
};
// Must not drop below kPraise.size(), or the last lines could never be drawn; the excess, 15 - 11
// = 4, is the number of silent draws.
constexpr int kPraiseDraws = 15;
constexpr double kPraiseThrottle = 3.0;

}  // namespace

eng::Vec2 CentreOf(const eng::Node* node) {
    const eng::Size s = node->contentSize();
    return {s.width / 2, s.height / 2};
}

void AddOpacity(eng::Sprite* sprite, int delta) {
    // The sum is an int and is clamped before the narrowing cast: 250 + 10 gives 255, where
    // casting first would wrap to 4.
    sprite->setOpacity(static_cast<uint8_t>(std::clamp(sprite->opacity() + delta, 0, 255)));
}

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, eng::Vec2 position) {
    return place(parent, eng::Sprite::create(file), position);
}

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, eng::Vec2 position, int z) {
    eng::Sprite* sprite = createSprite(parent, file, position);
    if (sprite) sprite->setLocalZOrder(z);
    return sprite;
}

eng::Sprite* createSprite(eng::Node* parent, eng::TexturePtr texture, eng::Vec2 position, int z) {
    eng::Sprite* sprite = place(parent, eng::Sprite::create(std::move(texture)), position);
    if (sprite) sprite->setLocalZOrder(z);
    return sprite;
}

eng::Label* createLabelSystem(eng::Node* parent, const std::string& text, const std::string& font,
                              float x, float y, float fontSize, eng::Color3 color, int tag) {
    eng::Label* label = eng::Label::createWithSystemFont(text, font, fontSize);
    if (!label) return nullptr;
    label->setDimensions(0, 0);
    label->setAlignment(eng::TextHAlign::Left, eng::TextVAlign::Top);
    label->setAnchorPoint({0.5f, 0.7f});
    label->setPosition(x, y);
    label->setScale(1.0f, 1.0f);
    label->setTag(tag);
    label->setColor(color);
    if (parent) parent->addChild(label, 1);
    return label;
}

eng::SkeletonNode* createPanda(eng::Node* parent, eng::Vec2 position, float scale, float timeScale,
                               int z) {
    eng::SkeletonNode* panda = eng::SkeletonNode::create("panda.json", "panda.atlas", 1.0f);
    if (!panda) return nullptr;
    panda->setPosition(position);
    panda->setScale(scale);
    panda->setTimeScale(timeScale);
    panda->setAnimation(1, "normal_animation", true);
    if (parent) parent->addChild(panda, z);
    return panda;
}

void PlayBackgroundMusic(const std::string& file, float volume) {
    eng::Audio& audio = eng::Audio::get();
    // The `music` switch is not read here, so a caller that honours it has to choose the volume,
    // or skip the call, itself.
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(file, true);
    audio.setBackgroundMusicVolume(volume);
}

unsigned PlaySound(const std::string& file) {
    return eng::Audio::get().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

unsigned TapSound() {
    return PlaySound("TapSound.mp3");
}

unsigned TapButtonSound() {
    return PlaySound("TapSound.mp3");
}

const char* AppriciationSoundFile(int draw) {
    // Draw n picks kPraise[n - 1]: 1 gives the first line, 11 the last, and 12 is already out of
    // range. The check has to precede the cast, since draw 0 would become a huge index.
    if (draw < 1 || draw > static_cast<int>(kPraise.size())) return nullptr;
    return kPraise[static_cast<size_t>(draw - 1)];
}

void AppriciationSound(eng::Node* node) {
    // Any running action mutes the praise, not just the delay started below, so a node with an
    // endless animation would never let one through.
    if (!node || node->hasRunningAction()) return;
    node->runAction(eng::delay(kPraiseThrottle));
    if (const char* file = AppriciationSoundFile(eng::randomInt(1, kPraiseDraws))) PlaySound(file);
}
