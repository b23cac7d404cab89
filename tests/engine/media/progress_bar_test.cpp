/*
 * Checks which part of its picture a progress bar shows and how actions move its percentage. The
 * bars use a solid white picture of 100 by 20, so one percent of the width is one pixel and the
 * shown part can be worked out by hand. Percentage limits and actions are tested on the value
 * itself, while the coverage cases draw the bar on a black canvas and check every pixel.
 */
#include <cmath>
#include <limits>

#include "engine/action.h"
#include "engine/progress_bar.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "tests/engine/media/media_test.h"

namespace media_test {
namespace {

class ProgressBarTest : public MediaTest {
  protected:
    // Writes the picture afresh for each bar, so a test needs no files of its own.
    eng::ProgressBar* makeBar() {
        eng::ProgressBar* bar = eng::ProgressBar::create(
            eng::Sprite::create(writeSolid("bar.png", 100, 20, {255, 255, 255, 255})));
        EXPECT_TRUE(bar);
        return bar;
    }
};

TEST_F(ProgressBarTest, PercentageIsClamped) {
    eng::ProgressBar* bar = makeBar();
    EXPECT_EQ(bar->percentage(), 0.f);
    EXPECT_EQ(bar->contentSize(), (eng::Size{100, 20}));
    // Not-a-number has its own case because it fails every comparison, so a plain clamp could let
    // it through; it must become 0.
    const std::pair<float, float> cases[] = {
        {50, 50},   {-5, 0},     {100, 100},
        {101, 100}, {1e9f, 100}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto [in, out] : cases) {
        bar->setPercentage(in);
        EXPECT_EQ(bar->percentage(), out) << in;
    }
}

// A bar setting and the rectangle it must show. The right and bottom limits are exclusive, so 0 to
// 25 covers columns 0 to 24.
struct Coverage {
    eng::Vec2 midpoint, rate;
    float percentage;
    // Shown part in picture pixels (y down, as the frame rows run).
    int x0, y0, x1, y1;
};

class ProgressBarCoverageTest : public ProgressBarTest,
                                public ::testing::WithParamInterface<Coverage> {};

TEST_P(ProgressBarCoverageTest, DrawsThePartTheMidpointAndRateSay) {
    const Coverage& k = GetParam();
    eng::ProgressBar* bar = makeBar();
    bar->setMidpoint(k.midpoint);
    bar->setBarChangeRate(k.rate);
    bar->setPercentage(k.percentage);
    eng::PixmanCanvas canvas(100, 20);
    canvas.clear({0, 0, 0, 255});
    // Flips the bar's upward y into canvas rows: y becomes 20 - y, so the lower half lands in rows
    // 10 to 19.
    bar->draw(canvas, eng::Affine{1, 0, 0, -1, 0, 20});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1;
            // Stops at the first wrong pixel instead of reporting up to 2000 of them.
            ASSERT_TRUE(
                near(canvas.pixel(x, y), inside ? opaque(255, 255, 255) : opaque(0, 0, 0), 0))
                << "pixel " << x << "," << y;
        }
}

// A rate of 0 keeps that axis at full extent, and a rate of 1 scales it by the percentage around
// the midpoint. At 50 percent from x 0.5 the width is 50, with 25 on either side: columns 25 to
// 74.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBarCoverageTest,
    ::testing::Values(Coverage{{0, 0}, {1, 0}, 25, 0, 0, 25, 20},         // from the left
                      Coverage{{0, 1}, {1, 0}, 60, 0, 0, 60, 20},         // y of the midpoint moot
                      Coverage{{1, 0}, {1, 0}, 25, 75, 0, 100, 20},       // from the right
                      Coverage{{0.5f, 0.5f}, {1, 0}, 50, 25, 0, 75, 20},  // out of the middle
                      Coverage{{0, 0}, {0, 1}, 50, 0, 10, 100, 20},       // from the bottom
                      Coverage{{0, 0}, {1, 0}, 0, 0, 0, 0, 0},            // empty
                      Coverage{{0, 0}, {1, 0}, 100, 0, 0, 100, 20}));     // full

TEST_F(ProgressBarTest, ProgressActionsRunFromTheCurrentOrGivenValue) {
    runEmptyScene();
    eng::ProgressBar* bar = makeBar();
    eng::director().runningScene()->addChild(bar);
    bar->setPercentage(25);
    // Goes from 25 to 75 in one second, so it passes 50 halfway; the tolerance of 1 allows for
    // frame steps, but the end must be exact.
    bar->runAction(eng::progressTo(1.0, 75));
    advance(0.5);
    EXPECT_NEAR(bar->percentage(), 50, 1);
    advance(0.5);
    EXPECT_EQ(bar->percentage(), 75);

    // A raise past the end stops at 100; a zero-length one lands at once.
    bar->runAction(eng::progressTo(0, 125));
    frames(1);
    EXPECT_EQ(bar->percentage(), 100);

    // Starts at the given 10 although the bar stands at 100. It climbs 10 a second, so one frame
    // moves it by less than the tolerance of 0.5.
    bar->runAction(eng::progressFromTo(2.0, 10, 30));
    frames(1);
    EXPECT_NEAR(bar->percentage(), 10, 0.5);
    advance(2.0);
    EXPECT_EQ(bar->percentage(), 30);

    // On a node that is no bar the action does nothing.
    eng::Node* other = eng::Node::create();
    eng::director().runningScene()->addChild(other);
    other->runAction(eng::progressTo(0.1, 50));
    // Longer than the action's 0.1 seconds, so it must have ended by then even though it had
    // nothing to change.
    advance(0.2);
    EXPECT_FALSE(other->hasRunningAction());
}

}  // namespace
}  // namespace media_test
