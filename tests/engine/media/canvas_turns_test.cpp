// Turned pictures on the canvas: a turn is taken to a whole step, so that a picture turning to
// and fro (the panda's breathing arms) passes the same few turns again and is drawn from what
// was kept of them, with no pixel more than half a pixel from where the exact turn puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/canvas.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "tests/engine/media/media_test.h"

namespace media_test {
namespace {

using eng::Affine;
using eng::PixmanCanvas;
using eng::Texture;

// A see-through picture w x h with a 2 x 2 opaque dot at its centre and one at (1, 1).
std::shared_ptr<Texture> dots(int w, int h) {
    std::vector<uint32_t> px(size_t(w) * size_t(h), premultiply({200, 100, 50, 60}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            px[size_t(h / 2 - 1 + y) * w + size_t(w / 2 - 1 + x)] = opaque(255, 255, 255);
            px[size_t(1 + y) * w + size_t(1 + x)] = opaque(255, 255, 255);
        }
    return std::make_shared<Texture>("dots", w, h, std::move(px));
}

// Where the canvas put a dot expected near (x, y): the centre of the white around it.
eng::Vec2 found(const PixmanCanvas& c, double x, double y) {
    double sum = 0, sx = 0, sy = 0;
    for (int py = int(y) - 2; py <= int(y) + 2; ++py)
        for (int px = int(x) - 2; px <= int(x) + 2; ++px) {
            // The white's share of the pixel: the blue channel over the see-through rest's.
            const double w = std::max(0.0, double(c.pixel(px, py) & 0xff) - 12) / 243;
            sum += w, sx += w * (px + 0.5), sy += w * (py + 0.5);
        }
    return {float(sx / sum), float(sy / sum)};
}

TEST(CanvasTurnsTest, ATurnMovesNoPixelMoreThanHalfAPixel) {
    struct Case {
        int w, h;
    };
    for (const Case k : {Case{16, 12}, Case{70, 170}, Case{300, 40}}) {
        const auto t = dots(k.w, k.h);
        for (float degrees = 0.13f; degrees < 50; degrees += 1.37f) {
            const Affine at = Affine::translation(180.3f, 180.6f) * Affine::rotationCW(degrees) *
                              Affine::translation(-k.w / 2.f, -k.h / 2.f);
            PixmanCanvas c(360, 360);
            c.clear({0, 0, 0, 0});
            draw(c, *t, at);
            // Source pixel centres (y down) to local points (y up) to frame pixels, exactly.
            auto exact = [&](double sx, double sy) {
                const double lx = sx, ly = k.h - sy;
                return eng::Vec2{float(at.a * lx + at.c * ly + at.tx),
                                 float(at.b * lx + at.d * ly + at.ty)};
            };
            const eng::Vec2 centre = exact(k.w / 2, k.h / 2), corner = exact(2, 2);
            const eng::Vec2 ca = found(c, centre.x, centre.y), co = found(c, corner.x, corner.y);
            // Measured from the centre dot, so that rounding the place to whole pixels drops out.
            const double dx = (co.x - ca.x) - (corner.x - centre.x);
            const double dy = (co.y - ca.y) - (corner.y - centre.y);
            EXPECT_LT(std::hypot(dx, dy), 0.5) << k.w << " x " << k.h << ", " << degrees << " deg";
        }
    }
}

// A quarter turn is not taken to a step near it: each pixel is still one of the picture's.
TEST(CanvasTurnsTest, QuarterTurnsStayWhole) {
    std::vector<uint32_t> px;
    for (int i = 0; i < 6 * 4; ++i)
        px.push_back(opaque(uint8_t(i * 10), uint8_t(255 - i * 10), uint8_t(i * 7)));
    const Texture t("cells", 6, 4, px);
    for (const float degrees : {90.f, -90.f, 270.f, 450.f}) {
        PixmanCanvas c(20, 20);
        c.clear({0, 0, 0, 255});
        draw(c, t,
             Affine::translation(10, 10) * Affine::rotationCW(degrees) *
                 Affine::translation(-3, -2));
        int inside = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const uint32_t p = c.pixel(x, y);
                if (p == opaque(0, 0, 0)) continue;
                ++inside;
                EXPECT_NE(std::find(px.begin(), px.end(), p), px.end())
                    << degrees << " deg: (" << x << ", " << y << ")";
            }
        EXPECT_EQ(inside, 6 * 4) << degrees << " deg";
    }
}

// A breath: from upright to five degrees and back, over a period that is not a whole number of
// frames, each turn worked out in float as an animation does.
Affine breathing(int frame) {
    const float degrees = 2.5f * (1 - std::cos(2 * 3.14159265f * float(frame) / 92.3f));
    return Affine::translation(100.4f, 100.2f) * Affine::rotationCW(degrees) *
           Affine::translation(-15, -30);
}

TEST(CanvasTurnsTest, TurnsThatComeBackAreDrawnFromWhatWasKept) {
    const auto t = dots(30, 60);
    PixmanCanvas kept(200, 200);
    size_t resampledLastBreath = 0;
    for (int frame = 0; frame < 3 * 93; ++frame) {
        kept.beginFrame();
        kept.clear({20, 30, 40, 255});
        draw(kept, *t, breathing(frame));
        PixmanCanvas fresh(200, 200);
        fresh.clear({20, 30, 40, 255});
        draw(fresh, *t, breathing(frame));
        ASSERT_EQ(kept.pixelVector(), fresh.pixelVector()) << "frame " << frame;
        if (frame >= 2 * 93) resampledLastBreath += kept.resampledPixels();
        EXPECT_GT(fresh.resampledPixels(), 0u) << "frame " << frame;
    }
    EXPECT_EQ(resampledLastBreath, 0u);
}

TEST(CanvasTurnsTest, TurnsWaitingToComeBackHoldAFrameAndTwoHundredAndFiftySixAtMostAndGo) {
    struct Case {
        int w, h;     // the picture
        int canvas;   // the canvas's side
        size_t most;  // pixels kept at most
    };
    // Beside the turns waiting, the picture drawn in the frame before and the one drawn now,
    // each in a box of 1.2 (w + h) squared at most.
    const Case cases[] = {
        {30, 60, 100, 100 * 100 + 2 * 108 * 108},  // a frame's worth
        {4, 4, 200, (256 + 2) * 10 * 10},          // 256 turns
    };
    for (const Case& k : cases) {
        const auto t = dots(k.w, k.h);
        PixmanCanvas c(k.canvas, k.canvas);
        const float half = float(k.canvas) / 2;
        // A picture turning and growing on and on, never the same twice.
        for (int i = 0; i < 800; ++i) {
            c.beginFrame();
            c.clear({0, 0, 0, 255});
            draw(c, *t,
                 Affine::translation(half, half) * Affine::rotationCW(float(i) * 0.9f + 3) *
                     Affine::scaling(1 + 0.00025f * float(i), 1) *
                     Affine::translation(-k.w / 2.f, -k.h / 2.f));
            c.pixelVector();
            ASSERT_LE(c.keptPixels(), k.most) << k.w << " x " << k.h << ", frame " << i;
        }
        EXPECT_GT(c.keptPixels(), k.most / 3) << k.w << " x " << k.h;  // and holds turns
        // Ten seconds without it.
        for (int i = 0; i <= 600; ++i) {
            c.beginFrame();
            c.clear({0, 0, 0, 255});
            c.pixelVector();
        }
        EXPECT_EQ(c.keptPixels(), 0u) << k.w << " x " << k.h;
    }
}

}  // namespace
}  // namespace media_test
