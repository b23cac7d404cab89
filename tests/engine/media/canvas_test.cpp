// The compositor on its own: where a picture lands and how it blends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/canvas.h"
#include "engine/render/pixman/picture_boxes.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "tests/engine/media/media_test.h"

namespace media_test {
namespace {

using eng::Affine;
using eng::BlendMode;
using eng::Color3;
using eng::Color4;
using eng::PixmanCanvas;
using eng::Rect;
using eng::Texture;

// The pixel goes in as given, so a see-through colour must already be premultiplied.
std::shared_ptr<Texture> solidTexture(int w, int h, uint32_t pixel) {
    return std::make_shared<Texture>("solid", w, h, std::vector<uint32_t>(size_t(w) * h, pixel));
}

// Local points (y up) of a canvas `h` pixels high onto its pixels.
Affine flipY(float h) {
    // Maps (x, y) to (x, h - y): with h = 20, a point at y = 3 lands on 17. It stands leftmost in
    // a product, so that it is applied after the local transforms.
    return Affine{1, 0, 0, -1, 0, h};
}

TEST(PixmanCanvasTest, PlacesAPictureUprightWithLocalYUp) {
    PixmanCanvas c(20, 20);
    c.clear({0, 0, 0, 255});
    // A 4 x 2 picture: top row red, bottom row green.
    std::vector<uint32_t> px(8, opaque(0, 255, 0));
    // Pixels are stored from the top row down, so the first four are the upper row.
    std::fill(px.begin(), px.begin() + 4, opaque(255, 0, 0));
    Texture t("rows", 4, 2, px);
    draw(c, t, flipY(20) * Affine::translation(5, 3));  // lower-left corner at (5, 3) points
    // Points y 3..5 are pixel rows 15..17; the picture's top row is the upper one (row 15).
    EXPECT_TRUE(near(c.pixel(5, 15), opaque(255, 0, 0), 0));
    EXPECT_TRUE(near(c.pixel(8, 16), opaque(0, 255, 0), 0));
    // The picture covers columns 5 to 8 and rows 15 and 16. This pixel and the two after it lie
    // just past its right, lower and left sides, and a tolerance of 0 lets no blending spill over.
    EXPECT_TRUE(near(c.pixel(9, 16), opaque(0, 0, 0), 0));
    EXPECT_TRUE(near(c.pixel(5, 17), opaque(0, 0, 0), 0));
    EXPECT_TRUE(near(c.pixel(4, 15), opaque(0, 0, 0), 0));
}

TEST(PixmanCanvasTest, RotatesAndScalesThroughTheTransform) {
    PixmanCanvas c(40, 40);
    c.clear({0, 0, 0, 255});
    auto t = solidTexture(10, 2, opaque(255, 255, 255));
    // A 10 x 2 bar, doubled, turned 90 degrees clockwise about its centre placed at (20, 20).
    const Affine m = flipY(40) * Affine::translation(20, 20) * Affine::rotationCW(90) *
                     Affine::scaling(2, 2) * Affine::translation(-5, -1);
    // Read the transform from right to left: the bar's centre goes to the origin, it grows to 20 x
    // 4, turns to 4 x 20 and moves to (20, 20). It then covers x 18 to 22 and y 10 to 30.
    draw(c, *t, m);
    // Now 4 wide and 20 high around pixel (20, 20).
    EXPECT_TRUE(near(c.pixel(20, 12), opaque(255, 255, 255), 8));
    EXPECT_TRUE(near(c.pixel(19, 28), opaque(255, 255, 255), 8));
    // A bar that was not turned would cover this pixel, as it would reach from x 10 to 30.
    EXPECT_TRUE(near(c.pixel(28, 20), opaque(0, 0, 0), 0));
    EXPECT_TRUE(near(c.pixel(20, 32), opaque(0, 0, 0), 0));
}

// One row of the blend table. The background, the picture's pixel and the expected result are
// premultiplied; opacity and tint are applied on top of the picture's own alpha.
struct BlendCase {
    const char* name;
    uint32_t under;
    uint32_t picture;
    uint8_t opacity;
    Color3 tint;
    BlendMode blend;
    uint32_t expected;
};

class PixmanBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(PixmanBlendTest, Composes) {
    const BlendCase& k = GetParam();
    PixmanCanvas c(8, 8);
    // The background is written straight into the canvas's 8 x 8 pixels, so the blend is measured
    // against exactly this value and does not depend on clear or fillRect.
    std::fill(const_cast<uint32_t*>(c.pixels()), const_cast<uint32_t*>(c.pixels()) + 64, k.under);
    auto t = solidTexture(8, 8, k.picture);
    draw(c, *t, Affine::identity(), k.opacity, k.tint, k.blend);
    // The tolerance of 2 leaves room for rounding in the multiplications by opacity, tint and
    // alpha.
    EXPECT_TRUE(near(c.pixel(4, 4), k.expected, 2)) << k.name;
}

// A transformed picture is composed afresh the first time and from the kept copy in the frames
// after: every frame must blend the same.
TEST_P(PixmanBlendTest, ComposesTheSameWhenScaledFrameAfterFrame) {
    const BlendCase& k = GetParam();
    PixmanCanvas c(8, 8);
    // A 4 x 4 picture doubled fills the 8 x 8 canvas. Its border is softened by filtering, so only
    // a pixel well inside is held against the table.
    auto t = solidTexture(4, 4, k.picture);
    std::vector<uint32_t> firstFrame;
    for (int frame = 0; frame < 3; ++frame) {
        c.beginFrame();
        std::fill(const_cast<uint32_t*>(c.pixels()), const_cast<uint32_t*>(c.pixels()) + 64,
                  k.under);
        draw(c, *t, Affine::scaling(2, 2), k.opacity, k.tint, k.blend);
        EXPECT_TRUE(near(c.pixel(4, 4), k.expected, 2)) << k.name << ", frame " << frame;
        // The first frame becomes the reference, and the later ones must match it bit for bit over
        // the whole canvas, soft border included. The check against the table alone would let a
        // small difference between frames pass.
        if (frame == 0)
            firstFrame = c.pixelVector();
        else
            EXPECT_EQ(c.pixelVector(), firstFrame) << k.name << ", frame " << frame;
    }
}

// Half opacity works out as 255 * 128 / 255 = 128 of the picture and 255 * 127 / 255 = 127 of the
// background; a picture with alpha 128 at full opacity must give the same. A tint scales the
// colour channels and leaves alpha alone, so black still hides the blue beneath. Additive sums and
// stops at the top: blue 200 + 100 gives 255, not 300. Faded additive over black leaves just the
// scaled red, 128.
INSTANTIATE_TEST_SUITE_P(Cases, PixmanBlendTest,
                         ::testing::Values(BlendCase{"opaque over",
                                                     opaque(0, 0, 255),
                                                     opaque(255, 0, 0),
                                                     255,
                                                     {255, 255, 255},
                                                     BlendMode::Normal,
                                                     opaque(255, 0, 0)},
                                           BlendCase{"half opacity",
                                                     opaque(0, 0, 255),
                                                     opaque(255, 0, 0),
                                                     128,
                                                     {255, 255, 255},
                                                     BlendMode::Normal,
                                                     opaque(128, 0, 127)},
                                           BlendCase{"half-transparent picture",
                                                     opaque(0, 0, 255),
                                                     premultiply({255, 0, 0, 128}),
                                                     255,
                                                     {255, 255, 255},
                                                     BlendMode::Normal,
                                                     opaque(128, 0, 127)},
                                           BlendCase{"tint multiplies the colour",
                                                     opaque(0, 0, 255),
                                                     opaque(255, 255, 255),
                                                     255,
                                                     {255, 128, 0},
                                                     BlendMode::Normal,
                                                     opaque(255, 128, 0)},
                                           BlendCase{"black tint keeps the coverage",
                                                     opaque(0, 0, 255),
                                                     opaque(255, 255, 255),
                                                     255,
                                                     {0, 0, 0},
                                                     BlendMode::Normal,
                                                     opaque(0, 0, 0)},
                                           BlendCase{"tint with opacity",
                                                     opaque(0, 0, 255),
                                                     opaque(255, 255, 255),
                                                     128,
                                                     {255, 0, 0},
                                                     BlendMode::Normal,
                                                     opaque(128, 0, 127)},
                                           BlendCase{"additive adds",
                                                     opaque(0, 0, 200),
                                                     opaque(200, 0, 100),
                                                     255,
                                                     {255, 255, 255},
                                                     BlendMode::Additive,
                                                     opaque(200, 0, 255)},
                                           BlendCase{"additive tinted and faded",
                                                     opaque(0, 0, 0),
                                                     opaque(255, 255, 255),
                                                     128,
                                                     {255, 0, 0},
                                                     BlendMode::Additive,
                                                     opaque(128, 0, 0)}));

TEST(PixmanCanvasTest, FillsAlignedAndRotatedRectangles) {
    PixmanCanvas c(20, 20);
    c.clear({0, 0, 0, 255});
    // The rectangle covers pixels 2 to 5 each way, and its far edge at 6 is excluded.
    c.fillRect(Rect{2, 2, 4, 4}, Affine::identity(), Color4{255, 0, 0, 255});
    EXPECT_TRUE(near(c.pixel(2, 2), opaque(255, 0, 0), 0));
    EXPECT_TRUE(near(c.pixel(5, 5), opaque(255, 0, 0), 0));
    EXPECT_TRUE(near(c.pixel(6, 6), opaque(0, 0, 0), 0));
    // White at alpha 128 must lighten the black by half. This second fill reaches past the red
    // square, so pixel (10, 10) shows the blend over plain black.
    c.fillRect(Rect{0, 0, 20, 20}, Affine::identity(), Color4{255, 255, 255, 128});
    EXPECT_TRUE(near(c.pixel(10, 10), opaque(128, 128, 128), 1));

    // A diamond: a square turned 45 degrees about the canvas centre.
    c.clear({0, 0, 0, 255});
    // Half the diagonal of a 10 x 10 square is about 7.07, so the upper tip lies near y = 2.9.
    // Pixel (10, 4) is inside the diamond but would be outside the square unturned, whose top is
    // at y = 5.
    c.fillRect(Rect{-5, -5, 10, 10}, Affine::translation(10, 10) * Affine::rotationCW(45),
               Color4{0, 255, 0, 255});
    EXPECT_TRUE(near(c.pixel(10, 10), opaque(0, 255, 0), 0));
    EXPECT_TRUE(near(c.pixel(10, 4), opaque(0, 255, 0), 1));  // towards a tip, 7 px out
    EXPECT_TRUE(near(c.pixel(15, 15), opaque(0, 0, 0), 0));   // beyond the side
    // Far outside the frame does not trip the fixed-point corners.
    c.fillRect(Rect{-1e6f, -1e6f, 2e6f, 2e6f}, Affine::rotationCW(30), Color4{0, 0, 255, 255});
    // The rectangle reaches a million points each way, while pixman's 16.16 fixed-point numbers
    // end near 32768. Its corners have to be cut down before they are converted, and the frame
    // must still be covered right into this corner.
    EXPECT_TRUE(near(c.pixel(19, 0), opaque(0, 0, 255), 0));
}

TEST(PixmanCanvasTest, UprightRectangleEdgesBlendByCoverage) {
    PixmanCanvas c(12, 12);
    c.clear({0, 0, 0, 255});
    // x from 2.5 to 6.75, y (down) from 3.25 to 4.5: a quarter and a half of the edge rows.
    c.fillRect(Rect{2.5f, 3.25f, 4.25f, 1.25f}, Affine::identity(), Color4{255, 0, 0, 255});
    EXPECT_TRUE(near(c.pixel(2, 4), opaque(64, 0, 0), 1));  // half of a half
    // Coverage is the share across times the share down. Row 3 is covered from 3.25, so three
    // quarters: 0.75 * 255 = 191. In column 6, covered up to 6.75, it is 0.75 * 0.75 * 255 = 143.
    EXPECT_TRUE(near(c.pixel(4, 3), opaque(191, 0, 0), 1));
    EXPECT_TRUE(near(c.pixel(6, 3), opaque(143, 0, 0), 1));  // three quarters of three quarters
    EXPECT_TRUE(near(c.pixel(4, 4), opaque(128, 0, 0), 1));
    EXPECT_TRUE(near(c.pixel(7, 3), opaque(0, 0, 0), 0));
    EXPECT_TRUE(near(c.pixel(4, 5), opaque(0, 0, 0), 0));
    // A thin translucent stripe inside one column, and one wider than the frame.
    c.clear({0, 0, 0, 255});
    // Both upright edges fall in column 5, at 5.25 and 5.75, so its coverage is their difference,
    // 0.5, and not the product of two separate edge shares.
    c.fillRect(Rect{5.25f, 0, 0.5f, 12}, Affine::identity(), Color4{0, 255, 0, 255});
    EXPECT_TRUE(near(c.pixel(5, 6), opaque(0, 128, 0), 1));
    // The rectangle runs from x = -100 to 200 and down to 58.5, so it must be cut to the frame.
    // Row 8 is half covered at alpha 128, giving 64; full rows give 128.
    c.fillRect(Rect{-100, 8.5f, 300, 50}, Affine::identity(), Color4{0, 0, 255, 128});
    EXPECT_TRUE(near(c.pixel(0, 8), opaque(0, 0, 64), 1));
    EXPECT_TRUE(near(c.pixel(11, 11), opaque(0, 0, 128), 1));
}

TEST(PixmanCanvasTest, SubRectangleDrawsOnlyThatPartEvenWhenRotated) {
    PixmanCanvas c(40, 40);
    c.clear({0, 0, 0, 255});
    // Left half red, right half green; only the left half is drawn.
    std::vector<uint32_t> px(20 * 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            px[size_t(y) * 20 + x] = x < 10 ? opaque(255, 0, 0) : opaque(0, 255, 0);
    // The colours meet between columns 9 and 10, exactly where the drawn part ends, so a sample
    // taken one column too far shows up as green.
    Texture t("halves", 20, 10, px);
    const Affine m =
        Affine::translation(20, 20) * Affine::rotationCW(30) * Affine::translation(-5, -5);
    c.drawTexture(t, Rect{0, 0, 10, 10}, Rect{0, 0, 10, 10}, m, 255, eng::colors::white,
                  BlendMode::Normal);
    // Counts strongly red pixels and pixels with even a trace of green over the whole canvas, so
    // the result does not depend on where the turned edge runs.
    int red = 0, green = 0;
    for (uint32_t p : c.pixelVector()) {
        red += ((p >> 16) & 0xff) > 200;
        green += ((p >> 8) & 0xff) > 10;
    }
    // Bilinear filtering at the cut would mix column 9 with column 10. No green anywhere means
    // that the cut limits the samples as well as the area drawn.
    EXPECT_EQ(green, 0);
    // The part has an area of 100 pixels. Those on its turned rim are blended with black and may
    // miss the red threshold, so the bound is well below that.
    EXPECT_GT(red, 60);
    EXPECT_TRUE(near(c.pixel(20, 20), opaque(255, 0, 0), 0));
}

TEST(PixmanCanvasTest, LargeTurnedPictureCoversExactlyItsQuad) {
    PixmanCanvas c(300, 300);
    c.clear({0, 0, 0, 255});
    auto t = solidTexture(200, 120, opaque(255, 255, 255));
    const Affine m =
        Affine::translation(150, 150) * Affine::rotationCW(30) * Affine::translation(-100, -60);
    draw(c, *t, m);
    // The transform is only a turn and two moves, so an inverse exists and can be dereferenced at
    // once.
    const auto inv = *m.inverse();
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            // The centre of the pixel is taken back into the picture's own points, where the
            // turned quad is again an upright 200 x 120 box.
            const eng::Vec2 p = inv.apply(eng::Vec2{x + 0.5f, y + 0.5f});
            // Distance outside (> 0) or inside (< 0) the picture's box, in pixels.
            const float out = std::max(std::max(-p.x, p.x - 200), std::max(-p.y, p.y - 120));
            // With no scaling, a picture point is as long as a frame pixel. The value is the
            // largest overshoot past any of the four sides: the point (210, 50) gives 10, the
            // point (100, 60) gives -60. The band of 1.5 pixels on either side of the edge is left
            // unchecked, since filtering blends there.
            const bool inside = out<-1.5f, outside = out> 1.5f;
            if (inside || outside) {
                // Beyond that band the colours must be exact. An assertion stops at the first
                // wrong pixel instead of reporting thousands.
                ASSERT_TRUE(
                    near(c.pixel(x, y), inside ? opaque(255, 255, 255) : opaque(0, 0, 0), 0))
                    << x << "," << y;
            }
        }
}

TEST(PixmanCanvasTest, ScaledFadedTintedAdditiveQuad) {
    // Small transformed pictures under a mask take a detour through a scratch image.
    PixmanCanvas c(64, 64);
    c.clear({0, 0, 40, 255});
    auto t = solidTexture(16, 16, opaque(255, 255, 255));
    const Affine m = Affine::translation(32, 32) * Affine::scaling(1.5f, 1.5f) *
                     Affine::rotationCW(10) * Affine::translation(-8, -8);
    // White tinted and faded adds 255 * 128 / 255 = 128 red and 64 * 128 / 255 = 32 green; the
    // background's blue of 40 stays as it was.
    draw(c, *t, m, 128, {255, 64, 0}, BlendMode::Additive);
    EXPECT_TRUE(near(c.pixel(32, 32), opaque(128, 32, 40), 2));
    // The picture is 24 pixels wide here and reaches about 12 above and below the centre, so 14
    // rows down must be untouched.
    EXPECT_TRUE(near(c.pixel(32, 46), opaque(0, 0, 40), 0));
    // Drawn over the first result at full opacity, the green must replace it completely, leaving
    // nothing of the added red.
    draw(c, *t, m, 255, {0, 255, 0}, BlendMode::Normal);
    EXPECT_TRUE(near(c.pixel(32, 32), opaque(0, 255, 0), 2));
    EXPECT_TRUE(near(c.pixel(5, 5), opaque(0, 0, 40), 0));
}

// A soft-edged picture with a different colour in every pixel, so that any misplaced or stale
// sample shows.
std::shared_ptr<Texture> gradientTexture(int w, int h, uint8_t blue) {
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The top row and left column are half see-through and the other two sides opaque, so
            // a picture that is mirrored or shifted by one pixel does not match either.
            const uint8_t a = uint8_t(x == 0 || y == 0 ? 128 : 255);
            px.push_back(premultiply({uint8_t(x * 255 / w), uint8_t(y * 255 / h), blue, a}));
        }
    return std::make_shared<Texture>("gradient", w, h, std::move(px));
}

TEST(PixmanCanvasTest, TurnedPicturesLookTheSameEveryFrameTheyStandStill) {
    const auto t = gradientTexture(90, 60, 90);
    const Affine turned =
        Affine::translation(60.3f, 58.6f) * Affine::rotationCW(33) * Affine::translation(-45, -30);
    struct Draw {
        uint8_t opacity;
        Color3 tint;
        BlendMode blend;
    };
    // Plain, faded, tinted with fading, and additive: opacity, tint and blend mode must each come
    // out the same from a kept copy as from a first composition.
    const Draw draws[] = {{255, eng::colors::white, BlendMode::Normal},
                          {140, eng::colors::white, BlendMode::Normal},
                          {200, {90, 255, 30}, BlendMode::Normal},
                          {170, {255, 120, 60}, BlendMode::Additive}};
    for (const Draw& d : draws) {
        // The same draw on a canvas that has never seen the picture...
        PixmanCanvas fresh(120, 120);
        fresh.clear({20, 30, 40, 255});
        draw(fresh, *t, turned, d.opacity, d.tint, d.blend);
        // ...and on one that keeps it from frame to frame.
        PixmanCanvas kept(120, 120);
        // A picture is kept only once it has been seen in an earlier frame, so one or two frames
        // would hardly exercise the copy; four draw from it repeatedly.
        for (int frame = 0; frame < 4; ++frame) {
            kept.beginFrame();
            // An unchanged frame is not composed again at all. Forgetting the last frame forces
            // the composition, so that the kept picture is really used.
            kept.invalidate();
            kept.clear({20, 30, 40, 255});
            draw(kept, *t, turned, d.opacity, d.tint, d.blend);
            ASSERT_EQ(kept.pixelVector(), fresh.pixelVector())
                << "opacity " << int(d.opacity) << ", frame " << frame;
        }
    }
}

TEST(PixmanCanvasTest, PicturesLandOnWholePixels) {
    const auto t = gradientTexture(30, 20, 90);
    struct Case {
        const char* name;
        // The two placements that must look alike: the first has a fractional move, the second the
        // same move rounded, such as (3.4, 2.6) to (3, 3) and (10.3, 4.7) to (10, 5). The scale is
        // not rounded.
        Affine moved, whole;
    };
    const Case cases[] = {
        {"upright", Affine::translation(3.4f, 2.6f), Affine::translation(3, 3)},
        {"scaled", Affine::translation(10.3f, 4.7f) * Affine::scaling(1.5f, 1.5f),
         Affine::translation(10, 5) * Affine::scaling(1.5f, 1.5f)},
    };
    for (const Case& k : cases) {
        // Each placement gets its own canvas, so neither can reuse what the other composed.
        PixmanCanvas moved(64, 64), whole(64, 64);
        for (PixmanCanvas* c : {&moved, &whole})
            c->clear({0, 0, 0, 255});
        draw(moved, *t, k.moved);
        draw(whole, *t, k.whole);
        EXPECT_EQ(moved.pixelVector(), whole.pixelVector()) << k.name;
    }
}

// A transformed picture kept from the frame before serves wherever it is drawn next, and holds
// only what was on the frame.
TEST(PixmanCanvasTest, AKeptPictureFollowsItsPictureAcrossTheFrame) {
    const auto t = gradientTexture(90, 60, 90);
    // The turn is about the picture's centre, so the move applied later places that centre and
    // leaves the shape unchanged between frames.
    const Affine turned = Affine::rotationCW(33) * Affine::translation(-45, -30);
    for (const uint8_t opacity : {uint8_t(255), uint8_t(150)}) {
        PixmanCanvas kept(120, 120);
        // The centre goes from x = 115.4 left by 13 a frame to 50.4. The turned box is about 111
        // wide, so new columns come into view until frame 4, and the copy must be extended with
        // them, not just shifted.
        for (int frame = 0; frame < 6; ++frame) {
            // Moving by a fraction over whole pixels, from partly off the right into the frame.
            const Affine at = Affine::translation(115.4f - 13.f * float(frame), 60.f) * turned;
            kept.beginFrame();
            kept.clear({20, 30, 40, 255});
            draw(kept, *t, at, opacity);
            PixmanCanvas fresh(120, 120);
            fresh.clear({20, 30, 40, 255});
            draw(fresh, *t, at, opacity);
            ASSERT_EQ(kept.pixelVector(), fresh.pixelVector())
                << "opacity " << int(opacity) << ", frame " << frame;
            // In the first frame the picture has not been seen before, so nothing has to be kept
            // yet.
            if (frame > 0) {
                EXPECT_GT(kept.keptPixels(), 0u) << "frame " << frame;
            }
            if (frame == 1) {  // of the turned box of about 111 x 102 pixels, the part on the frame
                // The centre is at 102.4 in this frame, so the box begins near x = 47 and about 73
                // columns are on the frame. The bound of 80 fails if the whole box is kept.
                EXPECT_LT(kept.keptPixels(), 80u * 102u);
            }
        }
    }
}

// A frame that covers the canvas is composed only where its draws differ from the frame before,
// and shows what the same frame composed whole shows.
TEST(PixmanCanvasTest, AFrameIsComposedOnlyWhereItChanged) {
    const auto back = solidTexture(16, 16, opaque(40, 90, 140));
    const auto picture = gradientTexture(20, 14, 60);
    struct Draw {
        const Texture* texture;
        Affine at;
        uint8_t opacity;
    };
    const Affine turned = Affine::translation(30, 34) * Affine::rotationCW(20);
    // The list is drawn from first to last, so later entries lie on top. The variants below each
    // change one thing in it.
    const std::vector<Draw> before = {{back.get(), Affine::scaling(2.5f, 2.5f), 255},
                                      {picture.get(), turned, 255},
                                      {picture.get(), Affine::translation(50, 60), 200},
                                      {back.get(), Affine::translation(5, 80), 255}};
    auto moved = before, faded = before, gone = before, added = before, swapped = before;
    // The extra move stands on the left, so it shifts the turned picture 4 frame pixels to the
    // right and leaves the turn alone.
    moved[1].at = Affine::translation(4, 0) * turned;
    faded[2].opacity = 120;
    gone.erase(gone.begin() + 2);
    // Inserted second, so the new picture goes above the first backdrop and below the rest, and
    // the entries after it shift by one place.
    added.insert(added.begin() + 1, {picture.get(), Affine::translation(0, 40), 255});
    // These two pictures do not overlap, so the pixels stay the same, yet the case below asks for
    // some composing and a new version: the order of the draws counts as a change.
    std::swap(swapped[1], swapped[2]);
    struct Case {
        const char* name;
        std::vector<Draw> after;
    };
    const Case cases[] = {{"unchanged", before}, {"moved", moved}, {"faded", faded},
                          {"removed", gone},     {"added", added}, {"reordered", swapped}};
    auto frame = [](PixmanCanvas& c, const std::vector<Draw>& draws) {
        c.beginFrame();
        // Opaque black over the whole canvas makes the frame independent of what was there before.
        // Without a covering start, the canvas could not leave pixels out and still show the right
        // result.
        c.fillRect(Rect{0, 0, 100, 100}, Affine::identity(), Color4{0, 0, 0, 255});
        for (const Draw& d : draws)
            draw(c, *d.texture, d.at, d.opacity);
        return c.pixelVector();
    };
    for (const Case& k : cases) {
        PixmanCanvas c(100, 100);
        // This canvas has the earlier frame behind it, while the second one below meets the new
        // frame with no history. Equal pixels show that composing a part loses nothing.
        const std::vector<uint32_t> shown = frame(c, before);
        // Taken after the first frame is complete, so that only the second can move it.
        const uint64_t version = c.version();
        PixmanCanvas whole(100, 100);
        const std::vector<uint32_t> after = frame(c, k.after);
        EXPECT_EQ(after, frame(whole, k.after)) << k.name;
        // A window sends on only the changed box: every changed pixel lies in it.
        const Rect changed = c.changedArea();
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != shown[i]) {
                // Turns the index into the centre of the pixel: i = 250 gives (50.5, 2.5). Centres
                // keep the test clear of the question whether the box includes its own border.
                const eng::Vec2 at{float(i % 100) + 0.5f, float(i / 100) + 0.5f};
                ASSERT_TRUE(changed.contains(at)) << k.name << " at " << at.x << ", " << at.y;
            }
        // The loop variable is a reference, so comparing addresses picks out the unchanged case.
        // There nothing may be composed, and the version must stand still so that a window has
        // nothing to send.
        if (&k == &cases[0]) {
            EXPECT_EQ(c.composedPixels(), 0u);
            EXPECT_EQ(c.version(), version);
        } else {
            EXPECT_GT(c.composedPixels(), 0u) << k.name;
            // Half the canvas is a generous ceiling; it fails if a small change leads to the whole
            // frame being composed.
            EXPECT_LT(c.composedPixels(), 100u * 100u / 2) << k.name;
            EXPECT_NE(c.version(), version) << k.name;
        }
    }
}

