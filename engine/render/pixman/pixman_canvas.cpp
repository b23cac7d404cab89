#include "engine/render/pixman/pixman_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <span>
#include <unordered_map>

#include "engine/render/pixman/bilinear.h"
#include "engine/render/pixman/pixman_image.h"

namespace eng {

namespace {

// Transforms in double: the fixed-point conversion is the only rounding pixman sees.
struct Mat {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Mat operator*(const Mat& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    void apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
};

Mat toMat(const Affine& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

// Turned pictures larger than this are composited in bands of rows.
constexpr int kBandMinArea = 64 * 64;
constexpr int kBandRows = 8;

// 8-bit channel product, rounded, in pixman's 16-bit colour range.
uint16_t channel16(unsigned v8, unsigned alpha8) {
    return uint16_t((v8 * alpha8 * 65535u + 255u * 255u / 2u) / (255u * 255u));
}

// a * b / 255, rounded.
uint32_t mul8(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

// Scales the colour channels of premultiplied pixels by the tint, and all four by the opacity.
void applyTint(uint32_t* row, int n, Color3 tint, uint8_t opacity) {
    const uint32_t r = mul8(tint.r, opacity), g = mul8(tint.g, opacity), b = mul8(tint.b, opacity);
    for (int i = 0; i < n; ++i) {
        const uint32_t p = row[i];
        row[i] = mul8(p >> 24, opacity) << 24 | mul8((p >> 16) & 0xff, r) << 16 |
                 mul8((p >> 8) & 0xff, g) << 8 | mul8(p & 0xff, b);
    }
}

// A solid source or mask; pixman colours are premultiplied.
pixman_image_t* solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const pixman_color_t c{channel16(r, a), channel16(g, a), channel16(b, a), channel16(255, a)};
    return pixman_image_create_solid_fill(&c);
}

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    size_t area() const { return empty() ? 0 : size_t(x1 - x0) * size_t(y1 - y0); }
    Box shifted(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    bool contains(const Box& o) const {
        return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1);
    }
    bool operator==(const Box&) const = default;
};

Box intersect(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box intersect(const Box& a, const pixman_box32_t& b) {
    return intersect(a, Box{b.x1, b.y1, b.x2, b.y2});
}

pixman_box32_t toPixman(const Box& b) {
    return {b.x0, b.y0, b.x1, b.y1};
}

struct Pt {
    double x, y;
};

// Clips a convex polygon to the half plane where keep(p) >= 0 (Sutherland-Hodgman).
template <class F>
std::vector<Pt> clipPolygon(const std::vector<Pt>& poly, F keep) {
    std::vector<Pt> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Pt& p = poly[i];
        const Pt& q = poly[(i + 1) % poly.size()];
        const double kp = keep(p), kq = keep(q);
        if (kp >= 0) out.push_back(p);
        if ((kp >= 0) != (kq >= 0)) {
            const double t = kp / (kp - kq);
            out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
        }
    }
    return out;
}

// A run of whole pixels [from, to) along one axis, each covered by the given fraction.
struct Stripe {
    int from, to;
    double cover;
};

// The pixels of [lo, hi) on an axis of n pixels: the partly covered ones at either end and the
// whole ones between. Coverage within a thousandth of a pixel counts as whole or none.
std::vector<Stripe> stripes(double lo, double hi, int n) {
    constexpr double kSlack = 1e-3;
    lo = std::max(lo, 0.0);
    hi = std::min(hi, double(n));
    std::vector<Stripe> out;
    if (hi - lo < kSlack) return out;
    const int first = int(std::floor(lo + kSlack)), last = int(std::ceil(hi - kSlack));
    if (last - first == 1) {
        out.push_back({first, last, std::min(1.0, hi - lo)});
        return out;
    }
    const double head = first + 1 - lo, tail = hi - (last - 1);
    int from = first, to = last;
    if (head < 1 - kSlack) out.push_back({first, ++from, head});
    if (tail < 1 - kSlack) --to;
    if (to > from) out.push_back({from, to, 1.0});
    if (to < last) out.push_back({to, last, tail});
    return out;
}

pixman_point_fixed_t fixedPoint(const Pt& p) {
    return {pixman_double_to_fixed(p.x), pixman_double_to_fixed(p.y)};
}

// Blends the source onto the frame over the spans (frame pixels); the source pixel under frame
// pixel (x, y) is (x + dx, y + dy).
void composite(pixman_image_t* frame, pixman_image_t* source, int dx, int dy,
               std::span<const pixman_box32_t> spans, uint8_t opacity, Color3 tint,
               BlendMode blend) {
    auto each = [&](pixman_op_t op, pixman_image_t* mask) {
        for (const pixman_box32_t& b : spans)
            pixman_image_composite32(op, source, mask, frame, b.x1 + dx, b.y1 + dy, 0, 0, b.x1,
                                     b.y1, b.x2 - b.x1, b.y2 - b.y1);
    };
    if (tint == colors::white) {
        pixman_image_t* mask = opacity < 255 ? solid(0, 0, 0, opacity) : nullptr;
        each(blend == BlendMode::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, mask);
        if (mask) pixman_image_unref(mask);
        return;
    }
    // A tint scales the colour channels but not the coverage: a per-channel mask adds the
    // tinted colour, after (for normal blending) the picture's coverage has cut the
    // destination as OVER would.
    if (blend == BlendMode::Normal) {
        pixman_image_t* cover = opacity < 255 ? solid(0, 0, 0, opacity) : nullptr;
        each(PIXMAN_OP_OUT_REVERSE, cover);
        if (cover) pixman_image_unref(cover);
    }
    const pixman_color_t c{channel16(tint.r, opacity), channel16(tint.g, opacity),
                           channel16(tint.b, opacity), channel16(255, opacity)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    each(PIXMAN_OP_ADD, mask);
    pixman_image_unref(mask);
}

// Composites like composite(), but copies where the picture is opaque: over its solid box an
// opaque picture blended normally gives the picture itself, whatever lies under it.
void blendOnto(pixman_image_t* frame, pixman_image_t* source, int dx, int dy,
               std::span<const pixman_box32_t> boxes, const Box& solid, uint8_t opacity,
               Color3 tint, BlendMode blend) {
    if (solid.empty() || opacity != 255 || tint != colors::white || blend != BlendMode::Normal) {
        composite(frame, source, dx, dy, boxes, opacity, tint, blend);
        return;
    }
    std::vector<pixman_box32_t> rim;
    for (const pixman_box32_t& b : boxes) {
        const Box inner = intersect(solid, b);
        if (inner.empty()) {
            rim.push_back(b);
            continue;
        }
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, frame, inner.x0 + dx,
                                 inner.y0 + dy, 0, 0, inner.x0, inner.y0, inner.x1 - inner.x0,
                                 inner.y1 - inner.y0);
        // Above, below, then left and right of the copied part.
        const Box parts[] = {{b.x1, b.y1, b.x2, inner.y0},
                             {b.x1, inner.y1, b.x2, b.y2},
                             {b.x1, inner.y0, inner.x0, inner.y1},
                             {inner.x1, inner.y0, b.x2, inner.y1}};
        for (const Box& p : parts)
            if (!p.empty()) rim.push_back(toPixman(p));
    }
    composite(frame, source, dx, dy, rim, opacity, tint, blend);
}

// How far past a rectangle of source pixels drawn through lin (no translation) the bilinear
// filter still reads it, in source pixels along each frame axis, beyond what a frame pixel of
// margin around the drawn rectangle already holds. A frame pixel reads the source half a
// source pixel around its centre, which lands up to a 65536th of a source pixel off for each
// frame pixel it lies from the picture's corner (pixman's fixed point). A picture whose source
// pixel spans less than about two frame pixels along an axis (scaled up less than twice, or
// turned and not scaled) needs none there.
struct Reach {
    double x, y;
};
Reach filterReach(const Mat& lin, double extent) {
    const double half = 0.5 + (extent + 2) / 65536;
    const double across = std::fabs(lin.a) + std::fabs(lin.c);
    const double down = std::fabs(lin.b) + std::fabs(lin.d);
    return {std::max(0.0, half - 1 / across), std::max(0.0, half - 1 / down)};
}

// The boxes that hold a picture drawn through lin (no translation) within r, in the same
// coordinates: a turned picture fills only part of its bounding box, so rows are banded
// around it.
std::vector<pixman_box32_t> pictureSpans(const Mat& lin, int sw, int sh, const Box& r) {
    std::vector<pixman_box32_t> spans;
    if (r.empty()) return spans;
    const bool turned = std::fabs(lin.b) > 1e-6 || std::fabs(lin.c) > 1e-6;
    if (!turned || r.area() <= size_t(kBandMinArea)) {
        spans.push_back(toPixman(r));
        return spans;
    }
    const double extent =
        std::max({std::abs(r.x0), std::abs(r.x1)}) + std::max({std::abs(r.y0), std::abs(r.y1)});
    const Reach reach = filterReach(lin, extent);
    // A quad around the filter's reach: grown by the larger reach on every side, it lies
    // within a frame pixel of every point the filter reads the picture from.
    const double g = std::max(reach.x, reach.y);
    std::vector<Pt> quad(4);
    lin.apply(-g, -g, quad[0].x, quad[0].y);
    lin.apply(sw + g, -g, quad[1].x, quad[1].y);
    lin.apply(sw + g, sh + g, quad[2].x, quad[2].y);
    lin.apply(-g, sh + g, quad[3].x, quad[3].y);
    for (int y = r.y0; y < r.y1; y += kBandRows) {
        const int y1 = std::min(y + kBandRows, r.y1);
        // One pixel of margin on every side for the filtered edge.
        std::vector<Pt> band = clipPolygon(quad, [&](const Pt& p) { return p.y - (y - 1); });
        band = clipPolygon(band, [&](const Pt& p) { return (y1 + 1) - p.y; });
        if (band.empty()) continue;
        const auto [lo, hi] = std::minmax_element(
            band.begin(), band.end(), [](const Pt& a, const Pt& b) { return a.x < b.x; });
        const int x0 = std::max(r.x0, int(std::floor(lo->x)) - 1);
        const int x1 = std::min(r.x1, int(std::ceil(hi->x)) + 1);
        if (x1 > x0) spans.push_back({x0, y, x1, y1});
    }
    return spans;
}

// The spans moved by (dx, dy) and cut to the clip boxes.
std::vector<pixman_box32_t> clipSpans(std::span<const pixman_box32_t> spans, int dx, int dy,
                                      std::span<const pixman_box32_t> clip) {
    std::vector<pixman_box32_t> out;
    for (const pixman_box32_t& s : spans) {
        const Box moved = Box{s.x1, s.y1, s.x2, s.y2}.shifted(dx, dy);
        for (const pixman_box32_t& c : clip) {
            const Box b = intersect(moved, c);
            if (!b.empty()) out.push_back(toPixman(b));
        }
    }
    return out;
}

// A large upright box of the pixels (before the translation) that a picture turned through lin
// fills from its opaque source pixels alone: whose filter reads only pixels of `inner`. Empty if
// there is none worth having.
Box uprightInside(const Mat& lin, const Box& inner) {
    // The filter reads the two pixels around a sample half a source pixel in from the edges;
    // the rest is room for pixman's fixed point.
    constexpr double kIn = 0.5 + 0.25;
    const double hw = 0.5 * (inner.x1 - inner.x0) - kIn, hh = 0.5 * (inner.y1 - inner.y0) - kIn;
    const double det = lin.a * lin.d - lin.b * lin.c;
    if (hw <= 0 || hh <= 0 || !(std::fabs(det) > 1e-9)) return {};
    // A frame offset (u, v) from the centre is (ia u + ic v, ib u + id v) in source pixels: an
    // upright box of half sizes (bw, bh) lies inside when |ia| bw + |ic| bh <= hw and
    // |ib| bw + |id| bh <= hh. Of the boxes either bound allows at its best and the one both
    // bound, the largest that both allow.
    const double ia = std::fabs(lin.d / det), ic = std::fabs(lin.c / det);
    const double ib = std::fabs(lin.b / det), id = std::fabs(lin.a / det);
    auto fits = [&](double bw, double bh) {
        return bw > 0 && bh > 0 && ia * bw + ic * bh <= hw * (1 + 1e-9) &&
               ib * bw + id * bh <= hh * (1 + 1e-9);
    };
    double bestW = 0, bestH = 0;
    auto consider = [&](double bw, double bh) {
        if (fits(bw, bh) && bw * bh > bestW * bestH) bestW = bw, bestH = bh;
    };
    if (ia > 0 && ic > 0) consider(hw / (2 * ia), hw / (2 * ic));
    if (ib > 0 && id > 0) consider(hh / (2 * ib), hh / (2 * id));
    const double both = ia * id - ic * ib;
    if (std::fabs(both) > 1e-12) consider((hw * id - ic * hh) / both, (ia * hh - ib * hw) / both);
    if (bestW * bestH < 1) return {};
    double cx, cy;
    lin.apply(0.5 * (inner.x0 + inner.x1), 0.5 * (inner.y0 + inner.y1), cx, cy);
    // The pixels whose centres lie in the box.
    return {int(std::ceil(cx - bestW - 0.5)), int(std::ceil(cy - bestH - 0.5)),
            int(std::floor(cx + bestW - 0.5)) + 1, int(std::floor(cy + bestH - 0.5)) + 1};
}

// Transforms beyond this many pixels do not fit pixman's fixed point and show nothing useful.
constexpr double kFarAway = 1 << 24;

// A turned picture is turned by a whole number of steps about its centre, each step fine enough
// that no pixel of it moves by more than half a pixel (as much as rounding its place moves it),
// and its scale and slant are rounded to pixman's precision: a picture that turns to and fro
// (a breathing arm) comes back to the same few turns, each the same picture every time it
// comes back, where the turns the animation computes hardly ever repeat.
void snapTurn(Mat& m, int sw, int sh) {
    if (std::fabs(m.b) < 1e-6 && std::fabs(m.c) < 1e-6) return;
    const double cx = 0.5 * sw, cy = 0.5 * sh;
    const double reach = std::max(std::hypot(m.a * cx + m.c * cy, m.b * cx + m.d * cy),
                                  std::hypot(m.a * cx - m.c * cy, m.b * cx - m.d * cy));
    if (!(reach >= 1 && reach < kFarAway)) return;
    const double step = std::ldexp(1.0, -int(std::ceil(std::log2(reach))));
    // m = turn(angle) * [scale, slant; 0, height]
    const double angle = std::atan2(m.b, m.a);
    const double cs = std::cos(angle), sn = std::sin(angle);
    auto fine = [](double v) { return std::ldexp(std::round(std::ldexp(v, 16)), -16); };
    const double scale = fine(std::hypot(m.a, m.b));
    const double slant = fine(cs * m.c + sn * m.d), height = fine(cs * m.d - sn * m.c);
    // Steps from the nearest quarter turn, which stays exact (and its pixels whole).
    const double quarters = std::round(angle / (std::numbers::pi / 2));
    const double rest = std::round((angle - quarters * (std::numbers::pi / 2)) / step) * step;
    static constexpr double kQuarterCos[] = {1, 0, -1, 0}, kQuarterSin[] = {0, 1, 0, -1};
    const int q = int(quarters) & 3;
    const double rc = std::cos(rest), rs = std::sin(rest);
    const double tc = kQuarterCos[q] * rc - kQuarterSin[q] * rs;
    const double ts = kQuarterSin[q] * rc + kQuarterCos[q] * rs;
    double px, py;
    m.apply(cx, cy, px, py);
    m.a = tc * scale;
    m.b = ts * scale;
    m.c = tc * slant - ts * height;
    m.d = ts * slant + tc * height;
    m.tx = px - (m.a * cx + m.c * cy);
    m.ty = py - (m.b * cx + m.d * cy);
}

size_t mixHash(size_t h, size_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

}  // namespace

struct PixmanCanvas::Op {
    enum class Kind : uint8_t { Picture, Fill, Clear };
    // All that decides the pixels an op gives (textures are immutable and never share a serial).
    struct Key {
        Kind kind = Kind::Picture;
        uint64_t texture = 0;
        std::array<int, 4> src{};     // x, y, width, height in texture pixels
        std::array<double, 6> m{};    // pictures: source pixels to frame pixels; fills: toFrame
        std::array<float, 4> rect{};  // fills: the local rectangle
        uint8_t opacity = 255;
        Color3 tint = colors::white;
        BlendMode blend = BlendMode::Normal;
        Color4 color{};
        bool operator==(const Key&) const = default;
    };
    Key key;
    size_t hash = 0;
    const Texture* texture = nullptr;  // pictures, until composed
    const PixmanTextureImage* images = nullptr;
    Box local;  // turned or scaled pictures: what they touch, before the translation
    Box box;    // frame pixels the op may touch
    Box solid;  // frame pixels whose result does not depend on what lies under them

