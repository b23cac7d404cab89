/*
 * Drives a sideways scrolling view and the buttons on its strip with simulated touches and counted
 * frames. Two results are checked: the scroll offset, which is 0 at the left end and falls as the
 * strip moves left, and the events list, where each button callback adds its name and state. Many
 * tests turn on how the two compete for one touch: it may click a button or scroll the strip, and
 * once it scrolls, the click is canceled.
 */
#include "engine/scroll_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

using eng::ButtonEvent;
using eng::Vec2;

// A 300 x 100 view at (100, 200) over a 1000-point strip, so the offset runs from -700 to 0.
// The button (a 64 x 64 placeholder picture) sits at (50, 50) on the strip: (150, 250) on screen
// while the strip is at rest on the left.
class ScrollViewTest : public brimwell::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Node* layer = runEmptyScene()->children().front();
        view = eng::ScrollView::create();
        view->setContentSize({300, 100});
        view->setPosition(100, 200);
        view->setInnerContainerSize({1000, 100});
        view->setScrollBarEnabled(false);
        button = addButton({50, 50}, "a");
        layer->addChild(view);
    }

    eng::PushButton* addButton(Vec2 at, const std::string& name) {
        auto* b = eng::PushButton::create("scroll_test_button.png");
        b->setPosition(at);
        b->setTouchCallback([this, name](eng::PushButton*, ButtonEvent e) {
            // Indexed by the value of the event, so the order here must match ButtonEvent.
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            events.push_back(name + " " + names[int(e)]);
        });
        view->addChild(b);
        return b;
    }

    eng::ScrollView* view = nullptr;
    eng::PushButton* button = nullptr;
    std::vector<std::string> events;
};

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer) {
    // Children added to the view are handed to the container that scrolls, so they move with the
    // strip.
    EXPECT_EQ(button->parent(), view->innerContainer());
    EXPECT_EQ(view->innerContainerSize(), eng::Size(1000, 100));
}

TEST_F(ScrollViewTest, DragMovesTheStripClampedToItsEndsWithoutBounce) {
    view->setBounceEnabled(false);
    drag({350, 250}, {150, 250});
    EXPECT_FLOAT_EQ(view->scrollOffset(), -200);
    // A drag must begin inside the view, which spans x 100..400, so passing the end takes several.
    // Three of 280 points after the first 200 would give -1040.
    drag({390, 250}, {110, 260});
    drag({390, 250}, {110, 240});
    drag({390, 250}, {110, 250});
    EXPECT_FLOAT_EQ(view->scrollOffset(), -700);  // not -1040
    // The excess was dropped rather than stored: 240 points back from -700 gives -460 at once.
    drag({150, 250}, {390, 250});
    EXPECT_FLOAT_EQ(view->scrollOffset(), -460);
    drag({110, 250}, {390, 250}, 20);
    drag({110, 250}, {390, 250}, 20);
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
}

TEST_F(ScrollViewTest, VerticalDragsDoNotScroll) {
    drag({300, 210}, {300, 290});
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreNotClaimed) {
    // The path crosses the view, but only the starting point counts: x = 450 is past the right
    // edge at 400.
    drag({450, 250}, {50, 250});  // begins right of the view
    drag({300, 150}, {0, 150});   // below it
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
}

TEST_F(ScrollViewTest, BouncePastTheEndSlidesBackInAThirdOfASecond) {
    view->setBounceEnabled(true);
    down({200, 250});
    // Ten moves of 10 points carry the strip 100 past its left end.
    for (int x = 210; x <= 300; x += 10)
        move({float(x), 250});
    EXPECT_FLOAT_EQ(view->scrollOffset(), 100);  // past the left end while held
    frames(30);
    EXPECT_FLOAT_EQ(view->scrollOffset(), 100);  // held in place
    up({300, 250});
    // Stops one frame short of the 18 the slide takes, so it must still be on its way.
    frames(17);
    EXPECT_GT(view->scrollOffset(), 0);
    EXPECT_LT(view->scrollOffset(), 100);
    frames(1);  // 18 frames = 0.3 s
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
}

TEST_F(ScrollViewTest, BounceAlsoSettlesAtTheRightEnd) {
    view->setBounceEnabled(true);
    view->scrollToRight(0);
    // 150 points beyond the right end: -700 - 150 = -850.
    drag({300, 250}, {150, 250});
    EXPECT_FLOAT_EQ(view->scrollOffset(), -850);
    advance(0.3);
    EXPECT_FLOAT_EQ(view->scrollOffset(), -700);
}

TEST_F(ScrollViewTest, ScrollToTheEndsTakesTheGivenTime) {
    view->scrollToRight(1.0f);
    advance(0.5);
    EXPECT_LT(view->scrollOffset(), -350);  // attenuated: more than half way at half time
    EXPECT_GT(view->scrollOffset(), -700);
    // With the 30 frames already run this makes 59 of the 60 in one second, so the next frame must
    // be the one that arrives.
    frames(29);  // 59 frames
    EXPECT_GT(view->scrollOffset(), -700);
    frames(1);
    EXPECT_FLOAT_EQ(view->scrollOffset(), -700);
    frames(10);
    EXPECT_FLOAT_EQ(view->scrollOffset(), -700);

    view->scrollToLeft(0.1f, false);
    // 0.1 s is 6 frames, so three of them cover exactly half of the 700 points.
    frames(3);
    EXPECT_NEAR(view->scrollOffset(), -350, 0.01);  // linear without attenuation
    frames(3);
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
}