TEST(PixmanCanvasTest, WhatAnOpaquePictureHidesIsNotDrawn) {
    const auto under = gradientTexture(10, 10, 30);
    const auto cover = solidTexture(12, 12, opaque(200, 10, 10));
    const Affine covers[] = {
        flipY(40) * Affine::translation(4, 4),
        flipY(40) * Affine::translation(2.f, 2.f) * Affine::scaling(1.5f, 1.5f)};
    // The picture beneath covers points 5 to 15 each way. The first cover spans 4 to 16 and the
    // second, scaled to 18 points, spans 2 to 20, so both hide it fully, the second despite its
    // filtered edge.
    for (const Affine& at : covers) {
        // Indexed by the bool of the loop below: 0 without the hidden picture, 1 with it.
        size_t drawn[2] = {};
        for (const bool withUnder : {false, true}) {
            PixmanCanvas c(40, 40);
            c.clear({0, 0, 0, 255});
            if (withUnder) draw(c, *under, flipY(40) * Affine::translation(5, 5));
            draw(c, *cover, at);
            EXPECT_TRUE(near(c.pixel(10, 30), opaque(200, 10, 10), 0));
            drawn[withUnder] = c.composedPixels();
        }
        // Equal counts mean that the hidden picture cost no pixels, in the copied and in the
        // scaled case.
        EXPECT_EQ(drawn[true], drawn[false]);
    }
}