    void seal() {
        size_t h = std::hash<uint64_t>()(key.texture) ^ size_t(key.kind);
        for (int v : key.src)
            h = mixHash(h, std::hash<int>()(v));
        for (double v : key.m)
            h = mixHash(h, std::hash<double>()(v));
        for (float v : key.rect)
            h = mixHash(h, std::hash<float>()(v));
        h = mixHash(h, size_t(key.tint.r) << 24 | size_t(key.tint.g) << 16 |
                           size_t(key.tint.b) << 8 | key.opacity);
        h = mixHash(h, size_t(key.color.r) << 24 | size_t(key.color.g) << 16 |
                           size_t(key.color.b) << 8 | key.color.a);
        hash = mixHash(h, size_t(key.blend));
    }
};

// A transformed picture as it was composed (texture, source rectangle, the transform without its
// whole-pixel translation, tint, and the opacity that went into it), kept from one frame to the
// next wherever it is drawn. Only the part that was on the frame is kept.
struct PixmanCanvas::TransformCache {
    struct Key {
        uint64_t texture;
        std::array<int, 4> src;
        std::array<double, 4> lin;
        Color3 tint;
        uint8_t opacity;  // an additive picture's; 255 for the others, which fade under a mask
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<uint64_t>()(k.texture);
            for (int v : k.src)
                h = mixHash(h, std::hash<int>()(v));
            for (double v : k.lin)
                h = mixHash(h, std::hash<double>()(v));
            return mixHash(h, size_t(k.tint.r) << 24 | size_t(k.tint.g) << 16 |
                                  size_t(k.tint.b) << 8 | k.opacity);
        }
    };
    // The image holds the picture over `kept` (before the translation); only its spans are
    // filled.
    struct Entry {
        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry() { release(); }
        void release() {
            if (image) pixman_image_unref(image);
            image = nullptr;
            pixels.reset();
            size = 0;
        }
        std::unique_ptr<uint32_t[]> pixels;
        size_t size = 0;
        pixman_image_t* image = nullptr;  // over pixels; null until seen in two frames running
        Box kept;
        std::vector<pixman_box32_t> spans;
        uint64_t firstFrame = 0, lastFrame = 0;
        bool turned = false;
    };

