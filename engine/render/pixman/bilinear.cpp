#include "engine/render/pixman/bilinear.h"

#include <algorithm>
#include <cstddef>

namespace eng {

namespace {

// pixman weighs the four samples with seven bits of the sample position's fraction.
constexpr int kWeightBits = 7;
constexpr uint64_t kWeightOne = 1u << kWeightBits;

// A pixel's four channels in four 16-bit lanes: blue, red, green, alpha.
uint64_t lanes(uint32_t p) {
    return (p & 0x00ff00ffu) | (uint64_t(p & 0xff00ff00u) << 24);
}

// The weighted sum of the four samples, cut to eight bits as pixman cuts it (by truncation, of
// the sum of each sample times both its weights). Each row's sum fits its 16-bit lanes; the
// sum of the two rows is taken in 32-bit lanes, two channels at a time.
uint32_t interpolate(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint64_t wx, uint64_t wy) {
    const uint64_t top = lanes(tl) * (kWeightOne - wx) + lanes(tr) * wx;
    const uint64_t bottom = lanes(bl) * (kWeightOne - wx) + lanes(br) * wx;
    constexpr uint64_t kEven = 0x0000ffff0000ffffull;
    const uint64_t blueGreen = (top & kEven) * (kWeightOne - wy) + (bottom & kEven) * wy;
    const uint64_t redAlpha =
        ((top >> 16) & kEven) * (kWeightOne - wy) + ((bottom >> 16) & kEven) * wy;
    constexpr int kShift = 2 * kWeightBits;
    return uint32_t((redAlpha >> (32 + kShift - 24)) & 0xff000000u) |
           uint32_t(((redAlpha >> kShift) & 0xff) << 16) |
           uint32_t(((blueGreen >> (32 + kShift - 8)) & 0xff00u)) |
           uint32_t((blueGreen >> kShift) & 0xff);
}

}  // namespace

void resampleBilinearRow(pixman_image_t* source, const pixman_transform_t& toSource, int x, int y,
                         int count, uint32_t* out) {
    if (count <= 0) return;
    const auto* bits = reinterpret_cast<const uint32_t*>(pixman_image_get_data(source));
    const int w = pixman_image_get_width(source), h = pixman_image_get_height(source);
    const ptrdiff_t stride = pixman_image_get_stride(source) / 4;
    // The first pixel's centre mapped into the source, then one destination pixel's step along
    // the row: pixman steps the same way, so the rounding of the first point is the only one.
    pixman_vector_t v{{pixman_int_to_fixed(x) + pixman_fixed_1 / 2,
                       pixman_int_to_fixed(y) + pixman_fixed_1 / 2, pixman_fixed_1}};
    if (!bits || !pixman_transform_point_3d(&toSource, &v)) {
        std::fill(out, out + count, 0u);
        return;
    }
    // Sample positions relative to the top left sample's centre, stepped in pixman's 32 bits
    // (where a shrunk picture's far side wraps as it does in pixman).
    const uint32_t ux = uint32_t(toSource.matrix[0][0]), uy = uint32_t(toSource.matrix[1][0]);
    uint32_t px = uint32_t(v.vector[0]) - uint32_t(pixman_fixed_1 / 2);
    uint32_t py = uint32_t(v.vector[1]) - uint32_t(pixman_fixed_1 / 2);
    auto at = [&](int sx, int sy) {
        return unsigned(sx) < unsigned(w) && unsigned(sy) < unsigned(h) ? bits[sy * stride + sx]
                                                                        : 0u;
    };
    for (int i = 0; i < count; ++i, px += ux, py += uy) {
        const auto fx = int32_t(px), fy = int32_t(py);
        const int sx = pixman_fixed_to_int(fx), sy = pixman_fixed_to_int(fy);
        const uint64_t wx = uint64_t(fx >> (16 - kWeightBits)) & (kWeightOne - 1);
        const uint64_t wy = uint64_t(fy >> (16 - kWeightBits)) & (kWeightOne - 1);
        uint32_t tl, tr, bl, br;
        if (unsigned(sx) < unsigned(w - 1) && unsigned(sy) < unsigned(h - 1)) {
            const uint32_t* row = bits + sy * stride + sx;
            tl = row[0], tr = row[1], bl = row[stride], br = row[stride + 1];
        } else {
            tl = at(sx, sy), tr = at(sx + 1, sy), bl = at(sx, sy + 1), br = at(sx + 1, sy + 1);
        }
        out[i] = (tl | tr | bl | br) == 0 ? 0u : interpolate(tl, tr, bl, br, wx, wy);
    }
}

}  // namespace eng
