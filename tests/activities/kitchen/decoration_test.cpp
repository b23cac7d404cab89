// Cake decoration on its own scene: the strips built from the pictures that exist, a drag on a
// strip that is no tap, the done button's turn, and buttons that answer only for their round.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/scroll_view.h"
#include "tests/activities/kitchen/kitchen_fixture.h"

namespace {

class CakeDecorationTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        layer = launchInto<CakeDecoration>();
        ASSERT_NE(layer, nullptr);
    }
    eng::Vec2 at(eng::Vec2 p) const { return layer->convertToWorldSpace(p); }
    // A picture button of the strip on show, once the strip has come to rest.
    void tapPicture(int picture) { tap(at({45.f + 60.f + 140.f * (picture - 1), 100.f})); }
    eng::Node* done() const { return named("doneButton", layer); }
    eng::Node* preview(int panel) const { return named("preview", panel, layer); }
    void tapDone() { tap(at(done()->position())); }
    // One whole round: a picture, then done, then the next strip's slide.
    void round(int picture) {
        tapPicture(picture);
        tapDone();
        advance(1.7);
    }

    CakeDecoration* layer = nullptr;
};

// The picture buttons of a strip, in picture order.
std::vector<eng::PushButton*> Buttons(const eng::ScrollView* strip) {
    std::vector<eng::PushButton*> buttons;
    for (int p = 1; p <= 5; ++p)
        if (brimwell::test::Harness::hasNamed("thumb" + std::to_string(p), strip))
            buttons.push_back(brimwell::test::Harness::named<eng::PushButton>("thumb", p, strip));
    return buttons;
}

TEST_F(CakeDecorationTest, EachStripHoldsTheThumbnailsThatExistPackedFromTheLeft) {
    for (int panel = 0; panel < 4; ++panel) {
        const auto* strip = named<eng::ScrollView>("strip", panel, layer);
        std::vector<int> pictures;
        for (int p = 1; p <= 5; ++p)
            if (eng::Files::get().exists("CD_Panel" + std::to_string(panel + 1) + "_Thumb" +
                                         std::to_string(p) + ".png"))
                pictures.push_back(p);
        const auto buttons = Buttons(strip);
        ASSERT_EQ(buttons.size(), pictures.size()) << "panel " << panel + 1;
        float x = 60;
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->tag(), pictures[i] - 1);
            EXPECT_FLOAT_EQ(buttons[i]->positionX(), x);
            x += buttons[i]->contentSize().width + 30;
        }
        EXPECT_FLOAT_EQ(strip->innerContainerSize().width, x - 60);
    }
    // The pack's counts: 5 cakes, 4 creams, 5 fruits, 3 candles.
    EXPECT_EQ(Buttons(named<eng::ScrollView>("strip", 1, layer)).size(), 4u);
    EXPECT_EQ(Buttons(named<eng::ScrollView>("strip", 3, layer)).size(), 3u);
}

TEST_F(CakeDecorationTest, TheDoneButtonCountsFromTwoSecondsOnAndOnlyAfterAChoice) {
    advance(1.6);
    tapDone();  // nothing chosen: the button is not there
    tapPicture(2);
    EXPECT_EQ(preview(0)->tag(), 2);  // the pictures answer at once
    tapDone();
    EXPECT_EQ(layer->current(), 0);  // the layer's own touches are not on yet
    advance(0.5);
    tapPicture(4);  // a second picture replaces the first
    EXPECT_EQ(preview(0)->tag(), 4);
    EXPECT_EQ(named<eng::Sprite>("preview", 0, layer)->texture()->name(), "CD_Panel1_Use4.png");
    tapDone();
    EXPECT_EQ(layer->current(), 1);
    // The next strip's slide: the done button is gone and taps on its place do nothing.
    advance(0.4);
    EXPECT_EQ(done()->opacity(), 0);
    tapDone();
    EXPECT_EQ(layer->current(), 1);
}

TEST_F(CakeDecorationTest, ADragAlongTheStripIsNoTap) {
    advance(2.1);
    const eng::Vec2 from = at({45.f + 60.f + 140.f, 100.f});
    drag(from, from + eng::Vec2{-60, 0}, 8);
    EXPECT_FALSE(preview(0)->isVisible());
    EXPECT_EQ(done()->opacity(), 0);
    advance(1.0);
    tapPicture(2);
    EXPECT_TRUE(preview(0)->isVisible());
    EXPECT_EQ(preview(0)->tag(), 2);
}

// Only the strip of the round on show may choose, and after the fourth round none: its
// buttons are still live while the bar slides away.
TEST_F(CakeDecorationTest, APictureCountsOnlyForTheRoundOnShow) {
    advance(2.1);
    round(3);
    layer->TouchEvent_SubThumb(named<eng::PushButton>("thumb", 1, named("strip", 0, layer)),
                               eng::ButtonEvent::Ended);
    EXPECT_EQ(preview(0)->tag(), 3);
    EXPECT_FALSE(preview(1)->isVisible());
    round(2);
    round(1);
    tapPicture(2);
    tapDone();
    ASSERT_EQ(layer->current(), 4);
    tapPicture(1);
    layer->TouchEvent_SubThumb(named<eng::PushButton>("thumb", 1, named("strip", 3, layer)),
                               eng::ButtonEvent::Ended);
    advance(0.4);
    EXPECT_EQ(preview(3)->tag(), 2);
    EXPECT_EQ(done()->opacity(), 0);
    // With no kitchen above it, the end hands nothing over and the layer stays.
    advance(3.0);
    EXPECT_EQ(screen<CakeDecoration>(), layer);
}

}  // namespace