    static Key keyOf(const Op& op) {
        const auto& m = op.key.m;
        return {op.key.texture, op.key.src, {m[0], m[1], m[2], m[3]}, op.key.tint, folded(op)};
    }
    // The tint goes into the transformed picture, and so does the opacity of an additive one:
    // pixman has no fast path for addition under a mask, while a fading normal picture blends
    // quickly under one.
    static uint8_t folded(const Op& op) {
        return op.key.blend == BlendMode::Additive ? op.key.opacity : 255;
    }

    // Lets go of what the frame that ended did not draw, except turned pictures, which may
    // come back (a turn to and fro passes the same turns again): of those, the most recently
    // drawn are kept, up to `waiting` pixels and kTurnsWaiting turns (particles turned every
    // which way would otherwise fill it with small ones), for up to kTurnsKeptFor frames.
    void release(uint64_t frame, size_t waiting);
    static constexpr uint64_t kTurnsKeptFor = 600;  // ten seconds at 60 frames a second
    static constexpr size_t kTurnsWaiting = 256;

    std::unordered_map<Key, Entry, KeyHash> entries;
    size_t pixels = 0;
    uint64_t frame = 0;
    size_t resampled = 0;  // by the last compose
};

struct PixmanCanvas::Composer {
    // Draws the picture within the clip boxes (frame pixels, inside its box).
    void drawPicture(pixman_image_t* frame, int width, int height, const Op& op,
                     std::span<const pixman_box32_t> clip);