// Copying an opaque picture and skipping what it hides give exactly what blending every draw
// everywhere gives, up to its filtered edges, at any scale.
TEST(PixmanCanvasTest, ShortcutsGiveWhatAPlainCompositionGives) {
    std::vector<uint32_t> px;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            px.push_back(opaque(uint8_t(x * 19), uint8_t(y * 28), 200));
    const auto solidPicture = std::make_shared<Texture>("opaque", 13, 9, std::move(px));
    const auto under = gradientTexture(20, 20, 30);
    // Covers shrinking, plain copying, and growing with a soft edge of several pixels, where the
    // part that may be skipped or copied is smaller than the picture.
    for (const float scale : {0.6f, 1.f, 1.5f, 3.7f}) {
        std::vector<uint32_t> result[2];
        for (const bool plain : {false, true}) {
            PixmanCanvas c(64, 64);
            // The plain canvas blends each draw everywhere and so serves as the reference for the
            // one that takes shortcuts.
            c.setPlainComposition(plain);
            c.clear({90, 90, 90, 255});
            draw(c, *under, flipY(64) * Affine::translation(9.5f, 6));
            draw(c, *solidPicture, Affine::translation(7.3f, 5.6f) * Affine::scaling(scale, scale));
            // The negative scale undoes the flip: y becomes 44 + scale * y, so this copy stands
            // the same way as the one above. At 3.7 it spans about 48 x 33 pixels and runs off the
            // frame on the right and below, which tests the shortcuts against clipping.
            draw(c, *solidPicture,
                 flipY(64) * Affine::translation(30, 20) * Affine::scaling(scale, -scale));
            result[plain] = c.pixelVector();
        }
        EXPECT_EQ(result[false], result[true]) << "scale " << scale;
    }
}

