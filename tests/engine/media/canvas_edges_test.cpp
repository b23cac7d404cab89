// A picture scaled up has a soft edge as wide as half its source pixel: the canvas draws it out
// to the last frame pixel the filter reaches, giving what pixman gives when the whole frame is
// composed with no box at all, whether the picture is seen for the first time, kept from the
// frame before, moved, or drawn by the plain composition.
#include <gtest/gtest.h>

#include <pixman.h>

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
using eng::Rect;
using eng::Texture;

constexpr int kSize = 128;
constexpr eng::Color4 kBackdrop{20, 30, 40, 255};
const uint32_t kBackground = opaque(kBackdrop.r, kBackdrop.g, kBackdrop.b);

// A different colour in every pixel; the outermost ring half see-through, and `border` wholly
// transparent rings around it (so that the canvas cuts the picture to its visible part).
std::shared_ptr<Texture> softPicture(int w, int h, int border) {
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ring = std::min({x, y, w - 1 - x, h - 1 - y});
            const uint8_t a = ring < border ? 0 : ring == border ? 128 : 255;
            px.push_back(premultiply({uint8_t(40 + x * 200 / w), uint8_t(250 - y * 200 / h),
                                      uint8_t(90 + (x + y) % 7 * 20), a}));
        }
    return std::make_shared<Texture>("soft", w, h, std::move(px));
}

// Source pixels (y down) to frame pixels, without the whole-pixel move.
struct Linear {
    double a, b, c, d;
};

// Draws the picture through lin with its centre at (x, y) in frame pixels; returns the whole
// pixels the picture's corner moves by, as the canvas rounds them.
std::pair<int, int> draw(PixmanCanvas& canvas, const Texture& t, const Linear& lin, double x,
                         double y) {
    const int w = t.width(), h = t.height();
    const double tx = x - (lin.a * w / 2 + lin.c * h / 2), ty = y - (lin.b * w / 2 + lin.d * h / 2);
    const Rect whole{0, 0, float(w), float(h)};
    // The canvas takes a picture's local points with y up.
    const Affine toFrame{float(lin.a),  float(lin.b),          float(-lin.c),
                         float(-lin.d), float(lin.c * h + tx), float(lin.d * h + ty)};
    canvas.drawTexture(t, whole, whole, toFrame, 255, eng::colors::white, eng::BlendMode::Normal);
    // (Well away from half a pixel, where the canvas's rounding could go either way.)
    EXPECT_GT(std::fabs(tx - std::floor(tx) - 0.5), 0.01);
    EXPECT_GT(std::fabs(ty - std::floor(ty) - 0.5), 0.01);
    return {int(std::lround(tx)), int(std::lround(ty))};
}

// The frame pixman composes with the picture drawn through lin, moved by (ox, oy), over all of it.
std::vector<uint32_t> reference(const Texture& t, const Linear& lin, int ox, int oy) {
    std::vector<uint32_t> px(size_t(kSize) * kSize, kBackground);
    pixman_image_t* frame =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, px.data(), kSize * 4);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, t.width(), t.height(),
                                 const_cast<uint32_t*>(t.pixels().data()), t.width() * 4);
    pixman_f_transform_t forward{}, inverse;
    forward.m[0][0] = lin.a;
    forward.m[0][1] = lin.c;
    forward.m[1][0] = lin.b;
    forward.m[1][1] = lin.d;
    forward.m[2][2] = 1;
    EXPECT_TRUE(pixman_f_transform_invert(&inverse, &forward));
    pixman_transform_t fixed;
    EXPECT_TRUE(pixman_transform_from_pixman_f_transform(&fixed, &inverse));
    pixman_image_set_transform(source, &fixed);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, frame, -ox, -oy, 0, 0, 0, 0, kSize,
                             kSize);
    pixman_image_unref(source);
    pixman_image_unref(frame);
    return px;
}

// The same pixels, or how many differ and where the first is.
::testing::AssertionResult sameFrame(const std::vector<uint32_t>& actual,
                                     const std::vector<uint32_t>& expected) {
    size_t differ = 0, first = 0;
    for (size_t i = actual.size(); i-- > 0;)
        if (actual[i] != expected[i]) ++differ, first = i;
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differ << " pixels differ, the first at (" << first % kSize << ", " << first / kSize
           << "): " << std::hex << actual[first] << " for " << expected[first];
}

