// Cake decoration on its own scene: the strips built from the pictures that exist, a drag on a
// strip that is no tap, the done button's turn, and buttons that answer only for their round.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "tests/activities/kitchen/kitchen_fixture.h"

namespace {

class CakeDecorationTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        host.adPause = 0;
        launch();
        runScene(CakeDecoration::createScene());
        layer = screen<CakeDecoration>();
        ASSERT_NE(layer, nullptr);
    }
    eng::Vec2 at(eng::Vec2 p) const { return layer->convertToWorldSpace(p); }
    // A picture button of the strip on show, once the strip has come to rest.
    void tapPicture(int picture) { tap(at({45.f + 60.f + 140.f * (picture - 1), 100.f})); }
    void tapDone() { tap(at(layer->done()->position())); }
    // One whole round: a picture, then done, then the next strip's slide.
    void round(int picture) {
        tapPicture(picture);
        tapDone();
        advance(1.7);
    }

    CakeDecoration* layer = nullptr;
};

TEST_F(CakeDecorationTest, EachStripHoldsTheThumbnailsThatExistPackedFromTheLeft) {
    for (int panel = 0; panel < CakeDecoration::kPanels; ++panel) {
        std::vector<int> pictures;
        for (int p = 1; p <= CakeDecoration::kMaxPictures; ++p)
            if (eng::Files::get().exists(CakeDecoration::ThumbFile(panel + 1, p)))
                pictures.push_back(p);
        const auto& buttons = layer->buttons(panel);
        ASSERT_EQ(buttons.size(), pictures.size()) << "panel " << panel + 1;
        float x = 60;
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->tag(), pictures[i] - 1);
            EXPECT_FLOAT_EQ(buttons[i]->positionX(), x);
            x += buttons[i]->contentSize().width + 30;
        }
        EXPECT_FLOAT_EQ(layer->scrollView(panel)->innerContainerSize().width, x - 60);
    }
    // The pack's counts: 5 cakes, 4 creams, 5 fruits, 3 candles.
    EXPECT_EQ(layer->buttons(1).size(), 4u);
    EXPECT_EQ(layer->buttons(3).size(), 3u);
}

TEST_F(CakeDecorationTest, TheDoneButtonCountsFromTwoSecondsOnAndOnlyAfterAChoice) {
    advance(1.6);
    tapDone();  // nothing chosen: the button is not there
    tapPicture(2);
    EXPECT_EQ(layer->preview(0)->tag(), 2);  // the pictures answer at once
    tapDone();
    EXPECT_EQ(layer->current(), 0);  // the layer's own touches are not on yet
    advance(0.5);
    tapPicture(4);  // a second picture replaces the first
    EXPECT_EQ(layer->preview(0)->tag(), 4);
    EXPECT_EQ(layer->preview(0)->texture()->name(), "CD_Panel1_Use4.png");
    tapDone();
    EXPECT_EQ(layer->current(), 1);
    // The next strip's slide: the done button is gone and taps on its place do nothing.
    advance(0.4);
    EXPECT_EQ(layer->done()->opacity(), 0);
    tapDone();
    EXPECT_EQ(layer->current(), 1);
}

TEST_F(CakeDecorationTest, ADragAlongTheStripIsNoTap) {
    advance(2.1);
    const eng::Vec2 from = at({45.f + 60.f + 140.f, 100.f});
    drag(from, from + eng::Vec2{-60, 0}, 8);
    EXPECT_FALSE(layer->preview(0)->isVisible());
    EXPECT_EQ(layer->done()->opacity(), 0);
    advance(1.0);
    tapPicture(2);
    EXPECT_TRUE(layer->preview(0)->isVisible());
    EXPECT_EQ(layer->preview(0)->tag(), 2);
}

// Only the strip of the round on show may choose, and after the fourth round none: its
// buttons are still live while the bar slides away.
TEST_F(CakeDecorationTest, APictureCountsOnlyForTheRoundOnShow) {
    advance(2.1);
    round(3);
    layer->TouchEvent_SubThumb(layer->buttons(0)[0], eng::ButtonEvent::Ended);
    EXPECT_EQ(layer->preview(0)->tag(), 3);
    EXPECT_FALSE(layer->preview(1)->isVisible());
    round(2);
    round(1);
    tapPicture(2);
    tapDone();
    ASSERT_EQ(layer->current(), 4);
    tapPicture(1);
    layer->TouchEvent_SubThumb(layer->buttons(3)[0], eng::ButtonEvent::Ended);
    advance(0.4);
    EXPECT_EQ(layer->preview(3)->tag(), 2);
    EXPECT_EQ(layer->done()->opacity(), 0);
    // With no kitchen above it, the end hands nothing over and the layer stays.
    advance(3.0);
    EXPECT_EQ(screen<CakeDecoration>(), layer);
}

}  // namespace