// A board as the asset pack has them: a see-through margin, round corners with a soft edge, and
// an opaque inside, every pixel of it a different colour.
std::shared_ptr<Texture> boardTexture(int w, int h, int margin, int radius) {
    // The margin and radius together must fit in half the width and half the height, since clamp
    // needs its lower bound not to exceed the upper.
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance past the rounded rectangle's edge, in pixels.
            const float cx =
                std::clamp(float(x) + 0.5f, float(margin + radius), float(w - margin - radius));
            const float cy =
                std::clamp(float(y) + 0.5f, float(margin + radius), float(h - margin - radius));
            // The clamped point is the nearest one on the rectangle that joins the corner centres.
            // The distance to it less the radius is negative inside the board and positive
            // outside.
            const float out =
                std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - float(radius);
            // Full cover begins half a pixel inside the edge and ends half a pixel outside. For a
            // 40 x 30 board with margin 3 and radius 6, pixel (4, 4) lies 6.36 from the corner
            // centre at (9, 9), so it is 0.36 outside and gets 0.14, an alpha of 35. On the
            // straight sides the edge falls between pixels and stays sharp.
            const float cover = std::clamp(0.5f - out, 0.f, 1.f);
            px.push_back(premultiply({uint8_t(x * 255 / w), uint8_t(y * 255 / h), 120,
                                      uint8_t(std::lround(255 * cover))}));
        }
    return std::make_shared<Texture>("board", w, h, std::move(px));
}

