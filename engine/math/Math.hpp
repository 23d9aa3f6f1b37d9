/*
 * Provides the engine's small value types for geometry and colour. Rect is built from a Vec2
 * origin and a Size, and AffineTransform maps points directly and rectangles by way of their
 * corners. Apart from += and -= on Vec2, operations return a new value and leave their operands
 * alone.
 */
#pragma once
// Math types of the engine: points, sizes, rectangles, affine transforms, colours.
// Coordinates: design space points, origin at the bottom left, y up.
// Angles in degrees, positive turns clockwise on screen.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine
{

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares the floats exactly, so two results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// Width and height are expected not to be negative. With x 10 and width -5, maxX is 5, and
// containsPoint can then hold for no point.
struct Rect {
    Vec2 origin; // bottom-left corner
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    float minX() const { return origin.x; }
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    // Edges inclusive, as hit tests on bounding boxes expect.
    bool containsPoint(Vec2 p) const
    {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersectsRect(const Rect& r) const
    {
        // True unless one rectangle lies wholly to one side of the other. Touching edges count: x
        // 0 to 10 and x 10 to 15 intersect, as 10 < 10 is false.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `first` (first, then this).
    AffineTransform concat(const AffineTransform& first) const
    {
        const AffineTransform& t = first;
        // Order matters. Scaling by 2 applied after a move of 3 gives tx = 2 * 3 = 6, so x = 1
        // becomes 2 * 1 + 6 = 8, the same as (1 + 3) * 2.
        return {a * t.a + c * t.b, b * t.a + d * t.b,        a * t.c + c * t.d,
                b * t.c + d * t.d, a * t.tx + c * t.ty + tx, b * t.tx + d * t.ty + ty};
    }
    AffineTransform inverse() const
    {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0, cannot be undone. The
        // identity comes back in place of a division by zero, and the caller gets no other sign of
        // it.
        if (det == 0) return {};
        float inv = 1.0f / det;
        // For scale 2 and tx 6, det is 4, so a becomes 0.5 and tx becomes -12 * 0.25 = -3; x = 8
        // then maps back to 1.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    // Axis-aligned box of a transformed rectangle.
    Rect applyToRect(const Rect& r) const
    {
        // All four corners are needed because a turn can make any of them the extreme one. With x'
        // = -y and y' = x, the box 0, 0, 4, 2 becomes -2, 0, 2, 4.
        Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                     apply({r.maxX(), r.maxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
};

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.0f; }
inline float radToDeg(float r) { return r * 180.0f / kPi; }
// The upper limit is applied first, so lo wins if the limits are crossed: clampf(5, 10, 0) is 10.
inline float clampf(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

} // namespace engine
