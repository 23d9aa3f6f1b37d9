// The studio's style kit: one palette, one outline, one way of shading and one
// label typeface, so that every picture of the game looks like the same world.
//
// Conventions: coordinates in picture pixels, y down (Cairo). Path helpers only
// build a path (no fill, no stroke); `fillShaded` / `outline` / `paintShape`
// then paint the current path.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen
{

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    static constexpr Color hex(unsigned rgb, double a = 1.0)
    {
        return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
    }
    Color lighter(double f) const; // towards white by f (0..1)
    Color darker(double f) const;  // towards black by f (0..1)
    Color mix(const Color& o, double f) const;
    Color alpha(double na) const { return {r, g, b, na}; }
};

void setColor(cairo_t* cr, const Color& c);

namespace palette
{
// The outline of everything: a warm, very dark blue-brown, never pure black.
inline constexpr Color ink = Color::hex(0x2B2238);
inline constexpr Color white = Color::hex(0xFFFFFF);
inline constexpr Color cream = Color::hex(0xFFF6E0);
inline constexpr Color red = Color::hex(0xE8413C);
inline constexpr Color orange = Color::hex(0xFF8C1A);
inline constexpr Color yellow = Color::hex(0xFFD23F);
inline constexpr Color lime = Color::hex(0x9BDB3A);
inline constexpr Color green = Color::hex(0x3DBE5A);
inline constexpr Color teal = Color::hex(0x1FB5A8);
inline constexpr Color sky = Color::hex(0x5EC8F2);
inline constexpr Color blue = Color::hex(0x2F7FE0);
inline constexpr Color navy = Color::hex(0x24408E);
inline constexpr Color purple = Color::hex(0x8E5BD6);
inline constexpr Color pink = Color::hex(0xFF7BB0);
inline constexpr Color brown = Color::hex(0x9A6232);
inline constexpr Color tan = Color::hex(0xE2B27A);
inline constexpr Color grey = Color::hex(0x9AA3AE);
inline constexpr Color lightGrey = Color::hex(0xD5DAE0);
inline constexpr Color darkGrey = Color::hex(0x4D5561);
inline constexpr Color steel = Color::hex(0xB8C4CF);
inline constexpr Color water = Color::hex(0x7FD6FF);
inline constexpr Color oil = Color::hex(0xE0A020);  // golden engine oil
inline constexpr Color fuel = Color::hex(0x4CC34C); // the green fuel of the pump
inline constexpr Color tyre = Color::hex(0x33353B);
inline constexpr Color glass = Color::hex(0xA9E4F7);
} // namespace palette

// Outline widths for typical sizes: the thickness of the dark line around shapes.
namespace line
{
inline constexpr double thin = 3.0;
inline constexpr double normal = 5.0;
inline constexpr double thick = 7.0;
} // namespace line

// ---------------------------------------------------------------- paths
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
// Five-pointed star with slightly rounded tips; `inner` is the ratio of inner radius.
void star(cairo_t* cr, double cx, double cy, double outer, double inner = 0.48, double rotationDeg = 0);
// Four-pointed twinkle with concave sides.
void sparkle(cairo_t* cr, double cx, double cy, double radius);
// Teardrop, tip up, round bottom centred at (cx, cy) with radius r; total height ~2.6 r.
void drop(cairo_t* cr, double cx, double cy, double r);
// A heart, centred, width ~2 r.
void heart(cairo_t* cr, double cx, double cy, double r);
// Closed smooth blob through points (Catmull-Rom), for clouds, splats, dust.
void blob(cairo_t* cr, const double* xy, int count);

// ---------------------------------------------------------------- paint
// Fills the current path with `base`, lighter at the top and darker at the bottom
// of the band y0..y1 (soft cartoon shading). Keeps the path.
void fillShaded(cairo_t* cr, const Color& base, double y0, double y1, double amount = 0.18);
// Same with a left-right band.
void fillShadedX(cairo_t* cr, const Color& base, double x0, double x1, double amount = 0.18);
// Radial shading: light spot at (hx, hy), base colour at radius r.
void fillRadial(cairo_t* cr, const Color& base, double hx, double hy, double r, double amount = 0.3);
void fillFlat(cairo_t* cr, const Color& c); // keeps the path
// Strokes the current path with the ink outline and clears the path.
void outline(cairo_t* cr, double width = line::normal, const Color& c = palette::ink);
// The usual combination: shaded fill between the path's top and bottom, then outline.
void paintShape(cairo_t* cr, const Color& base, double width = line::normal);
// paintShape with a slightly stronger shade: the pieces of tools and machines.
void part(cairo_t* cr, const Color& c, double w = line::normal);
// A soft white gloss streak (rounded) at x, y of size w x h, for shiny things.
void gloss(cairo_t* cr, double x, double y, double w, double h, double opacity = 0.55);
// A soft shadow ellipse on the floor.
void floorShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double opacity = 0.25);

// ---------------------------------------------------------------- text
// The label typeface: a clear, rounded, bold sans. Deterministic on one machine
// (fontconfig resolves the family once per process).
const char* labelFamily();
// Draws `text` centred on (cx, cy) with fill, a dark outline and a soft drop.
// Shrinks the font so the text fits `maxWidth` when > 0. Returns the width used.
double label(cairo_t* cr, const std::string& text, double cx, double cy, double size,
             const Color& fill = palette::white, const Color& stroke = palette::ink, double maxWidth = 0,
             double strokeWidth = -1);
// Text extents of the label face at `size`.
double labelWidth(cairo_t* cr, const std::string& text, double size);

} // namespace assetgen
