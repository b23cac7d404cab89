/*
 * Checks small scene helpers: the random praise sound, and functions that create sprites and
 * labels, step opacity, and start sounds and music. The praise tests control chance by reseeding
 * the shared random engine and peeking at its next draw on a copy. They then count sound lines in
 * the trace, moving the clock to get past the throttle. The throttle is an action on the node
 * itself, so other actions on that node matter too.
 */
#include "kit/Helpers.h"

#include <algorithm>
#include <random>

#include "engine/label.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "tests/kit/kit_fixture.h"

namespace brimwell::test {
namespace {

// The draw AppriciationSound will make next, read from a copy of the shared engine.
int nextPraiseDraw() {
    // Drawing from a copy leaves the shared engine where it was. The prediction holds as long as
    // AppriciationSound makes its draw first and with this same 1 to 15 range.
    std::mt19937 copy = eng::sharedRandom();
    return std::uniform_int_distribution<int>(1, 15)(copy);
}

// Seeds the shared engine so that the next draw is voiced (1..11) or silent (12..15).
void seedForDraw(bool voiced) {
    // Tries seeds in turn until the draw fits. It ends quickly, as 11 of the 15 values are voiced
    // and 4 are silent. The engine is left freshly seeded, since the check used a copy.
    for (uint32_t seed = 1;; ++seed) {
        eng::seedSharedRandom(seed);
        const int draw = nextPraiseDraw();
        if ((draw <= 11) == voiced) return;
    }
}

size_t praiseCount(const Harness& h) {
    size_t n = 0;
    // Sums over all the voice lines, because seedForDraw settles only that a line plays, not which
    // one.
    for (int draw = 1; draw <= 11; ++draw) {
        const std::string file = AppriciationSoundFile(draw);
        // The trace puts the file name in quotes. Matching both quotes keeps a name from matching
        // a longer one that begins the same way.
        for (const std::string& text : h.traceTexts("sfx"))
            if (text.rfind("\"" + file + "\"", 0) == 0) ++n;
    }
    return n;
}

using AppriciationSoundTest = KitTest;

TEST_F(AppriciationSoundTest, PlaysTheVoiceLineOfTheDraw) {
    eng::Layer* layer = runActivityLayer();
    eng::seedSharedRandom(7);
    const int draw = nextPraiseDraw();
    AppriciationSound(layer);
    // Both outcomes are handled because the standard does not fix how a distribution maps engine
    // output, so seed 7 may give different draws on different libraries.
    if (const char* file = AppriciationSoundFile(draw)) {
        EXPECT_EQ(sfxCount(file), 1u);
    } else {
        EXPECT_EQ(praiseCount(*this), 0u);
    }
}

TEST_F(AppriciationSoundTest, OneLinePerThreeSecondsPerNode) {
    eng::Layer* layer = runActivityLayer();
    seedForDraw(true);
    AppriciationSound(layer);
    advance(1.0);
    // Seeding a voiced draw again means that the silence can only come from the throttle, not from
    // chance.
    seedForDraw(true);
    AppriciationSound(layer);
    EXPECT_EQ(praiseCount(*this), 1u);

    // 1.0 + 2.1 = 3.1 s since the first line, just past the three seconds.
    advance(2.1);  // the throttle delay is over
    seedForDraw(true);
    AppriciationSound(layer);
    EXPECT_EQ(praiseCount(*this), 2u);
}

TEST_F(AppriciationSoundTest, TwoIdleNodesCanOverlap) {
    eng::Layer* layer = runActivityLayer();
    eng::Node* other = eng::Node::create();
    layer->addChild(other);
    seedForDraw(true);
    AppriciationSound(layer);
    seedForDraw(true);
    // The first node's throttle does not hold back the second, so both lines play at once.
    AppriciationSound(other);
    EXPECT_EQ(praiseCount(*this), 2u);
}

TEST_F(AppriciationSoundTest, SilentDrawStillStartsTheThrottle) {
    eng::Layer* layer = runActivityLayer();
    seedForDraw(false);
    AppriciationSound(layer);
    EXPECT_EQ(praiseCount(*this), 0u);
    // The delay action is started even when no line plays, so the voiced draw two seconds later
    // stays silent.
    EXPECT_TRUE(layer->hasRunningAction());

    advance(2.0);
    seedForDraw(true);
    AppriciationSound(layer);
    EXPECT_EQ(praiseCount(*this), 0u);
}

TEST_F(AppriciationSoundTest, AnyRunningActionSilencesIt) {
    eng::Layer* layer = runActivityLayer();
    // This delay has nothing to do with praise, yet it blocks the sound: the helper checks for
    // running actions in general, not for its own.
    layer->runAction(eng::delay(10));
    seedForDraw(true);
    AppriciationSound(layer);
    EXPECT_EQ(praiseCount(*this), 0u);
}

TEST(AppriciationSoundFiles, DrawTable) {
    EXPECT_STREQ(AppriciationSoundFile(1), "amazing.mp3");
    EXPECT_STREQ(AppriciationSoundFile(10), "you_are_very_telented.mp3");
    EXPECT_STREQ(AppriciationSoundFile(11), "you_have_got_skills.mp3");
    // 12 to 15 are the silent draws; 0 and 16 lie just outside the range.
    for (int draw : {0, 12, 13, 14, 15, 16})
        EXPECT_EQ(AppriciationSoundFile(draw), nullptr) << draw;
}

using CreateHelpersTest = KitTest;

TEST_F(CreateHelpersTest, SpriteWithZOrderDrawsByThatOrder) {
    eng::Layer* layer = runActivityLayer();
    // Creation order is front, back, copy, while the z-orders are 5, 0 and 3. The expected order
    // back, copy, front can therefore come only from z.
    eng::Sprite* front = createSprite(layer, "BV_BG.png", {10, 20}, 5);
    eng::Sprite* back = createSprite(layer, "BV_BG.png", {30, 40});
    eng::Sprite* copy = createSprite(layer, front->texture(), {50, 60}, 3);
    EXPECT_EQ(front->parent(), layer);
    EXPECT_EQ(front->localZOrder(), 5);
    EXPECT_EQ(back->localZOrder(), 0);
    EXPECT_EQ(copy->localZOrder(), 3);
    EXPECT_EQ(copy->texture(), front->texture());
    EXPECT_EQ(back->position(), (eng::Vec2{30, 40}));

    std::vector<eng::Node*> order;
    layer->collectInTreeOrder(order, false);
    auto at = [&](eng::Node* n) {
        return std::find(order.begin(), order.end(), n) - order.begin();
    };
    EXPECT_LT(at(back), at(copy));
    EXPECT_LT(at(copy), at(front));
}

TEST_F(CreateHelpersTest, CentreAndOpacitySteps) {
    eng::Layer* layer = runActivityLayer();
    eng::Sprite* sprite = createSprite(layer, "BV_BG.png", {10, 20});
    const eng::Size size = sprite->contentSize();
    // With a zero width the centre check below would prove little.
    ASSERT_GT(size.width, 0);
    EXPECT_EQ(CentreOf(sprite), (eng::Vec2{size.width / 2, size.height / 2}));

    // The sum is clamped to 0..255. 250 + 10 gives 255, where a wrapping byte would give 4, and 5
    // - 10 gives 0, where it would give 251.
    const struct {
        int from, delta, to;
    } steps[] = {{100, 1, 101}, {100, -1, 99}, {250, 10, 255}, {5, -10, 0}, {0, -1, 0}};
    for (const auto& step : steps) {
        sprite->setOpacity(static_cast<uint8_t>(step.from));
        AddOpacity(sprite, step.delta);
        EXPECT_EQ(sprite->opacity(), step.to) << step.from << " " << step.delta;
    }
}

TEST_F(CreateHelpersTest, LabelAlwaysAtZOneWithItsTag) {
    eng::Layer* layer = runActivityLayer();
    eng::Label* label = createLabelSystem(layer, "12", "Arial", 100, 200, 40, {255, 0, 0}, 77);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parent(), layer);
    // The call takes no z-order, so a caller that needs another one has to set it afterwards.
    EXPECT_EQ(label->localZOrder(), 1);
    EXPECT_EQ(label->tag(), 77);
    EXPECT_EQ(label->anchorPoint(), (eng::Vec2{0.5f, 0.7f}));
    EXPECT_EQ(label->position(), (eng::Vec2{100, 200}));
    EXPECT_EQ(label->color(), (eng::Color3{255, 0, 0}));
}

TEST_F(CreateHelpersTest, SoundsPlayOnceAndMusicRestarts) {
    runActivityLayer();
    TapSound();
    TapButtonSound();
    EXPECT_EQ(sfxCount("TapSound.mp3"), 2u);
    EXPECT_TRUE(traceTexts("sfx-loop").empty());

    PlayBackgroundMusic("MUSIC.mp3", 0.2f);
    std::vector<std::string> kinds;
    // Collects all kinds that begin with "music" in trace order, so the comparison covers the
    // sequence: stop, start, then volume. The stop line has no text, hence its trailing space.
    for (const auto& line : traceLines())
        if (line.kind.rfind("music", 0) == 0) kinds.push_back(line.kind + " " + line.text);
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"music-stop ", "music \"MUSIC.mp3\"", "music-volume 0.2"}));
}

}  // namespace
}  // namespace brimwell::test
