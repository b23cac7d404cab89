// Turned pictures are resampled outside pixman: the pixels must be those pixman's own bilinear
// filter gives, bit for bit, for every turn, scale, mirror and edge.
#include <gtest/gtest.h>

#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/pixman/bilinear.h"

namespace {

// Premultiplied pixels of every kind: clear, opaque, see-through, and full channels; the first
// opaque, so that every picture shows.
std::vector<uint32_t> noise(int w, int h, std::mt19937& random) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (uint32_t& p : px) {
        const uint32_t kind = random() % 4;
        const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        auto channel = [&] { return a == 0 ? 0u : uint32_t(random() % (a + 1)); };
        p = a << 24 | channel() << 16 | channel() << 8 | channel();
    }
    px[0] |= 0xff000000u;
    return px;
}

TEST(BilinearTest, TurnedPicturesAreResampledAsPixmanResamplesThem) {
    struct Case {
        const char* name;
        int w, h;       // the picture
        int left, top;  // its place within the wider rows it is cut from
        double degrees, sx, sy;
        double ox, oy;  // where the picture's origin lands, in destination pixels
    };
    const Case cases[] = {
        {"a breath's turn", 70, 170, 0, 0, 0.52, 1.406, 1.406, 40.3, 20.7},
        {"turned back", 70, 170, 0, 0, -4.9, 1.69, 1.69, 60, 10},
        {"a quarter less a little", 40, 30, 0, 0, 89.7, 1, 1, 35, 2},
        {"half turned, shrunk", 90, 60, 0, 0, 181, 0.37, 0.37, 30, 30},
        {"steep, stretched", 33, 21, 0, 0, 33, 2.5, 0.8, 20.5, 3.25},
        {"mirrored", 50, 40, 0, 0, 12, -1.3, 1.1, 90, 5},
        {"a cut of a wider picture", 24, 18, 9, 5, 7, 1.5, 1.5, 12, 4},
        {"one pixel", 1, 1, 0, 0, 45, 3, 3, 6, 1},
        {"far out of the picture", 20, 20, 0, 0, 3, 1, 1, -500, 900},
    };
    std::mt19937 random(7);
    for (const Case& k : cases) {
        const int stride = k.left + k.w + 3;
        std::vector<uint32_t> wide = noise(stride, k.top + k.h + 2, random);
        pixman_image_t* source = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, k.w, k.h, wide.data() + size_t(k.top) * stride + size_t(k.left),
            stride * 4);
        const double r = k.degrees * M_PI / 180;
        // Destination to source: the inverse of turn, scale and move.
        const double a = std::cos(r) * k.sx, b = std::sin(r) * k.sx, c = -std::sin(r) * k.sy,
                     d = std::cos(r) * k.sy, det = a * d - b * c;
        pixman_f_transform_t inverse{};
        inverse.m[0][0] = d / det;
        inverse.m[0][1] = -c / det;
        inverse.m[1][0] = -b / det;
        inverse.m[1][1] = a / det;
        inverse.m[0][2] = -(inverse.m[0][0] * k.ox + inverse.m[0][1] * k.oy);
        inverse.m[1][2] = -(inverse.m[1][0] * k.ox + inverse.m[1][1] * k.oy);
        inverse.m[2][2] = 1;
        pixman_transform_t fixed;
        ASSERT_TRUE(pixman_transform_from_pixman_f_transform(&fixed, &inverse)) << k.name;
        pixman_image_set_transform(source, &fixed);
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);

        constexpr int kW = 160, kH = 260;
        std::vector<uint32_t> expected(kW * kH, 0xdeadbeefu);
        pixman_image_t* dest =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, expected.data(), kW * 4);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, dest, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_unref(dest);

        // Each row in runs that start anywhere.
        std::vector<uint32_t> got(kW * kH, 0xdeadbeefu);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW;) {
                const int run = std::min(kW - x, 1 + int(random() % 50));
                eng::resampleBilinearRow(source, fixed, x, y, run, got.data() + y * kW + x);
                x += run;
            }
        pixman_image_unref(source);
        size_t differ = 0, shown = 0, first = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (expected[i] != 0) ++shown;
            if (got[i] != expected[i] && differ++ == 0) first = i;
        }
        EXPECT_EQ(differ, 0u) << k.name << ": first at (" << first % kW << ", " << first / kW
                              << "): " << std::hex << got[first] << ", pixman " << expected[first];
        if (k.ox > 0) {
            EXPECT_GT(shown, 0u) << k.name;  // the case shows the picture at all
        }
    }
}

}  // namespace
