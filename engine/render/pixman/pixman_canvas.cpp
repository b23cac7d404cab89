#include "engine/render/pixman/pixman_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>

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

bool nearInteger(double v) {
    return std::fabs(v - std::round(v)) < 1e-3;
}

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
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Pixels touched by the transformed rectangle (0,0)-(w,h), with a pixel of margin for the
// filtered edge, inside the frame.
Box coverage(const Mat& m, double w, double h, int fw, int fh) {
    double xs[4], ys[4];
    m.apply(0, 0, xs[0], ys[0]);
    m.apply(w, 0, xs[1], ys[1]);
    m.apply(0, h, xs[2], ys[2]);
    m.apply(w, h, xs[3], ys[3]);
    const auto [xmin, xmax] = std::minmax_element(xs, xs + 4);
    const auto [ymin, ymax] = std::minmax_element(ys, ys + 4);
    auto clampTo = [](double v, int hi) { return int(std::clamp(v, 0.0, double(hi))); };
    return {clampTo(std::floor(*xmin) - 1, fw), clampTo(std::floor(*ymin) - 1, fh),
            clampTo(std::ceil(*xmax) + 1, fw), clampTo(std::ceil(*ymax) + 1, fh)};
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

}  // namespace

// A transformed picture as it was composed (texture, source rectangle, exact transform, tint,
// and the opacity that went into it), kept in frame pixels from one frame to the next.
struct PixmanCanvas::TransformCache {
    struct Key {
        uint64_t texture;
        std::array<int, 4> src;
        std::array<double, 6> m;
        Color3 tint;
        uint8_t opacity;  // an additive picture's; 255 for the others, which fade under a mask
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<uint64_t>()(k.texture);
            auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
            for (int v : k.src)
                mix(std::hash<int>()(v));
            for (double v : k.m)
                mix(std::hash<double>()(v));
            mix(size_t(k.tint.r) << 24 | size_t(k.tint.g) << 16 | size_t(k.tint.b) << 8 |
                k.opacity);
            return h;
        }
    };
    // The image covers the frame box at (x0, y0); only its spans hold the picture.
    struct Entry {
        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry() {
            if (image) pixman_image_unref(image);
        }
        std::unique_ptr<uint32_t[]> pixels;
        size_t size = 0;
        pixman_image_t* image = nullptr;  // over pixels; null while only seen once
        int x0 = 0, y0 = 0;
        std::vector<pixman_box32_t> spans;
        uint64_t lastFrame = 0;
    };

    std::unordered_map<Key, Entry, KeyHash> entries;
    size_t pixels = 0;
    uint64_t frame = 0;
};

PixmanCanvas::PixmanCanvas(int width, int height) : cache_(std::make_unique<TransformCache>()) {
    resize(width, height);
}

PixmanCanvas::~PixmanCanvas() {
    if (image_) pixman_image_unref(image_);
}

void PixmanCanvas::resize(int width, int height) {
    // Kept pictures are cut to the frame.
    cache_->entries.clear();
    cache_->pixels = 0;
    if (image_) pixman_image_unref(image_);
    image_ = nullptr;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pendingFill_.reset();
    pixels_.assign(size_t(width_) * size_t(height_), 0u);
    if (width_ > 0 && height_ > 0)
        image_ =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
}

void PixmanCanvas::clear(Color4 color) {
    if (image_) pendingFill_ = color;
}

void PixmanCanvas::settle() const {
    if (!pendingFill_) return;
    const Color4 color = *pendingFill_;
    pendingFill_.reset();
    const pixman_color_t c{channel16(color.r, color.a), channel16(color.g, color.a),
                           channel16(color.b, color.a), channel16(255, color.a)};
    const pixman_box32_t all{0, 0, width_, height_};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, image_, &c, 1, &all);
}

void PixmanCanvas::beginFrame() {
    const uint64_t frame = ++cache_->frame;
    // Whatever was not drawn in the last frame is likely gone or moved: let it go.
    for (auto it = cache_->entries.begin(); it != cache_->entries.end();) {
        if (it->second.lastFrame + 1 < frame) {
            cache_->pixels -= it->second.size;
            it = cache_->entries.erase(it);
        } else {
            ++it;
        }
    }
}