TEST(PixmanCanvasTest, APictureKnowsWhereItIsSeeThroughAndWhereOpaque) {
    // The visible box is compared exactly, the solid one only by its size, because several boxes
    // may be equally good. Far edges are exclusive.
    struct Case {
        const char* name;
        int w, h;
        std::function<uint8_t(int x, int y)> alpha;
        eng::PictureBox visible;
        size_t leastSolid;  // the solid box holds at least this many pixels
    };
    auto none = [](int, int) { return uint8_t(0); };
    auto all = [](int, int) { return uint8_t(255); };
    auto inset = [](int x, int y) {
        return uint8_t(x >= 3 && x < 29 && y >= 5 && y < 17 ? 255 : 0);
    };
    auto softRim = [](int x, int y) {
        const int rim = std::min({x, y, 39 - x, 29 - y});
        return uint8_t(rim == 0 ? 0 : rim < 3 ? 100 : 255);
    };
    // A single pixel at 254 is not opaque, though it looks so. It must stay out of the solid box
    // without shrinking the visible one.
    auto hole = [](int x, int y) { return uint8_t(x == 40 && y == 20 ? 254 : 255); };
    // Even an alpha of 9 counts as visible, so the box is one pixel in size, and nothing is solid.
    auto lonePixel = [](int x, int y) { return uint8_t(x == 31 && y == 7 ? 9 : 0); };
    // The soft rim is clear in its outermost ring and opaque from the third pixel in, so 40 x 30
    // leaves 34 x 24 solid. Around the hole at (40, 20) the largest opaque box is the 40 columns
    // to its left, 40 * 48 = 1920 pixels; the rows below it give only 64 * 27 = 1728.
    const Case cases[] = {{"transparent", 20, 10, none, {}, 0},
                          {"opaque", 21, 13, all, {0, 0, 21, 13}, 21 * 13},
                          {"inset", 37, 23, inset, {3, 5, 29, 17}, 26 * 12},
                          {"soft rim", 40, 30, softRim, {1, 1, 39, 29}, 34 * 24},
                          {"a hole", 64, 48, hole, {0, 0, 64, 48}, 40 * 48},
                          {"a lone pixel", 50, 50, lonePixel, {31, 7, 32, 8}, 0}};
    for (const Case& k : cases) {
        std::vector<uint32_t> px;
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x)
                px.push_back(premultiply({200, 100, 50, k.alpha(x, y)}));
        const eng::PictureBoxes boxes = eng::measurePicture(px, k.w, k.h);
        EXPECT_EQ(boxes.visible, k.visible) << k.name;
        const eng::PictureBox& s = boxes.solid;
        // An empty box counts as 0 before any subtraction, so its corners do not matter.
        EXPECT_GE(s.empty() ? 0u : size_t(s.x1 - s.x0) * size_t(s.y1 - s.y0), k.leastSolid)
            << k.name;
        // What lies under the solid box is skipped, so one pixel in it below 255 would show a gap
        // in the frame. For an empty box the loops do not run.
        for (int y = s.y0; y < s.y1; ++y)
            for (int x = s.x0; x < s.x1; ++x)
                ASSERT_EQ(k.alpha(x, y), 255) << k.name << " at " << x << ", " << y;
    }
}