    std::vector<Op> ops;    // this frame's, in order
    size_t applied = 0;     // ops already on the pixels
    std::vector<Op> shown;  // what the pixels show, when they hold a whole frame
    bool shownValid = false;
    bool plain = false;  // nothing skipped, nothing copied
    uint64_t version = 0;
    size_t composed = 0;
    Box changed;  // around the last compose's damage
    TransformCache cache;
    std::vector<uint32_t> scratch;
};

PixmanCanvas::PixmanCanvas(int width, int height) : composer_(std::make_unique<Composer>()) {
    resize(width, height);
}

PixmanCanvas::~PixmanCanvas() {
    composer_.reset();
    if (image_) pixman_image_unref(image_);
}

void PixmanCanvas::resize(int width, int height) {
    Composer& k = *composer_;
    // Kept pictures are cut to the frame.
    k.cache.entries.clear();
    k.cache.pixels = 0;
    k.ops.clear();
    k.applied = 0;
    k.shown.clear();
    k.shownValid = false;
    ++k.version;
    if (image_) pixman_image_unref(image_);
    image_ = nullptr;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(size_t(width_) * size_t(height_), 0u);
    if (width_ > 0 && height_ > 0)
        image_ =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
}

void PixmanCanvas::clear(Color4 color) {
    if (!image_) return;
    Op op;
    op.key.kind = Op::Kind::Clear;
    op.key.color = color;
    op.box = op.solid = {0, 0, width_, height_};
    op.seal();
    composer_->ops.push_back(op);
}

void PixmanCanvas::beginFrame() {
    Composer& k = *composer_;
    k.ops.clear();
    k.applied = 0;
    // Turns waiting to come back hold at most a frame's worth of pixels.
    k.cache.release(++k.cache.frame, size_t(width_) * size_t(height_));
}

void PixmanCanvas::TransformCache::release(uint64_t now, size_t waiting) {
    std::vector<std::pair<uint64_t, const Key*>> turns;  // last drawn, newest first
    for (auto it = entries.begin(); it != entries.end();) {
        const Entry& e = it->second;
        const bool drawn = e.lastFrame + 1 >= now;
        if (drawn || (e.turned && e.lastFrame + kTurnsKeptFor >= now)) {
            if (!drawn) turns.emplace_back(e.lastFrame, &it->first);
            ++it;
        } else {
            pixels -= e.size;
            it = entries.erase(it);
        }
    }
    std::sort(turns.begin(), turns.end(),
              [](const auto& x, const auto& y) { return x.first > y.first; });
    size_t held = 0, count = 0;
    for (const auto& [last, key] : turns) {
        auto it = entries.find(*key);
        held += it->second.size;
        if (held > waiting || ++count > kTurnsWaiting) {
            pixels -= it->second.size;
            entries.erase(it);
        }
    }
}

void PixmanCanvas::setPlainComposition(bool on) {
    composer_->plain = on;
    invalidate();
}

void PixmanCanvas::invalidate() {
    composer_->shownValid = false;
}

uint64_t PixmanCanvas::version() const {
    compose();
    return composer_->version;
}

size_t PixmanCanvas::composedPixels() const {
    compose();
    return composer_->composed;
}

Rect PixmanCanvas::changedArea() const {
    compose();
    const Box& b = composer_->changed;
    if (b.empty()) return {};
    return {float(b.x0), float(b.y0), float(b.x1 - b.x0), float(b.y1 - b.y0)};
}

size_t PixmanCanvas::keptPixels() const {
    return composer_->cache.pixels;
}

size_t PixmanCanvas::resampledPixels() const {
    compose();
    return composer_->cache.resampled;
}

void PixmanCanvas::drawTexture(const Texture& texture, Rect src, Rect dst, const Affine& toFrame,
                               uint8_t opacity, Color3 tint, BlendMode blend) {
    if (!image_ || opacity == 0) return;
    auto* images = static_cast<const PixmanTextureImage*>(texture.backendImage());
    if (!images || !images->image) return;
    if (dst.size.width <= 0 || dst.size.height <= 0) return;

    // Whole texture pixels only: a sub-image is a view into the texture's rows.
    const int tw = texture.width(), th = texture.height();
    const int sx0 = std::clamp(int(std::lround(src.minX())), 0, tw);
    const int sy0 = std::clamp(int(std::lround(src.minY())), 0, th);
    const int sx1 = std::clamp(int(std::lround(src.maxX())), 0, tw);
    const int sy1 = std::clamp(int(std::lround(src.maxY())), 0, th);
    const int sw = sx1 - sx0, sh = sy1 - sy0;
    if (sw <= 0 || sh <= 0) return;

    // Source pixels (y down) -> local points (y up) -> frame pixels.
    const Mat local{dst.size.width / sw, 0, 0, -dst.size.height / sh, dst.minX(), dst.maxY()};
    Mat forward = toMat(toFrame) * local;
    const double det = forward.a * forward.d - forward.b * forward.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-9) return;
    if (!(std::fabs(forward.tx) < kFarAway && std::fabs(forward.ty) < kFarAway)) return;
    const bool turning = std::fabs(forward.b) > 1e-6 || std::fabs(forward.c) > 1e-6;
    snapTurn(forward, sw, sh);
    // The picture's corner goes to a pixel's corner: a picture that moves by a fraction of a
    // pixel is then the same picture one pixel on (or not moved at all), not a new one to
    // resample, and one that is not scaled or turned is copied.
    forward.tx = std::round(forward.tx);
    forward.ty = std::round(forward.ty);
    const int ox = int(forward.tx), oy = int(forward.ty);
    const bool plain = std::fabs(forward.a - 1) < 1e-6 && std::fabs(forward.d - 1) < 1e-6 &&
                       std::fabs(forward.b) < 1e-6 && std::fabs(forward.c) < 1e-6;
    if (plain) forward.a = forward.d = 1, forward.b = forward.c = 0;