size_t PixmanCanvas::keptPixels() const {
    return cache_->pixels;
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
    const Mat forward = toMat(toFrame) * local;
    const double det = forward.a * forward.d - forward.b * forward.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-9) return;

    const bool whole = sw == tw && sh == th;
    const bool plainTranslation = std::fabs(forward.a - 1) < 1e-6 &&
                                  std::fabs(forward.d - 1) < 1e-6 && std::fabs(forward.b) < 1e-6 &&
                                  std::fabs(forward.c) < 1e-6 && nearInteger(forward.tx) &&
                                  nearInteger(forward.ty);

    Box box = coverage(forward, sw, sh, width_, height_);
    if (box.empty()) return;

    auto view = [&](pixman_format_code_t format, pixman_image_t* wholeImage) {
        if (whole) return pixman_image_ref(wholeImage);
        auto* bits = const_cast<uint32_t*>(texture.pixels().data()) + size_t(sy0) * tw + sx0;
        return pixman_image_create_bits(format, sw, sh, bits, tw * 4);
    };

    if (plainTranslation) {
        const int ox = int(std::lround(forward.tx)), oy = int(std::lround(forward.ty));
        box = {std::max(box.x0, ox), std::max(box.y0, oy), std::min(box.x1, ox + sw),
               std::min(box.y1, oy + sh)};
        if (box.empty()) return;
        const bool canCopy = images->opaque && blend == BlendMode::Normal && tint == colors::white;
        const bool coversFrame = canCopy && opacity == 255 && box.x0 == 0 && box.y0 == 0 &&
                                 box.x1 == width_ && box.y1 == height_;
        if (coversFrame)
            pendingFill_.reset();
        else
            settle();
        pixman_image_t* source =
            canCopy ? view(PIXMAN_x8r8g8b8, images->opaque) : view(PIXMAN_a8r8g8b8, images->image);
        pixman_image_set_transform(source, nullptr);
        pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
        const pixman_box32_t span{box.x0, box.y0, box.x1, box.y1};
        composite(image_, source, -ox, -oy, {&span, 1}, opacity, tint, blend);
        pixman_image_unref(source);
        return;
    }

    // A transformed picture costs a filtered fetch for every pixel. One drawn again exactly as in
    // the frame before (most pictures stand still) is kept, transformed, and then only blended.
    // The tint goes into the transformed picture, and so does the opacity of an additive one:
    // pixman has no fast path for addition under a mask, while a fading normal picture blends
    // quickly under one.
    const uint8_t folded = blend == BlendMode::Additive ? opacity : 255;
    const uint8_t maskOpacity = blend == BlendMode::Additive ? 255 : opacity;
    const TransformCache::Key key{
        texture.serial(),
        {sx0, sy0, sw, sh},
        {forward.a, forward.b, forward.c, forward.d, forward.tx, forward.ty},
        tint,
        folded};
    settle();
    auto [it, first] = cache_->entries.try_emplace(key);
    TransformCache::Entry& entry = it->second;
    entry.lastFrame = cache_->frame;
    if (entry.image) {
        composite(image_, entry.image, -entry.x0, -entry.y0, entry.spans, maskOpacity,
                  colors::white, blend);
        return;
    }

    pixman_image_t* source = view(PIXMAN_a8r8g8b8, images->image);
    // pixman maps destination pixels back into the source.
    const double id = 1.0 / det;
    pixman_f_transform_t inv{};
    inv.m[0][0] = forward.d * id;
    inv.m[0][1] = -forward.c * id;
    inv.m[0][2] = (forward.c * forward.ty - forward.d * forward.tx) * id;
    inv.m[1][0] = -forward.b * id;
    inv.m[1][1] = forward.a * id;
    inv.m[1][2] = (forward.b * forward.tx - forward.a * forward.ty) * id;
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

    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    // A turned picture fills only part of its bounding box: row bands around it.
    std::vector<pixman_box32_t> spans;
    const bool turned = std::fabs(forward.b) > 1e-6 || std::fabs(forward.c) > 1e-6;
    if (turned && w * h > kBandMinArea) {
        std::vector<Pt> quad(4);
        forward.apply(0, 0, quad[0].x, quad[0].y);
        forward.apply(sw, 0, quad[1].x, quad[1].y);
        forward.apply(sw, sh, quad[2].x, quad[2].y);
        forward.apply(0, sh, quad[3].x, quad[3].y);
        for (int y = box.y0; y < box.y1; y += kBandRows) {
            const int y1 = std::min(y + kBandRows, box.y1);
            // One pixel of margin on every side for the filtered edge.
            std::vector<Pt> band = clipPolygon(quad, [&](const Pt& p) { return p.y - (y - 1); });
            band = clipPolygon(band, [&](const Pt& p) { return (y1 + 1) - p.y; });
            if (band.empty()) continue;
            const auto [lo, hi] = std::minmax_element(
                band.begin(), band.end(), [](const Pt& a, const Pt& b) { return a.x < b.x; });
            const int x0 = std::max(box.x0, int(std::floor(lo->x)) - 1);
            const int x1 = std::min(box.x1, int(std::ceil(hi->x)) + 1);
            if (x1 > x0) spans.push_back({x0, y, x1, y1});
        }
    } else {
        spans.push_back({box.x0, box.y0, box.x1, box.y1});
    }

    // The first sight of a picture, which may well move on, is drawn straight from the
    // texture when pixman can blend it so; a masked or tinted one, or one seen before, is
    // transformed into an image of its own first (pixman has no fast path for a filtered
    // transform under a mask or with addition).
    const bool plainOver = blend == BlendMode::Normal && tint == colors::white && opacity == 255;
    const size_t pixels = size_t(w) * size_t(h);
    // Four frames' worth at most.
    const bool keep = !first && cache_->pixels + pixels <= 4 * size_t(width_) * size_t(height_);
    if (first && plainOver) {
        composite(image_, source, 0, 0, spans, opacity, tint, blend);
        pixman_image_unref(source);
        return;
    }
    uint32_t* bits = nullptr;
    if (keep) {
        entry.pixels = std::make_unique_for_overwrite<uint32_t[]>(pixels);
        entry.size = pixels;
        bits = entry.pixels.get();
    } else {
        if (scratch_.size() < pixels) scratch_.resize(pixels);
        bits = scratch_.data();
    }
    pixman_image_t* staged = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, w * 4);
    // Only the spans are filled; nothing outside them is ever read.
    for (const pixman_box32_t& b : spans) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, staged, b.x1, b.y1, 0, 0,
                                 b.x1 - box.x0, b.y1 - box.y0, b.x2 - b.x1, b.y2 - b.y1);
        if (tint != colors::white || folded != 255)
            for (int y = b.y1; y < b.y2; ++y)
                applyTint(bits + size_t(y - box.y0) * size_t(w) + size_t(b.x1 - box.x0),
                          b.x2 - b.x1, tint, folded);
    }
    pixman_image_unref(source);
    composite(image_, staged, -box.x0, -box.y0, spans, maskOpacity, colors::white, blend);
    if (keep) {
        entry.image = staged;
        entry.x0 = box.x0;
        entry.y0 = box.y0;
        entry.spans = std::move(spans);
        cache_->pixels += pixels;
    } else {
        pixman_image_unref(staged);
    }
}