// Where a board is opaque it hides what lies under it, so that is not drawn; under its
// see-through corners and margin what lies under still shows.
TEST(PixmanCanvasTest, APictureWithSeeThroughCornersHidesOnlyUnderItsOpaqueInside) {
    const auto board = boardTexture(40, 30, 3, 6);
    const auto under = gradientTexture(8, 8, 30);
    struct Case {
        const char* name;
        Affine board;
        Affine underInside;  // wholly beneath the opaque inside
        eng::Vec2 corner;    // a frame pixel under a see-through corner of the board
    };
    // Upright, the board's straight opaque part starts 3 pixels in, at 13, and the 8 x 8 picture
    // at (22, 20) lies well inside it. The corner pixels fall in the clear margin or outside the
    // rounded corner: (11, 11) is the board's own pixel (1, 1).
    const Case cases[] = {
        {"upright", Affine::translation(10, 10), Affine::translation(22, 20), {11, 11}},
        {"scaled",
         Affine::translation(10, 10) * Affine::scaling(1.5f, 1.5f),
         Affine::translation(30, 28),
         {12, 12}},
        {"turned",
         Affine::translation(30, 30) * Affine::rotationCW(8) * Affine::translation(-20, -15),
         Affine::translation(27, 26),
         {11, 16}},
    };
    for (const Case& k : cases) {
        size_t drawn[2] = {};
        for (const bool withUnder : {false, true}) {
            PixmanCanvas c(80, 80);
            c.clear({0, 0, 0, 255});
            if (withUnder) draw(c, *under, k.underInside);
            draw(c, *board, k.board);
            drawn[withUnder] = c.composedPixels();
        }
        // The same count with and without the picture beneath shows that it was left out, also
        // where the board is scaled or turned and its inside is no longer aligned with the pixels.
        EXPECT_EQ(drawn[true], drawn[false]) << k.name;
        PixmanCanvas c(80, 80);
        const auto red = solidTexture(6, 6, opaque(255, 0, 0));
        c.clear({0, 0, 0, 255});
        // The red square starts one pixel before the checked one, which therefore lies inside it
        // and not on its edge.
        draw(c, *red, Affine::translation(k.corner.x - 1, k.corner.y - 1));
        draw(c, *board, k.board);
        // The red must come through unchanged. A canvas that treated the board's whole rectangle
        // as opaque would have skipped the square and left black.
        EXPECT_TRUE(near(c.pixel(int(k.corner.x), int(k.corner.y)), opaque(255, 0, 0), 0))
            << k.name;
    }
}

// A picture that is mostly see-through (a full-screen overlay with a patch on it) is composed
// only around what shows.
TEST(PixmanCanvasTest, AMostlySeeThroughPictureCostsOnlyWhatShows) {
    // All pixels start out clear; the loop then sets a 10 x 10 patch at half alpha.
    std::vector<uint32_t> px(100u * 100u, 0);
    for (int y = 60; y < 70; ++y)
        for (int x = 20; x < 30; ++x)
            px[size_t(y) * 100 + size_t(x)] = premultiply({0, 200, 0, 128});
    const auto overlay = std::make_shared<Texture>("overlay", 100, 100, std::move(px));
    // At exactly 1 the picture can be placed pixel for pixel, while 1.01 needs filtering; the
    // saving has to hold on both paths.
    for (const float scale : {1.f, 1.01f}) {
        PixmanCanvas c(100, 100);
        c.clear({0, 0, 0, 255});
        draw(c, *overlay, flipY(100) * Affine::scaling(scale, scale));
        // The clear accounts for 100 x 100 pixels. That leaves the overlay fewer than 20 x 20,
        // room for the patch and a filtered rim, where composing all of it would add another
        // 10000.
        EXPECT_LT(c.composedPixels(), 100u * 100u + 20u * 20u) << "scale " << scale;
        // Green 200 at alpha 128 is 200 * 128 / 255, about 100, over black.
        EXPECT_TRUE(near(c.pixel(25, 65), opaque(0, 100, 0), 1)) << "scale " << scale;
    }
}