TEST_F(ScrollViewTest, ScrollToRightWithNoTimeJumps) {
    view->scrollToRight(0);
    EXPECT_FLOAT_EQ(view->scrollOffset(), -700);
}

TEST_F(ScrollViewTest, FingerStopsASlide) {
    view->scrollToRight(1.0f);
    advance(0.2);
    const float caught = view->scrollOffset();
    down({300, 250});
    // Long enough for the slide to have finished had the finger not stopped it. The release does
    // not resume it either.
    advance(1.0);
    up({300, 250});
    EXPECT_FLOAT_EQ(view->scrollOffset(), caught);
}

TEST_F(ScrollViewTest, TapOnAButtonReportsBeganAndEnded) {
    tap({150, 250});
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a ended"}));
}

TEST_F(ScrollViewTest, SmallWobbleStillClicks) {
    down({150, 250});
    EXPECT_TRUE(button->isPressed());
    // Eight points sideways stay under the scroll threshold, and the finger is still on the
    // button, which spans x 118..182.
    move({158, 255});
    up({158, 255});
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a moved", "a ended"}));
    EXPECT_FALSE(button->isPressed());
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
}

TEST_F(ScrollViewTest, DragThatScrollsCancelsTheClick) {
    down({150, 250});
    // Five points only report a move. The cancel comes once, when the threshold is passed, and the
    // later moves reach the strip alone.
    move({145, 250});
    move({130, 250});  // 20 points from the start: past the threshold
    move({110, 250});
    move({140, 250});
    up({140, 250});  // still over the button, but it was a scroll
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a moved", "a canceled"}));
    // The strip followed the finger from where the touch began.
    EXPECT_FLOAT_EQ(view->scrollOffset(), -10);

    events.clear();
    // Puts the strip back at rest, so the button is under (150, 250) again.
    view->innerContainer()->setPositionX(0);
    drag({150, 250}, {110, 250}, 4);
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a moved", "a canceled"}));
    EXPECT_FLOAT_EQ(view->scrollOffset(), -40);
}

TEST_F(ScrollViewTest, ReleaseOffTheButtonOrACancelledTouchCancels) {
    down({150, 250});
    // The button's top edge is at 282, so the finger leaves it. The movement is vertical and does
    // not scroll, so the cancel comes from the release.
    move({150, 290});
    up({150, 295});  // above the button, not a scroll
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a moved", "a canceled"}));

    events.clear();
    down({150, 250});
    cancel({150, 250});
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a canceled"}));
}

TEST_F(ScrollViewTest, ButtonsOutsideTheViewTakeNoTouches) {
    addButton({500, 50}, "b");  // at (600, 250): right of the view
    tap({600, 250});
    EXPECT_TRUE(events.empty());

    view->innerContainer()->setPositionX(-400);  // b at (200, 250), a at (-250, 250)
    tap({-250, 250});
    EXPECT_TRUE(events.empty());
    tap({200, 250});
    EXPECT_EQ(events, (std::vector<std::string>{"b began", "b ended"}));

    // A button across the left edge takes touches only on its part inside the view.
    events.clear();
    view->innerContainer()->setPositionX(-50);  // a spans 68..132
    // On the button but left of the view's edge at x = 100; the tap at 110 is inside both.
    tap({90, 250});
    EXPECT_TRUE(events.empty());
    tap({110, 250});
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a ended"}));
}

TEST_F(ScrollViewTest, DisabledButtonsAndTheTopmostButton) {
    // Spans x 128..192 on screen against 118..182 for a, so x = 160 lies on both.
    eng::PushButton* over = addButton({60, 50}, "b");  // overlaps a, added later
    tap({160, 250});
    EXPECT_EQ(events, (std::vector<std::string>{"b began", "b ended"}));
    events.clear();
    over->setEnabled(false);
    tap({160, 250});
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a ended"}));
    events.clear();
    // Hidden but enabled again, so this checks visibility on its own.
    over->setVisible(false);
    over->setEnabled(true);
    tap({160, 250});
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a ended"}));
}

TEST_F(ScrollViewTest, CallbackMayRemoveTheView) {
    button->setTouchCallback([this](eng::PushButton*, ButtonEvent e) {
        // Removes the view in the middle of the touch: the release half of the same tap arrives
        // when the view is already out of the scene.
        if (e == ButtonEvent::Began) view->removeFromParent();
    });
    const long before = eng::Node::liveCount();
    tap({150, 250});
    frames(1);
    EXPECT_EQ(eng::Node::liveCount(), before - 3);  // view, container, button
}

}  // namespace