void PixmanCanvas::fillRect(Rect dst, const Affine& toFrame, Color4 color) {
    if (!image_ || color.a == 0 || dst.size.width <= 0 || dst.size.height <= 0) return;
    const Mat m = toMat(toFrame);
    std::vector<Pt> poly(4);
    m.apply(dst.minX(), dst.minY(), poly[0].x, poly[0].y);
    m.apply(dst.maxX(), dst.minY(), poly[1].x, poly[1].y);
    m.apply(dst.maxX(), dst.maxY(), poly[2].x, poly[2].y);
    m.apply(dst.minX(), dst.maxY(), poly[3].x, poly[3].y);

    // An upright rectangle (layers, mostly) fills whole pixels, and the pixels its edges cut
    // through with the colour weighted by how much of each it covers.
    if (std::fabs(m.b) < 1e-6 && std::fabs(m.c) < 1e-6) {
        double x0 = poly[0].x, x1 = poly[2].x, y0 = poly[0].y, y1 = poly[2].y;
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        const std::vector<Stripe> columns = stripes(x0, x1, width_);
        const std::vector<Stripe> rows = stripes(y0, y1, height_);
        if (columns.empty() || rows.empty()) return;
        if (columns.size() == 1 && rows.size() == 1 && columns[0].cover == 1 &&
            rows[0].cover == 1 && color.a == 255 && columns[0].from == 0 && rows[0].from == 0 &&
            columns[0].to == width_ && rows[0].to == height_) {
            pendingFill_ = color;
            return;
        }
        settle();
        for (const Stripe& row : rows)
            for (const Stripe& column : columns) {
                const double cover = row.cover * column.cover;
                const uint8_t a = uint8_t(std::lround(color.a * cover));
                if (a == 0) continue;
                const pixman_color_t c{channel16(color.r, a), channel16(color.g, a),
                                       channel16(color.b, a), channel16(255, a)};
                const pixman_box32_t box{column.from, row.from, column.to, row.to};
                pixman_image_fill_boxes(a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, image_, &c, 1,
                                        &box);
            }
        return;
    }

    // Anything else is an antialiased polygon, clipped to the frame first so that its corners
    // fit pixman's fixed point.
    settle();
    const double w = width_, h = height_;
    poly = clipPolygon(poly, [](const Pt& p) { return p.x + 1; });
    poly = clipPolygon(poly, [&](const Pt& p) { return w + 1 - p.x; });
    poly = clipPolygon(poly, [](const Pt& p) { return p.y + 1; });
    poly = clipPolygon(poly, [&](const Pt& p) { return h + 1 - p.y; });
    if (poly.size() < 3) return;
    std::vector<pixman_triangle_t> tris;
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        tris.push_back({fixedPoint(poly[0]), fixedPoint(poly[i]), fixedPoint(poly[i + 1])});
    pixman_image_t* source = solid(color.r, color.g, color.b, color.a);
    // Edge coverage blends even for an opaque colour.
    pixman_composite_triangles(PIXMAN_OP_OVER, source, image_, PIXMAN_a8, 0, 0, 0, 0,
                               int(tris.size()), tris.data());
    pixman_image_unref(source);
}

}  // namespace eng