// Boards are drawn in every way a scene draws pictures; whatever their boxes skip or copy, the
// pixels are those of a plain composition.
TEST(PixmanCanvasTest, SeeThroughCornersGiveWhatAPlainCompositionGives) {
    const auto board = boardTexture(30, 22, 2, 5);
    const auto under = gradientTexture(20, 20, 30);
    struct Case {
        const char* name;
        Affine at;
        uint8_t opacity;
        Color3 tint;
        BlendMode blend;
    };
    const Color3 white = eng::colors::white;
    // The cases cover both sides of the decision whether the board hides what is beneath. A tint
    // keeps alpha, so the inside still hides; fading or adding lets the lower picture through, so
    // nothing under it may be skipped. The much grown board is 180 pixels wide and is cut by the
    // 64-pixel frame.
    const Case cases[] = {
        {"upright", Affine::translation(9, 7), 255, white, BlendMode::Normal},
        {"shrunk", Affine::translation(9.3f, 7.6f) * Affine::scaling(0.6f, 0.6f), 255, white,
         BlendMode::Normal},
        {"grown", Affine::translation(4, 3) * Affine::scaling(1.5f, 1.5f), 255, white,
         BlendMode::Normal},
        {"much grown", Affine::translation(2, 1) * Affine::scaling(6.f, 2.1f), 255, white,
         BlendMode::Normal},
        {"flipped", Affine::translation(50, 40) * Affine::scaling(-1.3f, -1.3f), 255, white,
         BlendMode::Normal},
        {"turned", Affine::translation(30, 10) * Affine::rotationCW(20), 255, white,
         BlendMode::Normal},
        {"turned a little", Affine::translation(9.5f, 7) * Affine::rotationCW(3), 255, white,
         BlendMode::Normal},
        {"turned and stretched",
         Affine::translation(25, 5) * Affine::rotationCW(-35) * Affine::scaling(0.7f, 1.8f), 255,
         white, BlendMode::Normal},
        {"a quarter turn", Affine::translation(40, 6) * Affine::rotationCW(90), 255, white,
         BlendMode::Normal},
        {"turned and faded", Affine::translation(30, 10) * Affine::rotationCW(20), 90, white,
         BlendMode::Normal},
        {"faded", Affine::translation(9, 7) * Affine::scaling(1.2f, 1.2f), 140, white,
         BlendMode::Normal},
        {"tinted", Affine::translation(9, 7), 255, {255, 90, 40}, BlendMode::Normal},
        {"added", Affine::translation(9, 7) * Affine::scaling(1.2f, 1.2f), 200, white,
         BlendMode::Additive},
    };
    for (const Case& k : cases) {
        std::vector<uint32_t> result[2];
        for (const bool plain : {false, true}) {
            PixmanCanvas c(64, 64);
            c.setPlainComposition(plain);
            // Two frames, so that a transformed board is also drawn from what was kept.
            for (int frame = 0; frame < 2; ++frame) {
                c.beginFrame();
                c.clear({90, 90, 90, 255});
                // Placed so that the board overlaps it, partly with its inside and partly with its
                // edge or corners, depending on the case.
                draw(c, *under, Affine::translation(14.5f, 16));
                draw(c, *board, k.at, k.opacity, k.tint, k.blend);
                // Overwritten in each frame, so what is compared at the end is the second one,
                // where the kept copy comes into use.
                result[plain] = c.pixelVector();
            }
        }
        EXPECT_EQ(result[false], result[true]) << k.name;
    }
}

// What changes under the opaque inside of a picture that stays where it was is not composed
// again; once it shows, or the picture over it goes, it is.
TEST(PixmanCanvasTest, AChangeHiddenUnderAnOpaqueInsideIsNotComposed) {
    const auto board = boardTexture(40, 40, 2, 6);
    const auto mover = gradientTexture(8, 8, 200);
    struct Frame {
        const char* name;
        eng::Vec2 mover;  // its corner; the board's opaque inside is about 10 to 50 each way
        bool board;       // drawn over the mover
        bool composesNothing;
    };
    // The rows are a sequence, each judged against the one before. Between its corners the board
    // is opaque from x = 10 to 46, so a mover at 30 ends at 38, hidden, while at 46 it starts just
    // where the opaque part ends. Moving back beneath still composes, because the place it left
    // was showing. Removing the board, and bringing it back, changes what is seen.
    const Frame frames[] = {{"first", {20, 30}, true, false},
                            {"moved beneath", {24, 30}, true, true},
                            {"moved again", {30, 30}, true, true},
                            {"partly out", {46, 30}, true, false},
                            {"back beneath", {22, 30}, true, false},
                            {"still", {22, 30}, true, true},
                            {"under a see-through corner", {8, 8}, true, false},
                            {"along the corner", {9, 8}, true, false},
                            {"uncovered", {26, 30}, false, false},
                            {"covered again", {28, 30}, true, false}};
    // One canvas lives through all the rows, since what it may leave out depends on the frame
    // before.
    PixmanCanvas c(64, 64);
    for (const Frame& f : frames) {
        auto frame = [&](PixmanCanvas& canvas) {
            canvas.beginFrame();
            canvas.clear({0, 0, 60, 255});
            draw(canvas, *mover, Affine::translation(f.mover.x, f.mover.y));
            if (f.board) draw(canvas, *board, Affine::translation(8, 8));
            return canvas.pixelVector();
        };
        const std::vector<uint32_t> shown = frame(c);
        PixmanCanvas whole(64, 64);
        // The reference canvas is new for each row and takes no shortcuts, so it cannot share a
        // mistake about what is hidden.
        whole.setPlainComposition(true);
        EXPECT_EQ(shown, frame(whole)) << f.name;
        // Checked in both directions: a hidden change must cost nothing, and a visible one must
        // cost something.
        EXPECT_EQ(c.composedPixels() == 0, f.composesNothing) << f.name;
    }
}