    Op op;
    op.key.texture = texture.serial();
    op.key.src = {sx0, sy0, sw, sh};
    op.key.m = {forward.a, forward.b, forward.c, forward.d, forward.tx, forward.ty};
    op.key.opacity = opacity;
    op.key.tint = tint;
    op.key.blend = blend;
    op.texture = &texture;
    op.images = images;
    const Box frame{0, 0, width_, height_};
    // The picture's visible and solid boxes within the source rectangle, in its own pixels.
    auto within = [&](const PictureBox& b) {
        return intersect(Box{b.x0, b.y0, b.x1, b.y1}, Box{sx0, sy0, sx1, sy1}).shifted(-sx0, -sy0);
    };
    // (The plain composition draws the whole picture, the reference for what the box leaves out.)
    const Box seen = composer_->plain ? Box{0, 0, sw, sh} : within(images->boxes.visible);
    // A wholly transparent picture leaves every pixel as it is.
    if (seen.empty()) return;
    const Box inner =
        opacity == 255 && blend == BlendMode::Normal ? within(images->boxes.solid) : Box{};
    if (plain) {
        op.box = intersect(seen.shifted(ox, oy), frame);
        if (!inner.empty()) op.solid = intersect(inner.shifted(ox, oy), frame);
    } else {
        const Mat lin{forward.a, forward.b, forward.c, forward.d, 0, 0};
        auto bounded = [](double v) { return int(std::clamp(v, -kFarAway, kFarAway)); };
        // The pixels the filter can read a rectangle of source pixels into: a pixel of margin
        // around it, and the filter's reach beyond that; (x0, y0) - (x1, y1) is the
        // rectangle's own extent.
        auto touched = [&](const Box& b, double& x0, double& y0, double& x1, double& y1) {
            double bx[4], by[4];
            lin.apply(b.x0, b.y0, bx[0], by[0]);
            lin.apply(b.x1, b.y0, bx[1], by[1]);
            lin.apply(b.x0, b.y1, bx[2], by[2]);
            lin.apply(b.x1, b.y1, bx[3], by[3]);
            x0 = *std::min_element(bx, bx + 4), x1 = *std::max_element(bx, bx + 4);
            y0 = *std::min_element(by, by + 4), y1 = *std::max_element(by, by + 4);
            const Reach reach = filterReach(lin, std::max(std::fabs(x0), std::fabs(x1)) +
                                                     std::max(std::fabs(y0), std::fabs(y1)));
            const double rx = reach.x * (std::fabs(lin.a) + std::fabs(lin.c));
            const double ry = reach.y * (std::fabs(lin.b) + std::fabs(lin.d));
            return Box{bounded(std::floor(x0 - rx) - 1), bounded(std::floor(y0 - ry) - 1),
                       bounded(std::ceil(x1 + rx) + 1), bounded(std::ceil(y1 + ry) + 1)};
        };
        double x0, y0, x1, y1;
        op.local = touched({0, 0, sw, sh}, x0, y0, x1, y1);
        if (!(x1 - x0 < kFarAway && y1 - y0 < kFarAway)) return;
        // Outside the visible pixels the picture is transparent: the filter takes nothing
        // from there.
        if (!(seen == Box{0, 0, sw, sh}))
            op.local = intersect(op.local, touched(seen, x0, y0, x1, y1));
        op.box = intersect(op.local.shifted(ox, oy), frame);
        const bool upright = std::fabs(forward.b) < 1e-6 && std::fabs(forward.c) < 1e-6;
        if (!inner.empty() && upright) {
            // Every pixel whose filter reads only opaque pixels is opaque: its centre lies half
            // a source pixel inside the solid box's edges, with room for pixman's fixed point.
            touched(inner, x0, y0, x1, y1);
            const double mx = 0.5 * std::fabs(forward.a) + 0.1 + 0.1 * std::fabs(forward.a);
            const double my = 0.5 * std::fabs(forward.d) + 0.1 + 0.1 * std::fabs(forward.d);
            x0 += ox + mx, x1 += ox - mx;
            y0 += oy + my, y1 += oy - my;
            const Box covered{int(std::ceil(x0 - 0.5)), int(std::ceil(y0 - 0.5)),
                              int(std::floor(x1 - 0.5)) + 1, int(std::floor(y1 - 0.5)) + 1};
            if (x1 > x0 && y1 > y0) op.solid = intersect(covered, op.box);
        } else if (!inner.empty()) {
            op.solid = intersect(uprightInside(lin, inner).shifted(ox, oy), op.box);
        }
    }
    if (op.box.empty()) return;
    op.seal();
    if (!plain) {
        TransformCache& cache = composer_->cache;
        auto [it, first] = cache.entries.try_emplace(TransformCache::keyOf(op));
        if (first) it->second.firstFrame = cache.frame;
        it->second.lastFrame = cache.frame;
        // (Also when the turn came to none: it is one of a turning picture's turns.)
        it->second.turned = it->second.turned || turning;
    }
    composer_->ops.push_back(op);
}

void PixmanCanvas::fillRect(Rect dst, const Affine& toFrame, Color4 color) {
    if (!image_ || color.a == 0 || dst.size.width <= 0 || dst.size.height <= 0) return;
    const Mat m = toMat(toFrame);
    Op op;
    op.key.kind = Op::Kind::Fill;
    op.key.m = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    op.key.rect = {dst.minX(), dst.minY(), dst.size.width, dst.size.height};
    op.key.color = color;
    std::vector<Pt> poly(4);
    m.apply(dst.minX(), dst.minY(), poly[0].x, poly[0].y);
    m.apply(dst.maxX(), dst.minY(), poly[1].x, poly[1].y);
    m.apply(dst.maxX(), dst.maxY(), poly[2].x, poly[2].y);
    m.apply(dst.minX(), dst.maxY(), poly[3].x, poly[3].y);
    if (std::fabs(m.b) < 1e-6 && std::fabs(m.c) < 1e-6) {
        double x0 = poly[0].x, x1 = poly[2].x, y0 = poly[0].y, y1 = poly[2].y;
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        const std::vector<Stripe> columns = stripes(x0, x1, width_);
        const std::vector<Stripe> rows = stripes(y0, y1, height_);
        if (columns.empty() || rows.empty()) return;
        op.box = {columns.front().from, rows.front().from, columns.back().to, rows.back().to};
        if (color.a == 255) {
            auto whole = [](const std::vector<Stripe>& s) {
                for (const Stripe& x : s)
                    if (x.cover == 1) return x;
                return Stripe{0, 0, 0};
            };
            const Stripe c = whole(columns), r = whole(rows);
            op.solid = {c.from, r.from, c.to, r.to};
        }
    } else {
        double x0 = poly[0].x, x1 = x0, y0 = poly[0].y, y1 = y0;
        for (const Pt& p : poly) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        auto clampTo = [](double v, int hi) { return int(std::clamp(v, 0.0, double(hi))); };
        op.box = {clampTo(std::floor(x0) - 1, width_), clampTo(std::floor(y0) - 1, height_),
                  clampTo(std::ceil(x1) + 1, width_), clampTo(std::ceil(y1) + 1, height_)};
    }
    if (op.box.empty()) return;
    op.seal();
    composer_->ops.push_back(op);
}

namespace {

// Fills the op's rectangle within the clip boxes.
void fillOp(pixman_image_t* frame, int width, int height, const PixmanCanvas::Op& op,
            std::span<const pixman_box32_t> clip);

}  // namespace

void PixmanCanvas::compose() const {
    Composer& k = *composer_;
    if (!image_ || k.applied == k.ops.size()) return;
    const Box whole{0, 0, width_, height_};
    // The last op that hides all before it: from there on the frame stands on its own.
    size_t base = k.ops.size();
    for (size_t i = k.ops.size(); i-- > 0;)
        if (k.ops[i].solid == whole) {
            base = i;
            break;
        }
    const bool standsAlone = base < k.ops.size();
    const size_t from = standsAlone ? base : k.applied;
    std::span<const Op> ops(k.ops.data() + from, k.ops.size() - from);

    pixman_region32_t damage;
    pixman_region32_init(&damage);
    if (standsAlone && k.shownValid) {
        // Where the ops drawn over a pixel are the same, in the same order, as in the frame
        // shown, the pixel stays. Ops are paired in order (each with the first like it after
        // the last pair); what finds no pair is damage, old or new.
        const std::vector<Op>& old = k.shown;
        size_t head = 0;
        while (head < old.size() && head < ops.size() && old[head].key == ops[head].key &&
               old[head].box == ops[head].box)
            ++head;
        size_t tail = 0;
        while (tail < old.size() - head && tail < ops.size() - head &&
               old[old.size() - 1 - tail].key == ops[ops.size() - 1 - tail].key &&
               old[old.size() - 1 - tail].box == ops[ops.size() - 1 - tail].box)
            ++tail;
        std::unordered_map<size_t, std::vector<size_t>> byHash;
        for (size_t i = head; i < old.size() - tail; ++i)
            byHash[old[i].hash].push_back(i);
        std::vector<bool> paired(old.size(), false), kept(ops.size(), false);
        std::fill(paired.begin(), paired.begin() + long(head), true);
        std::fill(paired.end() - long(tail), paired.end(), true);
        std::fill(kept.begin(), kept.begin() + long(head), true);
        std::fill(kept.end() - long(tail), kept.end(), true);
        size_t last = head;  // old ops before this cannot pair any more
        for (size_t j = head; j < ops.size() - tail; ++j) {
            const Op& op = ops[j];
            if (auto it = byHash.find(op.hash); it != byHash.end())
                for (size_t i : it->second)
                    if (i >= last && old[i].key == op.key && old[i].box == op.box) {
                        paired[i] = kept[j] = true;
                        last = i + 1;
                        break;
                    }
        }
        // An op that finds no pair changes its box only where no later op of its frame hides
        // it: under a later op found in both frames both show what comes from that op on, and
        // a later op that changed brings its whole box anyway.
        auto addDamage = [&](std::span<const Op> list, const std::vector<bool>& same) {
            pixman_region32_t cover, part;
            pixman_region32_init(&cover);
            for (size_t i = list.size(); i-- > 0;) {
                const Box& b = list[i].box;
                const Box& s = list[i].solid;
                if (!same[i]) {
                    pixman_region32_init_rect(&part, b.x0, b.y0, unsigned(b.x1 - b.x0),
                                              unsigned(b.y1 - b.y0));
                    pixman_region32_subtract(&part, &part, &cover);
                    pixman_region32_union(&damage, &damage, &part);
                    pixman_region32_fini(&part);
                }
                if (!s.empty() && !k.plain)
                    pixman_region32_union_rect(&cover, &cover, s.x0, s.y0, unsigned(s.x1 - s.x0),
                                               unsigned(s.y1 - s.y0));
            }
            pixman_region32_fini(&cover);
        };
        addDamage(ops, kept);
        addDamage(old, paired);
        pixman_region32_intersect_rect(&damage, &damage, 0, 0, unsigned(width_), unsigned(height_));
    } else {
        pixman_region32_union_rect(&damage, &damage, 0, 0, unsigned(width_), unsigned(height_));
    }

    // Back to front: each op is drawn only where no later op hides it.
    const pixman_box32_t* extents = pixman_region32_extents(&damage);
    const Box reach{extents->x1, extents->y1, extents->x2, extents->y2};
    k.changed = reach;
    std::vector<std::vector<pixman_box32_t>> clips(ops.size());
    pixman_region32_t hidden, part;
    pixman_region32_init(&hidden);
    pixman_region32_init(&part);
    for (size_t i = ops.size(); i-- > 0 && !reach.empty();) {
        const Op& op = ops[i];
        if (intersect(op.box, reach).empty()) continue;
        pixman_region32_intersect_rect(&part, &damage, op.box.x0, op.box.y0,
                                       unsigned(op.box.x1 - op.box.x0),
                                       unsigned(op.box.y1 - op.box.y0));
        pixman_region32_subtract(&part, &part, &hidden);
        int n = 0;
        const pixman_box32_t* rects = pixman_region32_rectangles(&part, &n);
        clips[i].assign(rects, rects + n);
        if (!op.solid.empty() && !k.plain)
            pixman_region32_union_rect(&hidden, &hidden, op.solid.x0, op.solid.y0,
                                       unsigned(op.solid.x1 - op.solid.x0),
                                       unsigned(op.solid.y1 - op.solid.y0));
    }
    pixman_region32_fini(&part);
    pixman_region32_fini(&hidden);

    pixman_region32_fini(&damage);

    k.composed = 0;
    k.cache.resampled = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        if (clips[i].empty()) continue;
        const Op& op = ops[i];
        for (const pixman_box32_t& b : clips[i])
            k.composed += size_t(b.x2 - b.x1) * size_t(b.y2 - b.y1);
        if (op.key.kind == Op::Kind::Picture)
            k.drawPicture(image_, width_, height_, op, clips[i]);
        else
            fillOp(image_, width_, height_, op, clips[i]);
    }

