/*
 * Checks the shared scene effects: tools sliding in and out, popups opening and closing, button
 * pulses and particle bursts. Each test runs a layer, starts an effect on a node, moves the clock
 * with advance or frames, then reads node state and the sound trace. Some effects use globals:
 * SoundEntry and SoundExit hold the latest sound ids, and WhichLevel selects the burst file. The
 * timing checks sample just before and after each expected change.
 */
#include "kit/Effects.h"

#include "engine/action.h"
#include "engine/particles.h"
#include "tests/kit/kit_fixture.h"

namespace brimwell::test {
namespace {

using EffectsTest = KitTest;

TEST_F(EffectsTest, SecondToolEntryCutsTheFirstSoundButNotAnExit) {
    eng::Layer* layer = runActivityLayer();
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    eng::Node* c = eng::Node::create();
    for (eng::Node* n : {a, b, c})
        layer->addChild(n);

    ToolEntry(a, {100, 100}, 0);
    ToolEntry(b, {200, 100}, 0);
    ToolExit(c, {900, 100}, 0);
    // The sounds start from actions even with zero delay, so one frame has to pass before the
    // trace is read.
    frames(1);

    const std::vector<unsigned> entries = sfxIds("panel_come.mp3");
    const std::vector<unsigned> exits = sfxIds("pop_up_close.mp3");
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_EQ(exits.size(), 1u);
    // The second entry stops the sound of the first. The exit sound has an id of its own and is
    // not cut.
    EXPECT_TRUE(stopped(entries[0]));
    EXPECT_FALSE(stopped(entries[1]));
    EXPECT_FALSE(stopped(exits[0]));
    EXPECT_EQ(SoundEntry, entries[1]);
    EXPECT_EQ(SoundExit, exits[0]);
}

TEST_F(EffectsTest, ToolsLandOnTheirTargetAfterDelayAndHalfASecond) {
    eng::Layer* layer = runActivityLayer();
    eng::Node* tool = eng::Node::create();
    tool->setPosition(1357, 278);
    layer->addChild(tool);
    // With a delay of 2, sound and slide begin at 2 s and the slide takes half a second. The
    // samples fall at 1.9 s (silent, not moved), 2.1 s (sound played) and 2.55 s (landed).
    ToolEntry(tool, {657, 278}, 2);
    advance(1.9);
    EXPECT_EQ(sfxCount("panel_come.mp3"), 0u);
    EXPECT_EQ(tool->position(), (eng::Vec2{1357, 278}));
    advance(0.2);
    EXPECT_EQ(sfxCount("panel_come.mp3"), 1u);
    advance(0.45);
    EXPECT_EQ(tool->position(), (eng::Vec2{657, 278}));

    ToolExit(tool, {1457, 278}, 0);
    advance(0.5);
    EXPECT_EQ(tool->position(), (eng::Vec2{1457, 278}));
    EXPECT_EQ(tool->parent(), layer);  // an exit leaves the node in place
}

TEST_F(EffectsTest, WhatIsSentAwayToTheRightEndsBeyondTheEdgeOfEveryScreen) {
    struct Screen {
        eng::Size frame, design;
    };
    // Asked for 800 from x = 259, the node would reach 1059. That is too short for a design 1733
    // wide, so the screen edge decides there.
    for (const Screen& screen :
         {Screen{{1080, 2340}, {768, 1664}}, Screen{{1536, 2048}, {975, 1300}},
          Screen{{2048, 1536}, {1733, 1300}}}) {
        SCOPED_TRACE(screen.design.width);
        setResolution(screen.frame, screen.design);
        eng::Layer* layer = runActivityLayer();
        eng::Node* tool = eng::Node::create();
        tool->setContentSize({300, 200});
        tool->setPosition(259, 434);
        // The rotation makes the bounding box differ from the content size, so the distance has to
        // come from the rotated box.
        tool->setRotation(30);
        layer->addChild(tool);
        // As far as asked, or further when the screen is wider than that reaches.
        const float reach = tool->positionX() - tool->boundingBox().minX();
        const eng::Vec2 away = AwayToTheRight(tool, 800);
        EXPECT_NEAR(away.x, std::max(259.f + 800, eng::director().winSize().width + reach), 0.01);
        EXPECT_EQ(away.y, 434);
        // Moves the node there to confirm that its left edge has cleared the right edge of the
        // screen, within rounding.
        tool->setPosition(away);
        EXPECT_GE(tool->boundingBox().minX(), eng::director().winSize().width - 0.01);
    }
}

TEST_F(EffectsTest, NullNodesAreSkipped) {
    runActivityLayer();
    ToolExit(nullptr, {0, 0}, 0);
    ToolEntry(nullptr, {0, 0}, 0);
    PopupOpen(nullptr, {0, 0}, 0);
    PopupClose(nullptr, {0, 0}, 0);
    ScaleInOutEffect(nullptr);
    ScaleInOutEffectOnce(nullptr);
    EXPECT_EQ(AddParticle(nullptr, {0, 0}, false, true, 10, true), nullptr);
    // Time passes so that a sound or action queued with a delay would show up before the trace is
    // checked.
    advance(1.0);
    EXPECT_TRUE(traceTexts("sfx").empty());
    EXPECT_TRUE(traceTexts("sfx-stop").empty());
}

TEST_F(EffectsTest, PopupGrowsInAndShrinksAway) {
    eng::Layer* layer = runActivityLayer();
    eng::Node* popup = eng::Node::create();
    layer->addChild(popup, 1000);
    // Starting from 0 means the final scale of 1 can only come from PopupOpen.
    popup->setScale(0);
    PopupOpen(popup, {0, 0}, 0.5f);
    advance(1.0);
    EXPECT_FLOAT_EQ(popup->scale(), 1.0f);
    EXPECT_EQ(sfxCount("panel_come.mp3"), 1u);

    // The weak reference tells whether the node still exists without keeping it alive. The raw
    // pointer must not be used once the close has finished.
    eng::Weak<eng::Node> watched(popup);
    PopupClose(popup, {0, 0}, 0.2f);
    advance(0.6);
    // With the 0.2 s delay the popup is still there at 0.6 s and gone at 0.8 s, so the shrink
    // takes between 0.4 and 0.6 s.
    EXPECT_TRUE(watched);
    EXPECT_EQ(sfxCount("pop_up_close.mp3"), 1u);
    advance(0.2);
    EXPECT_FALSE(watched);
    EXPECT_TRUE(layer->children().empty());
}

TEST_F(EffectsTest, PopupCloseRunsItsDoneOnceShrunkAndStillInItsParent) {
    eng::Layer* layer = runActivityLayer();
    eng::Node* popup = eng::Node::create();
    layer->addChild(popup, 1000);
    int done = 0;
    // The callback runs between the end of the shrink and the removal, so it may still use the
    // popup and its parent.
    PopupClose(popup, {0, 0}, 0.2f, [&] {
        ++done;
        EXPECT_FLOAT_EQ(popup->scale(), 0.0f);
        EXPECT_EQ(popup->parent(), layer);
    });
    // The tag lets other code find a close that is already under way.
    EXPECT_NE(popup->actionByTag(kPopupCloseTag), nullptr);
    advance(0.6);
    EXPECT_EQ(done, 0);
    advance(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(layer->children().empty());
    // The extra second would reveal a second run of the callback.
    advance(1.0);
    EXPECT_EQ(done, 1);
}

TEST_F(EffectsTest, PulsesCarryTheirTag) {
    eng::Layer* layer = runActivityLayer();
    eng::Node* button = eng::Node::create();
    layer->addChild(button);
    ScaleInOutEffectOnce(button);
    ASSERT_NE(button->actionByTag(5556), nullptr);
    // One pulse takes 0.2 s up to 1.1 and 0.2 s back to 1, after which no action remains on the
    // button.
    advance(0.2);
    EXPECT_FLOAT_EQ(button->scale(), 1.1f);
    advance(0.2);
    EXPECT_FLOAT_EQ(button->scale(), 1.0f);
    EXPECT_FALSE(button->hasRunningAction());

    ScaleInOutEffect(button);
    // 10.5 s falls on the peak of a pulse, long after a single one would have ended, so this also
    // proves that it repeats.
    advance(10.5);
    EXPECT_FLOAT_EQ(button->scale(), 1.1f);
    EXPECT_NE(button->actionByTag(5556), nullptr);

    // A second call adds a pulse beside the first rather than replacing it.
    ScaleInOutEffect(button);
    EXPECT_EQ(button->runningActionCount(), 2u);
}

TEST_F(EffectsTest, PhaseShowerRisesFromBelowATallScreen) {
    useTallPhone();
    eng::Layer* layer = runActivityLayer();
    eng::ParticleSystem* shower = AddParticle(layer, {384, 650}, false, true, 100, false);
    ASSERT_NE(shower, nullptr);
    // The x is kept, but the given y of 650 is replaced. With an unscaled layer, the world height
    // of -10 checked below puts the layer's origin 182 above the bottom edge: -192 + 182 = -10.
    EXPECT_EQ(shower->position(), (eng::Vec2{384, -192}));
    EXPECT_EQ(shower->file(), "PhaseComplete1.plist");
    EXPECT_EQ(shower->localZOrder(), 100);
    EXPECT_EQ(shower->parent(), layer);
    // 10 points below the bottom edge of the screen.
    EXPECT_FLOAT_EQ(layer->convertToWorldSpace(shower->position()).y, -10);
    // The last argument selects the kind of effect. False gives the phase file with the cheer;
    // true, in the tests below, gives a tool burst with its own sound.
    EXPECT_EQ(sfxCount("cheer.mp3"), 1u);
    EXPECT_EQ(sfxCount("PARTICLE.mp3"), 0u);
}

TEST_F(EffectsTest, ToolBurstUsesTheLevelsFileAtThePosition) {
    eng::Layer* layer = runActivityLayer();
    // Levels 0 to 9 map to files that partly repeat. Values outside that range, tried here with 10
    // and -1, fall back to the file of level 0.
    const struct {
        int level;
        const char* file;
    } cases[] = {
        {0, "ToolCompleteParti4.plist"},  {1, "ToolCompleteParti5.plist"},
        {2, "ToolCompleteParti1.plist"},  {3, "ToolCompleteParti4.plist"},
        {4, "ToolCompleteParti6.plist"},  {5, "ToolCompleteParti5.plist"},
        {6, "ToolCompleteParti4.plist"},  {7, "ToolCompleteParti1.plist"},
        {8, "ToolCompleteParti3.plist"},  {9, "ToolCompleteParti6.plist"},
        {10, "ToolCompleteParti4.plist"}, {-1, "ToolCompleteParti4.plist"},
    };
    for (const auto& c : cases) {
        // AddParticle reads this global when it is called, so it has to be set before each burst.
        WhichLevel = c.level;
        eng::ParticleSystem* burst = AddParticle(layer, {656, 370}, false, true, 1000, true);
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->file(), c.file) << "level " << c.level;
        EXPECT_EQ(burst->position(), (eng::Vec2{656, 370}));
    }
    EXPECT_EQ(sfxCount("PARTICLE.mp3"), std::size(cases));
}

TEST_F(EffectsTest, StoppedBurstEmitsNothing) {
    eng::Layer* layer = runActivityLayer();
    eng::ParticleSystem* running = AddParticle(layer, {100, 100}, false, false, 10, true);
    // The third argument is what differs from the line above: true creates the system but keeps it
    // from emitting.
    eng::ParticleSystem* stopped = AddParticle(layer, {100, 100}, true, false, 10, true);
    ASSERT_NE(running, nullptr);
    ASSERT_NE(stopped, nullptr);
    advance(0.5);
    EXPECT_GT(running->particleCount(), 0);
    EXPECT_EQ(stopped->particleCount(), 0);
}

}  // namespace
}  // namespace brimwell::test
