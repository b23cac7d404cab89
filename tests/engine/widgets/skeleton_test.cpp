/*
 * Builds a three-part figure from a small skeleton and atlas and reads its pose back from the draw
 * calls. The fixture writes both files to a temporary folder, and the tests then start or queue
 * animations on numbered tracks, let a known amount of time pass and compare where each picture is
 * centred. Parenting, interpolation between keys, looping, queueing and time scale are therefore
 * all checked through positions worked out by hand from the skeleton text. The last tests cover a
 * scaled figure and missing or broken files.
 */
#include "engine/skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine/services/temp_dir.h"
#include "tests/engine/widgets/widget_test.h"
#include "tests/support/harness.h"

namespace {

using widgets_test::drawn;

// The arm is drawn first (behind the body) but hangs from it. The pictures are not in the asset
// folder, so each part draws a 64 x 64 placeholder named after its file.
const char* kAtlas =
    "# regions\n"
    "body skeleton_test_body.png\n"
    "\n"
    "head skeleton_test_head.png\n"
    "arm skeleton_test_arm.png\n";

// A part's x and y are offsets from its parent, or from the feet for the body, which has none. Key
// values are added to that set-up pose: the head's y of 10 at 1 s lifts it from 80 to 90 above the
// body.
const char* kSkeleton = R"({
  "size": [200, 300],
  "parts": [
    {"name": "arm", "region": "arm", "parent": "body", "x": 50, "y": 0, "rotation": 0},
    {"name": "body", "region": "body", "parent": "", "x": 0, "y": 100, "rotation": 0,
     "scaleX": 1, "scaleY": 1, "anchor": [0.5, 0.5]},
    {"name": "head", "region": "head", "parent": "body", "x": 0, "y": 80, "anchor": [0.5, 0]}
  ],
  "animations": {
    "normal_animation": {"duration": 2.0, "timelines": [
      {"part": "head", "keys": [{"t": 0.0, "y": 0}, {"t": 1.0, "y": 10}, {"t": 2.0, "y": 0}]}
    ]},
    "happy_animation": {"duration": 1.0, "timelines": [
      {"part": "body", "keys": [{"t": 0.0, "x": 0}, {"t": 1.0, "x": 40, "rotation": 90}]}
    ]}
  }
})";

class SkeletonTest : public brimwell::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both files must be in place before the figure is created from them.
        widgets_test::writeFile(dir.path() / "figure.atlas", kAtlas);
        widgets_test::writeFile(dir.path() / "figure.json", kSkeleton);
        layer = runEmptyScene()->children().front();
        figure = eng::SkeletonNode::create(dir.str() + "figure.json", dir.str() + "figure.atlas");
        layer->addChild(figure);
    }

    // Where a part's picture is centred, in the figure's box (feet at (100, 0)).
    eng::Vec2 centreOf(const std::string& region) const {
        for (const auto& call : drawn(*figure))
            if (call.texture == "skeleton_test_" + region + ".png") return call.centre();
        // Records the failure without stopping the test; the zero vector only gives the caller
        // something to compare.
        ADD_FAILURE() << "not drawn: " << region;
        return {};
    }

    services_test::TempDir dir;
    eng::Node* layer = nullptr;
    eng::SkeletonNode* figure = nullptr;
};

TEST_F(SkeletonTest, DrawsThePartsInOrderThroughTheirParents) {
    EXPECT_EQ(figure->contentSize(), eng::Size(200, 300));
    EXPECT_EQ(figure->anchorPoint(), eng::Vec2(0.5f, 0.f));
    const auto calls = drawn(*figure);
    // The arm is listed before its parent, so drawing follows the list while positions follow the
    // parent links: 100 + 50 puts the arm at x = 150.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].texture, "skeleton_test_arm.png");
    EXPECT_EQ(calls[1].texture, "skeleton_test_body.png");
    EXPECT_EQ(calls[2].texture, "skeleton_test_head.png");
    EXPECT_EQ(centreOf("body"), eng::Vec2(100, 100));
    EXPECT_EQ(centreOf("arm"), eng::Vec2(150, 100));
    // The head's bottom edge is at 100 + 80 = 180, and half of its 64-point picture brings the
    // centre to 212.
    EXPECT_EQ(centreOf("head"), eng::Vec2(100, 212));  // anchored at its bottom edge
}