    if (standsAlone) {
        k.shown.assign(ops.begin(), ops.end());
        for (Op& op : k.shown)
            op.texture = nullptr, op.images = nullptr;
    }
    k.shownValid = standsAlone;
    k.applied = k.ops.size();
    if (k.composed > 0) ++k.version;
}

void PixmanCanvas::Composer::drawPicture(pixman_image_t* frame, int width, int height, const Op& op,
                                         std::span<const pixman_box32_t> clip) {
    const Texture& texture = *op.texture;
    const PixmanTextureImage& images = *op.images;
    const auto& key = op.key;
    const Box solid = plain ? Box{} : op.solid;
    const int sx0 = key.src[0], sy0 = key.src[1], sw = key.src[2], sh = key.src[3];
    const int tw = texture.width(), th = texture.height();
    const bool whole = sw == tw && sh == th;
    const int ox = int(key.m[4]), oy = int(key.m[5]);
    auto view = [&](pixman_format_code_t format, pixman_image_t* wholeImage) {
        if (whole) return pixman_image_ref(wholeImage);
        auto* bits = const_cast<uint32_t*>(texture.pixels().data()) + size_t(sy0) * tw + sx0;
        return pixman_image_create_bits(format, sw, sh, bits, tw * 4);
    };
    const Mat lin{key.m[0], key.m[1], key.m[2], key.m[3], 0, 0};

    if (op.local.empty()) {
        // Neither scaled nor turned: copied, or blended pixel for pixel.
        const bool canCopy =
            images.opaque && key.blend == BlendMode::Normal && key.tint == colors::white;
        pixman_image_t* source =
            canCopy ? view(PIXMAN_x8r8g8b8, images.opaque) : view(PIXMAN_a8r8g8b8, images.image);
        pixman_image_set_transform(source, nullptr);
        pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
        if (canCopy)
            composite(frame, source, -ox, -oy, clip, key.opacity, key.tint, key.blend);
        else
            blendOnto(frame, source, -ox, -oy, clip, solid, key.opacity, key.tint, key.blend);
        pixman_image_unref(source);
        return;
    }

    const uint8_t folded = TransformCache::folded(op);
    const uint8_t maskOpacity = key.blend == BlendMode::Additive ? 255 : key.opacity;
    TransformCache::Entry& entry = cache.entries[TransformCache::keyOf(op)];
    // What is on the frame, before the translation.
    const Box visible = op.box.shifted(-ox, -oy);
    if (entry.image && entry.kept.contains(visible)) {
        const std::vector<pixman_box32_t> boxes = clipSpans(entry.spans, ox, oy, clip);
        blendOnto(frame, entry.image, -(entry.kept.x0 + ox), -(entry.kept.y0 + oy), boxes, solid,
                  maskOpacity, colors::white, key.blend);
        return;
    }

    pixman_image_t* source = view(PIXMAN_a8r8g8b8, images.image);
    // pixman maps destination pixels back into the source; the destination here is the
    // picture's own space, before the translation, so its pixels do not depend on where it is.
    const double det = lin.a * lin.d - lin.b * lin.c;
    const double id = 1.0 / det;
    pixman_f_transform_t inv{};
    inv.m[0][0] = lin.d * id;
    inv.m[0][1] = -lin.c * id;
    inv.m[1][0] = -lin.b * id;
    inv.m[1][1] = lin.a * id;
    inv.m[2][2] = 1;
    pixman_transform_t fixed;
    // A picture shrunk below a 32768th of its size does not fit pixman's fixed point and
    // would not show anyway.
    if (!pixman_transform_from_pixman_f_transform(&fixed, &inv)) {
        pixman_image_unref(source);
        return;
    }
    pixman_image_set_transform(source, &fixed);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);

    // A picture seen in the frame before is kept, transformed, for the frames after (most
    // stand still, and one that moves by whole pixels is the same picture); the first sight
    // of one is drawn straight from the texture when pixman can blend it so. A masked or
    // tinted one is transformed into an image of its own first (pixman has no fast path for a
    // filtered transform under a mask or with addition), and so is a turned one, which is
    // resampled faster here than pixman's general path does it.
    const bool turned = fixed.matrix[0][1] != 0 || fixed.matrix[1][0] != 0;
    const bool plainOver =
        key.blend == BlendMode::Normal && key.tint == colors::white && key.opacity == 255;
    const size_t budget = 4 * size_t(width) * size_t(height);  // four frames' worth
    // A turned one is kept from its first sight: it is resampled into an image either way, and
    // its turn may come back.
    const bool keep = (entry.turned || entry.firstFrame < cache.frame) &&
                      cache.pixels - entry.size + visible.area() <= budget;
    if (!keep && plainOver && !turned) {
        const std::vector<pixman_box32_t> spans = pictureSpans(lin, sw, sh, visible);
        const std::vector<pixman_box32_t> boxes = clipSpans(spans, ox, oy, clip);
        for (const pixman_box32_t& b : boxes)
            cache.resampled += size_t(b.x2 - b.x1) * size_t(b.y2 - b.y1);
        blendOnto(frame, source, -ox, -oy, boxes, solid, 255, colors::white, key.blend);
        pixman_image_unref(source);
        return;
    }
    // Kept: all that is on the frame; otherwise what this compose needs.
    Box area = visible;
    if (!keep) {
        Box needed{clip[0].x1, clip[0].y1, clip[0].x2, clip[0].y2};
        for (const pixman_box32_t& c : clip)
            needed = {std::min(needed.x0, c.x1), std::min(needed.y0, c.y1),
                      std::max(needed.x1, c.x2), std::max(needed.y1, c.y2)};
        area = intersect(needed.shifted(-ox, -oy), visible);
    }
    const int w = area.x1 - area.x0, h = area.y1 - area.y0;
    std::vector<pixman_box32_t> spans = pictureSpans(lin, sw, sh, area);
    const std::vector<pixman_box32_t> boxes = clipSpans(spans, ox, oy, clip);
    uint32_t* bits = nullptr;
    if (keep) {
        cache.pixels -= entry.size;
        entry.release();
        entry.pixels = std::make_unique_for_overwrite<uint32_t[]>(area.area());
        entry.size = area.area();
        cache.pixels += entry.size;
        bits = entry.pixels.get();
    } else {
        if (scratch.size() < area.area()) scratch.resize(area.area());
        bits = scratch.data();
    }
    pixman_image_t* staged = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, w * 4);
    // A kept picture is filled over its spans, one drawn once only where this compose draws
    // it; nothing outside is ever read. A pixel's value does not depend on where its row's run
    // starts.
    std::vector<pixman_box32_t> filled;
    if (!keep)
        for (const pixman_box32_t& b : boxes)
            filled.push_back({b.x1 - ox, b.y1 - oy, b.x2 - ox, b.y2 - oy});
    for (const pixman_box32_t& b : keep ? spans : filled) {
        uint32_t* const first = bits + size_t(b.y1 - area.y0) * size_t(w) + size_t(b.x1 - area.x0);
        cache.resampled += size_t(b.x2 - b.x1) * size_t(b.y2 - b.y1);
        if (turned)
            for (int y = b.y1; y < b.y2; ++y)
                resampleBilinearRow(source, fixed, b.x1, y, b.x2 - b.x1,
                                    first + size_t(y - b.y1) * size_t(w));
        else
            pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, staged, b.x1, b.y1, 0, 0,
                                     b.x1 - area.x0, b.y1 - area.y0, b.x2 - b.x1, b.y2 - b.y1);
        if (key.tint != colors::white || folded != 255)
            for (int y = b.y1; y < b.y2; ++y)
                applyTint(first + size_t(y - b.y1) * size_t(w), b.x2 - b.x1, key.tint, folded);
    }
    pixman_image_unref(source);
    blendOnto(frame, staged, -(area.x0 + ox), -(area.y0 + oy), boxes, solid, maskOpacity,
              colors::white, key.blend);
    if (keep) {
        entry.image = staged;
        entry.kept = area;
        entry.spans = std::move(spans);
    } else {
        pixman_image_unref(staged);
    }
}