TEST(PixmanCanvasTest, AKeptPictureIsNeverShownForAnotherTexture) {
    PixmanCanvas c(32, 32);
    const Affine m = Affine::scaling(1.5f, 1.5f);
    auto red = solidTexture(16, 16, opaque(255, 0, 0));
    // Repeated so that the red picture is certainly kept by the time its texture is freed.
    for (int frame = 0; frame < 3; ++frame) {
        c.beginFrame();
        c.clear({0, 0, 0, 255});
        draw(c, *red, m);
    }
    red.reset();
    // Likely at the freed texture's address, with the same size and transform.
    auto green = solidTexture(16, 16, opaque(0, 255, 0));
    for (int frame = 0; frame < 2; ++frame) {
        c.beginFrame();
        c.clear({0, 0, 0, 255});
        draw(c, *green, m);
        EXPECT_TRUE(near(c.pixel(12, 12), opaque(0, 255, 0), 0));
    }
    // Nor for the same texture tinted otherwise, moved or cut differently.
    c.beginFrame();
    c.clear({0, 0, 0, 255});
    // The tint leaves pure green as it is, so the result looks like the untinted one; the next
    // draw tells the two apart.
    draw(c, *green, m, 255, {255, 255, 0});
    EXPECT_TRUE(near(c.pixel(12, 12), opaque(0, 255, 0), 0));
    // This tint removes green altogether, and the opaque picture turns black. A copy kept under
    // the earlier tint would still show green.
    draw(c, *green, m, 255, {255, 0, 255});
    EXPECT_TRUE(near(c.pixel(12, 12), opaque(0, 0, 0), 0));
    c.clear({0, 0, 0, 255});
    // Now 24 pixels wide from x = 8, the picture leaves column 4 bare and covers column 20. A copy
    // shown at its old place would fill column 4.
    draw(c, *green, Affine::translation(8, 0) * m);
    EXPECT_TRUE(near(c.pixel(4, 12), opaque(0, 0, 0), 0));
    EXPECT_TRUE(near(c.pixel(20, 12), opaque(0, 255, 0), 0));
    c.clear({0, 0, 0, 255});
    // Only the left half is drawn, 8 points scaled to 12 pixels, so column 6 is green and column
    // 20 stays black. The whole picture kept from before would reach column 24.
    c.drawTexture(*green, Rect{0, 0, 8, 16}, Rect{0, 0, 8, 16}, m, 255, eng::colors::white,
                  BlendMode::Normal);
    EXPECT_TRUE(near(c.pixel(6, 12), opaque(0, 255, 0), 0));
    EXPECT_TRUE(near(c.pixel(20, 12), opaque(0, 0, 0), 0));
}

TEST(PixmanCanvasTest, KeepsOnlyWhatTheLastFrameDrewWithinItsBudget) {
    PixmanCanvas c(100, 100);
    std::vector<std::shared_ptr<Texture>> pictures;
    // Each picture has its own shade of red, the last 11 * 20 = 220, so the topmost can be told
    // from the others.
    for (int i = 0; i < 12; ++i)
        pictures.push_back(solidTexture(100, 100, opaque(uint8_t(i * 20), 0, 0)));
    // Each frame composed whole, as when everything around the pictures moves.
    auto frame = [&](int count) {
        c.beginFrame();
        c.invalidate();
        c.clear({0, 0, 0, 255});
        for (int i = 0; i < count; ++i)
            draw(c, *pictures[size_t(i)], Affine::scaling(1.01f, 1.01f));
        // The pixels are read for the effect of reading; the vector itself is dropped.
        c.pixelVector();
    };
    frame(2);
    EXPECT_EQ(c.keptPixels(), 0u);  // a picture seen once may be moving: nothing kept yet
    // Seen for the second time, both pictures are now kept. Scaled by 1.01 each covers the frame,
    // and only the part on it counts, hence 100 x 100 apiece.
    frame(2);
    EXPECT_EQ(c.keptPixels(), 2u * 100 * 100);
    // Twelve full-frame pictures are more than four frames' worth: the rest is composed afresh
    // every frame, and still drawn.
    frame(12);
    // The ten new pictures qualify for keeping only in this second frame, which is where the limit
    // is put to the test.
    frame(12);
    EXPECT_LE(c.keptPixels(), 4u * 100 * 100);
    // The twelfth picture is on top and must be right whether or not it found room among the kept
    // ones.
    EXPECT_TRUE(near(c.pixel(50, 50), opaque(220, 0, 0), 0));
    // With no picture drawn, what was kept has no further use and must be given up.
    frame(0);
    frame(0);
    EXPECT_EQ(c.keptPixels(), 0u);
}

TEST(PixmanCanvasTest, AWholeFrameFillIsCoveredByAnOpaqueFullFramePicture) {
    PixmanCanvas c(10, 10);
    auto full = solidTexture(10, 10, opaque(0, 0, 255));
    auto part = solidTexture(4, 4, opaque(0, 255, 0));
    // This fill is about to be hidden completely, which would allow it to be left out; the
    // opposite corners checked below must show no red.
    c.fillRect(Rect{0, 0, 10, 10}, Affine::identity(), Color4{255, 0, 0, 255});
    draw(c, *full, Affine::identity());
    EXPECT_TRUE(near(c.pixel(0, 0), opaque(0, 0, 255), 0));
    EXPECT_TRUE(near(c.pixel(9, 9), opaque(0, 0, 255), 0));
    c.clear({255, 0, 0, 255});
    // A picture covering only 4 x 4 pixels must not cause the clear beneath it to be dropped, so
    // red remains at (5, 5).
    draw(c, *part, Affine::identity());
    EXPECT_TRUE(near(c.pixel(0, 0), opaque(0, 255, 0), 0));
    EXPECT_TRUE(near(c.pixel(5, 5), opaque(255, 0, 0), 0));
    c.clear({255, 0, 0, 255});
    // The picture covers the frame but at half opacity: 127 of the red must still come through
    // beneath 128 of blue.
    draw(c, *full, Affine::identity(), 128);
    EXPECT_TRUE(near(c.pixel(5, 5), opaque(127, 0, 128), 1));
}

// A frame drawn over what is there (it does not cover the canvas first) is drawn once, however
// often its pixels are read and whatever the canvas forgets.
TEST(PixmanCanvasTest, AFrameOverWhatIsThereIsDrawnOnce) {
    PixmanCanvas c(8, 8);
    // Half see-through, so that drawing it a second time would show: over black, red would go from
    // 128 to about 192.
    auto t = solidTexture(8, 8, premultiply({255, 0, 0, 128}));
    draw(c, *t, Affine::identity());
    const uint32_t once = c.pixel(4, 4);
    // Forgetting what was composed must not lead to the pending draws being applied again over
    // their own result.
    c.invalidate();
    EXPECT_EQ(c.pixel(4, 4), once);
    // Nor may a change of composition mode, although it alters how draws are handled from then on.
    c.setPlainComposition(true);
    EXPECT_EQ(c.pixel(4, 4), once);
}

TEST(PixmanCanvasTest, ZeroScaleAndEmptyPicturesDrawNothing) {
    PixmanCanvas c(8, 8);
    c.clear({0, 0, 0, 255});
    auto t = solidTexture(8, 8, opaque(255, 255, 255));
    // A scale of zero flattens the picture to a line and has no inverse, so there is no way to
    // sample it.
    draw(c, *t, Affine::scaling(0, 1));
    // This scale does have an inverse, but its factor of ten million is far beyond 16.16 fixed
    // point.
    draw(c, *t, Affine::scaling(1e-7f, 1e-7f));
    // A texture of 0 x 0 has no pixels to read, so the draw must end before it looks at any.
    Texture empty("empty", 0, 0, {});
    draw(c, empty, Affine::identity());
    for (uint32_t p : c.pixelVector())
        ASSERT_EQ(p, opaque(0, 0, 0));
}

}  // namespace
}  // namespace media_test