TEST_F(SkeletonTest, AnimationMovesPartsAndTheirChildren) {
    ASSERT_TRUE(figure->setAnimation(1, "happy_animation", false));
    advance(0.5);
    // Body moved 20 to the right and turned 45 degrees clockwise; the arm turns with it.
    EXPECT_NEAR(centreOf("body").x, 120, 1e-3);
    // The arm's offset of (50, 0) turned 45 degrees clockwise is about (35.4, -35.4), which puts
    // its centre near (155.4, 64.6).
    const eng::Vec2 arm = centreOf("arm");
    EXPECT_NEAR(arm.x, 120 + 50 * std::cos(3.14159265f / 4), 1e-3);
    EXPECT_NEAR(arm.y, 100 - 50 * std::sin(3.14159265f / 4), 1e-3);
    advance(2.0);  // does not loop: holds the last pose
    EXPECT_NEAR(centreOf("body").x, 140, 1e-3);
    // At the final 90 degrees the arm hangs straight below the body: 100 - 50 = 50.
    EXPECT_NEAR(centreOf("arm").y, 50, 1e-3);
    EXPECT_EQ(figure->currentAnimation(1), "happy_animation");
}

TEST_F(SkeletonTest, LoopingWrapsAtTheDurationAndTimeScaleSlowsIt) {
    figure->setAnimation(1, "normal_animation", true);
    advance(0.5);
    // Half way to the key at 1 s the lift is 5, on top of the resting 212.
    EXPECT_NEAR(centreOf("head").y, 217, 1e-3);
    advance(2.0);  // 2.5 s: half way up again
    EXPECT_NEAR(centreOf("head").y, 217, 1e-3);

    // Setting the same animation again restarts it from 0, so the time scale is measured from a
    // known point.
    figure->setAnimation(1, "normal_animation", true);
    figure->setTimeScale(0.5f);
    advance(2.0);  // 1 s of animation time: the top
    EXPECT_NEAR(centreOf("head").y, 222, 1e-3);
}

TEST_F(SkeletonTest, QueuedAnimationStartsWhenTheCurrentOneEnds) {
    figure->setAnimation(1, "happy_animation", false);
    // A delay of 0 means waiting for the current animation to end, at 1 s, not starting at once.
    ASSERT_TRUE(figure->addAnimation(1, "normal_animation", true, 0));
    advance(0.9);
    EXPECT_EQ(figure->currentAnimation(1), "happy_animation");
    advance(0.2);
    EXPECT_EQ(figure->currentAnimation(1), "normal_animation");
    // The new animation has no keys for the body, which therefore returns to x = 100 instead of
    // holding the 140 it had reached.
    EXPECT_NEAR(centreOf("body").x, 100, 1e-3);  // back in the set-up pose
    advance(5.0);
    EXPECT_EQ(figure->currentAnimation(1), "normal_animation");

    // With a time scale the hand-over comes later in game time.
    figure->setAnimation(1, "happy_animation", false);
    figure->addAnimation(1, "normal_animation", true);
    figure->setTimeScale(0.5f);
    // At half speed the 1 s animation lasts 2 s of game time, so 1.9 s falls before the hand-over
    // and 2.1 s after it.
    advance(1.9);
    EXPECT_EQ(figure->currentAnimation(1), "happy_animation");
    advance(0.2);
    EXPECT_EQ(figure->currentAnimation(1), "normal_animation");
}