namespace {

void fillOp(pixman_image_t* frame, int width, int height, const PixmanCanvas::Op& op,
            std::span<const pixman_box32_t> clip) {
    const Color4 color = op.key.color;
    auto fill = [&](pixman_op_t how, uint8_t a, const Box& area) {
        const pixman_color_t c{channel16(color.r, a), channel16(color.g, a), channel16(color.b, a),
                               channel16(255, a)};
        for (const pixman_box32_t& cb : clip) {
            const pixman_box32_t b = toPixman(intersect(area, cb));
            if (b.x2 > b.x1 && b.y2 > b.y1) pixman_image_fill_boxes(how, frame, &c, 1, &b);
        }
    };
    if (op.key.kind == PixmanCanvas::Op::Kind::Clear) {
        fill(PIXMAN_OP_SRC, color.a, op.box);
        return;
    }
    const auto& k = op.key;
    const Mat m{k.m[0], k.m[1], k.m[2], k.m[3], k.m[4], k.m[5]};
    const double rx0 = k.rect[0], ry0 = k.rect[1], rx1 = rx0 + k.rect[2], ry1 = ry0 + k.rect[3];
    std::vector<Pt> poly(4);
    m.apply(rx0, ry0, poly[0].x, poly[0].y);
    m.apply(rx1, ry0, poly[1].x, poly[1].y);
    m.apply(rx1, ry1, poly[2].x, poly[2].y);
    m.apply(rx0, ry1, poly[3].x, poly[3].y);

    // An upright rectangle (layers, mostly) fills whole pixels, and the pixels its edges cut
    // through with the colour weighted by how much of each it covers.
    if (std::fabs(m.b) < 1e-6 && std::fabs(m.c) < 1e-6) {
        double x0 = poly[0].x, x1 = poly[2].x, y0 = poly[0].y, y1 = poly[2].y;
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        for (const Stripe& row : stripes(y0, y1, height))
            for (const Stripe& column : stripes(x0, x1, width)) {
                const double cover = row.cover * column.cover;
                const uint8_t a = uint8_t(std::lround(color.a * cover));
                if (a == 0) continue;
                fill(a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, a,
                     {column.from, row.from, column.to, row.to});
            }
        return;
    }

    // Anything else is an antialiased polygon, clipped to the frame first so that its corners
    // fit pixman's fixed point.
    const double w = width, h = height;
    poly = clipPolygon(poly, [](const Pt& p) { return p.x + 1; });
    poly = clipPolygon(poly, [&](const Pt& p) { return w + 1 - p.x; });
    poly = clipPolygon(poly, [](const Pt& p) { return p.y + 1; });
    poly = clipPolygon(poly, [&](const Pt& p) { return h + 1 - p.y; });
    if (poly.size() < 3) return;
    std::vector<pixman_triangle_t> tris;
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        tris.push_back({fixedPoint(poly[0]), fixedPoint(poly[i]), fixedPoint(poly[i + 1])});
    pixman_image_t* source = solid(color.r, color.g, color.b, color.a);
    pixman_region32_t region;
    pixman_region32_init_rects(&region, clip.data(), int(clip.size()));
    pixman_image_set_clip_region32(frame, &region);
    // Edge coverage blends even for an opaque colour.
    pixman_composite_triangles(PIXMAN_OP_OVER, source, frame, PIXMAN_a8, 0, 0, 0, 0,
                               int(tris.size()), tris.data());
    pixman_image_set_clip_region32(frame, nullptr);
    pixman_region32_fini(&region);
    pixman_image_unref(source);
}

}  // namespace

}  // namespace eng