// The box around the pixels that differ from the background.
Rect drawnBox(const std::vector<uint32_t>& px) {
    int x0 = kSize, y0 = kSize, x1 = 0, y1 = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (px[size_t(y) * kSize + size_t(x)] != kBackground)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
                y1 = std::max(y1, y + 1);
    return {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

Rect unite(const Rect& p, const Rect& q) {
    const float x0 = std::min(p.minX(), q.minX()), y0 = std::min(p.minY(), q.minY());
    return {x0, y0, std::max(p.maxX(), q.maxX()) - x0, std::max(p.maxY(), q.maxY()) - y0};
}

// A turn the canvas leaves as it is: a whole number of its steps (a sixteenth of a radian divides
// into them for any picture that reaches 16 pixels from its centre or more).
Linear turned(double scale, double sixteenths) {
    const double r = sixteenths / 16;
    return {std::cos(r) * scale, std::sin(r) * scale, -(std::sin(r) * scale), std::cos(r) * scale};
}

TEST(CanvasEdgesTest, AScaledPictureIsDrawnOutToItsFilteredEdge) {
    struct Case {
        const char* name;
        int w, h, border;
        Linear lin;
    };
    const Case cases[] = {
        {"3x", 12, 9, 0, {3, 0, 0, 3}},
        {"3.5x", 12, 9, 0, {3.5, 0, 0, 3.5}},
        {"6x", 10, 7, 0, {6, 0, 0, 6}},
        {"stretched 5x down", 30, 9, 0, {1, 0, 0, 5}},
        {"mirrored 6x", 10, 7, 0, {-6, 0, 0, 6}},
        {"halved", 60, 50, 0, {0.5, 0, 0, 0.5}},
        {"turned at 3x", 12, 9, 0, turned(3, 7)},
        {"turned at 4x", 10, 7, 0, turned(4, 12)},
        {"turned at 4x, drawn in bands of rows", 16, 12, 0, turned(4, 12)},
        {"turned at 1x", 30, 24, 0, turned(1, 12)},
        {"see-through rim at 6x", 14, 11, 2, {6, 0, 0, 6}},
        {"see-through rim turned at 4x", 14, 11, 2, turned(4, -5)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto t = softPicture(k.w, k.h, k.border);
        PixmanCanvas canvas(kSize, kSize), plain(kSize, kSize);
        plain.setPlainComposition(true);
        Rect before;
        // First sight, then kept and moved by whole pixels.
        for (int frame = 0; frame < 3; ++frame) {
            std::pair<int, int> corner;
            for (PixmanCanvas* c : {&canvas, &plain}) {
                c->beginFrame();
                c->clear(kBackdrop);
                corner = draw(*c, *t, k.lin, 63.7 + frame, 64.3 + frame / 2);
            }
            const auto [ox, oy] = corner;
            const std::vector<uint32_t> expected = reference(*t, k.lin, ox, oy);
            const bool same = sameFrame(canvas.pixelVector(), expected) &&
                              sameFrame(plain.pixelVector(), expected);
            EXPECT_TRUE(sameFrame(canvas.pixelVector(), expected)) << "frame " << frame;
            EXPECT_TRUE(sameFrame(plain.pixelVector(), expected)) << "plain, frame " << frame;
            if (!same) break;
            // What changed stays near what the picture shows.
            const Rect shown = drawnBox(expected);
            if (frame > 0) {
                const Rect near = unite(before, shown), changed = canvas.changedArea();
                EXPECT_GE(changed.minX(), near.minX() - 2) << "frame " << frame;
                EXPECT_GE(changed.minY(), near.minY() - 2) << "frame " << frame;
                EXPECT_LE(changed.maxX(), near.maxX() + 2) << "frame " << frame;
                EXPECT_LE(changed.maxY(), near.maxY() + 2) << "frame " << frame;
            }
            before = shown;
        }
    }
}

}  // namespace
}  // namespace media_test
