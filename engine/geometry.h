// Value types for 2D geometry and colour. Design coordinates: origin bottom-left, y up, in points.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace eng {

// Plain value types for points, sizes, rectangles, transforms and colours, holding no shared
// state. Affine ties the geometry together: a point is mapped directly, while a rectangle is
// mapped through its corners and comes back as an upright box. The director builds a base from
// translation and scaling, then multiplies each node's transform onto its parent's on the way down
// the tree. Where == is defined it compares floats exactly, without tolerance.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::hypot(x, y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

using Point = Vec2;

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

// An axis-aligned rectangle. Containment and intersection include the edges.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float minX() const { return origin.x; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    constexpr Vec2 center() const { return {midX(), midY()}; }

    // Both edges count, so two rectangles side by side both contain a point on their shared edge,
    // and a zero-sized one still contains its origin. A negative width or height puts min above
    // max, and then no point matches.
    constexpr bool contains(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Negates the test for a gap on either axis. Spans 0..10 and 10..20 only touch, 10 < 10 is
    // false, so they intersect.
    constexpr bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform, column-vector convention:
//   x' = a*x + c*y + tx
//   y' = b*x + d*y + ty
// (a * b) applies b first, then a.
struct Affine {
    // Stored column by column, and the brace initialisers below rely on this order. The defaults
    // form the identity.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation by the given degrees (y up).
    static Affine rotationCW(float degrees) {
        const float r = degrees * 3.14159265358979323846f / 180.f;
        const float cs = std::cos(r), sn = std::sin(r);
        // At 90 degrees cs is about 0 and sn is 1, so (1, 0) goes to (0, -1): right turns to down,
        // clockwise with y up.
        return {cs, -sn, sn, cs, 0, 0};
    }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Order matters: translation(10, 0) * scaling(2, 2) sends (1, 1) to (12, 2), the reverse
    // product to (22, 2).
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    // Empty when the transform collapses space (a zero scale): nothing can be mapped back.
    std::optional<Affine> inverse() const {
        const float det = determinant();
        // The finite check comes first because NaN < 1e-12f is false and would get past the second
        // test.
        if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
        const float id = 1.f / det;
        // The offset is mapped back too: scale 2 with tx 10 inverts to scale 0.5 with tx -5, so 12
        // returns to 1.
        return Affine{
            d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const {
        // Rotation or a flip can make any corner the extreme one, so all four are mapped.
        const Vec2 p[4] = {apply(Vec2{r.minX(), r.minY()}), apply(Vec2{r.maxX(), r.minY()}),
                           apply(Vec2{r.minX(), r.maxY()}), apply(Vec2{r.maxX(), r.maxY()})};
        // Starting from a real corner, not zero, keeps the box from stretching to the origin.
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::fmin(x0, q.x);
            x1 = std::fmax(x1, q.x);
            y0 = std::fmin(y0, q.y);
            y1 = std::fmax(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

struct Color3 {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
    // Opaque white unless set; alpha comes last, as the director's fade overlay expects.
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4&) const = default;
};

namespace colors {
inline constexpr Color3 white{255, 255, 255};
inline constexpr Color3 black{0, 0, 0};
}  // namespace colors

}  // namespace eng