TEST_F(SkeletonTest, QueuedWithADelayOrOnAnEmptyTrack) {
    EXPECT_EQ(figure->currentAnimation(2), "");
    // On an empty track the queued animation becomes current at once, but its clock starts only
    // after the delay. After 1 s it has played for 0.5 s, moving the body by 20.
    figure->addAnimation(2, "happy_animation", false, 0.5f);
    EXPECT_EQ(figure->currentAnimation(2), "happy_animation");
    advance(0.5);
    EXPECT_NEAR(centreOf("body").x, 100, 1e-3);  // waited
    advance(0.5);
    EXPECT_NEAR(centreOf("body").x, 120, 1e-3);

    figure->setAnimation(1, "normal_animation", true);
    // A positive delay counts from the start of the current animation and cuts it short: the loop
    // lasts 2 s, yet the change comes between 0.4 and 0.6 s.
    figure->addAnimation(1, "happy_animation", false, 0.5f);  // half a second after it started
    advance(0.4);
    EXPECT_EQ(figure->currentAnimation(1), "normal_animation");
    advance(0.2);
    EXPECT_EQ(figure->currentAnimation(1), "happy_animation");
}

TEST_F(SkeletonTest, SetAnimationReplacesTheQueue) {
    figure->setAnimation(1, "happy_animation", false);
    figure->addAnimation(1, "normal_animation", true);
    // Drops the queued animation too; otherwise it would have taken over after 1 s.
    figure->setAnimation(1, "happy_animation", false);
    advance(2.0);
    EXPECT_EQ(figure->currentAnimation(1), "happy_animation");
}

TEST_F(SkeletonTest, UnknownAnimationKeepsTheCurrentOne) {
    figure->setAnimation(1, "normal_animation", true);
    advance(0.5);
    EXPECT_FALSE(figure->setAnimation(1, "dance_animation", true));
    EXPECT_FALSE(figure->addAnimation(1, "jump_animation", false));
    EXPECT_TRUE(traced("log", "unknown animation: dance_animation"));
    EXPECT_TRUE(traced("log", "unknown animation: jump_animation"));
    EXPECT_EQ(figure->currentAnimation(1), "normal_animation");
    advance(0.5);  // and it keeps playing where it was
    // 0.5 s before the failed calls and 0.5 s after make 1 s, the top of the head's movement.
    EXPECT_NEAR(centreOf("head").y, 222, 1e-3);
}

TEST_F(SkeletonTest, ScaleScalesTheFigure) {
    // The last argument doubles the box as well as the offsets, so the body, second in drawing
    // order, moves from (100, 100) to (200, 200).
    auto* big = eng::SkeletonNode::create(dir.str() + "figure.json", dir.str() + "figure.atlas", 2);
    EXPECT_EQ(big->contentSize(), eng::Size(400, 600));
    const auto calls = drawn(*big);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].centre(), eng::Vec2(200, 200));
}

TEST_F(SkeletonTest, MissingFilesGiveAnEmptyFigure) {
    clearTrace();
    // A failed load still gives a usable node: it draws nothing, refuses animations and reports an
    // empty name.
    auto* none = eng::SkeletonNode::create("skeleton_test_none.json", dir.str() + "figure.atlas");
    EXPECT_TRUE(traced("log", "missing asset: skeleton_test_none.json"));
    EXPECT_TRUE(drawn(*none).empty());
    EXPECT_FALSE(none->setAnimation(1, "normal_animation", true));
    EXPECT_EQ(none->currentAnimation(1), "");

    // The skeleton itself loads here, but without an atlas its parts have no pictures to draw.
    auto* noAtlas =
        eng::SkeletonNode::create(dir.str() + "figure.json", "skeleton_test_none.atlas");
    EXPECT_TRUE(traced("log", "missing asset: skeleton_test_none.atlas"));
    EXPECT_TRUE(drawn(*noAtlas).empty());

    // Cut off in the middle of the list, so the file is found but cannot be parsed and is logged
    // as bad, not missing.
    widgets_test::writeFile(dir.path() / "broken.json", "{\"parts\": [");
    auto* broken = eng::SkeletonNode::create(dir.str() + "broken.json", dir.str() + "figure.atlas");
    EXPECT_TRUE(traced("log", "bad asset: " + dir.str() + "broken.json: "));
    EXPECT_TRUE(drawn(*broken).empty());
}

}  // namespace
