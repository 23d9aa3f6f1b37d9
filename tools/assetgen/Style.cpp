/*
 * Provides the shared drawing vocabulary on top of Cairo: colour blending, closed shape paths,
 * shaded fills, outlines, shadows and fitted text. The shape functions only append a subpath to
 * the context's current path, leaving the painting to a later call. The fills that take a base
 * colour keep that path, whereas outline() consumes it, so filling comes first; paintShape() and
 * part() bundle that order. Nothing is stored here between calls: all drawing state lives in the
 * cairo_t passed in.
 */
#include "Style.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
} // namespace

// Moves each channel the fraction f towards white: 0.4 with f = 0.5 becomes 0.7. Alpha is kept and
// the result is not clamped.
Color Color::lighter(double f) const { return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a}; }
Color Color::darker(double f) const { return {r * (1 - f), g * (1 - f), b * (1 - f), a}; }
// f = 0 gives this colour and f = 1 gives o; alpha is blended too.
Color Color::mix(const Color& o, double f) const
{
    return {r + (o.r - r) * f, g + (o.g - g) * f, b + (o.b - b) * f, a + (o.a - a) * f};
}

// The blending functions can leave the 0 to 1 range for unusual factors, so channels are limited
// here.
void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a));
}

// ---------------------------------------------------------------- paths

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Limits the radius to half the shorter side so that corners cannot overlap: 40x10 with r = 8
    // uses 5, giving round ends. A negative radius becomes 0.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Starts afresh, so no line is drawn from an earlier point to the first arc. Cairo joins the
    // four arcs with straight lines, which form the sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    // Scaling by zero would put the context into an error state, so a degenerate ellipse adds no
    // path.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // The path is already transformed, so restoring here keeps its shape while a later stroke gets
    // an even pen width.
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// inner is a fraction of outer, not a length. Subtracting a quarter turn makes the first tip point
// straight up at rotation 0.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, double rotationDeg)
{
    const double rot = rotationDeg * kPi / 180.0 - kPi / 2;
    const double ri = outer * inner;
    // Tips are rounded by a small arc-like curve through each outer point.
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 10; ++i) {
        const double a = rot + i * kPi / 5;
        const double r = (i % 2 == 0) ? outer : ri;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_new_sub_path(cr);
    const double round = 0.18;
    // Each corner, notches included, is cut 18% of the way along both edges and bridged by a curve
    // whose control points both sit on the corner.
    for (int i = 0; i < 10; ++i) {
        const auto& p = pts[i];
        // Adding 9 steps back one point without a negative index: i = 0 gives 9.
        const auto& prev = pts[(i + 9) % 10];
        const auto& next = pts[(i + 1) % 10];
        const double ax = p.first + (prev.first - p.first) * round,
                     ay = p.second + (prev.second - p.second) * round;
        const double bx = p.first + (next.first - p.first) * round,
                     by = p.second + (next.second - p.second) * round;
        if (i == 0)
            cairo_move_to(cr, ax, ay);
        else
            cairo_line_to(cr, ax, ay);
        cairo_curve_to(cr, p.first, p.second, p.first, p.second, bx, by);
    }
    cairo_close_path(cr);
}

// Four curves join the tips with control points pulled close to the centre, which makes the sides
// concave. For radius 100, k is 22 and the first curve's controls lie at (6.6, -22) and (22, -6.6)
// from the centre.
void sparkle(cairo_t* cr, double cx, double cy, double radius)
{
    const double k = radius * 0.22; // pinch of the concave sides
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - radius);
    cairo_curve_to(cr, cx + k * 0.3, cy - k, cx + k, cy - k * 0.3, cx + radius, cy);
    cairo_curve_to(cr, cx + k, cy + k * 0.3, cx + k * 0.3, cy + k, cx, cy + radius);
    cairo_curve_to(cr, cx - k * 0.3, cy + k, cx - k, cy + k * 0.3, cx - radius, cy);
    cairo_curve_to(cr, cx - k, cy - k * 0.3, cx - k * 0.3, cy - k, cx, cy - radius);
    cairo_close_path(cr);
}

void drop(cairo_t* cr, double cx, double cy, double r)
{
    const double tipY = cy - r * 1.6;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, tipY);
    // The last control point lies straight above the end point, so the side meets the half circle
    // below without a kink.
    cairo_curve_to(cr, cx + r * 0.25, cy - r * 1.1, cx + r, cy - r * 0.6, cx + r, cy);
    cairo_arc(cr, cx, cy, r, 0, kPi);
    cairo_curve_to(cr, cx - r, cy - r * 0.6, cx - r * 0.25, cy - r * 1.1, cx, tipY);
    cairo_close_path(cr);
}

// Two mirrored curves run from the bottom point to the notch at 0.45 r above the centre and back.
void heart(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + r * 0.9);
    cairo_curve_to(cr, cx - r * 1.3, cy + r * 0.0, cx - r * 1.1, cy - r * 1.1, cx, cy - r * 0.45);
    cairo_curve_to(cr, cx + r * 1.1, cy - r * 1.1, cx + r * 1.3, cy + r * 0.0, cx, cy + r * 0.9);
    cairo_close_path(cr);
}

// Draws a smooth closed curve through all the points. xy holds count interleaved x, y pairs; fewer
// than three points add no path.
void blob(cairo_t* cr, const double* xy, int count)
{
    if (count < 3) return;
    auto P = [&](int i) {
        // Wraps in both directions: with count = 5, index -1 becomes 4 and index 5 becomes 0.
        i = (i % count + count) % count;
        return std::pair{xy[2 * i], xy[2 * i + 1]};
    };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, P(0).first, P(0).second);
    for (int i = 0; i < count; ++i) {
        auto [x0, y0] = P(i - 1);
        auto [x1, y1] = P(i);
        auto [x2, y2] = P(i + 1);
        auto [x3, y3] = P(i + 2);
        // Catmull-Rom segment in Bezier form. The direction at a point comes from its two
        // neighbours, so adjoining segments share it and meet smoothly. With x0 = 0, x1 = 20 and
        // x2 = 60, the first control is at 20 + 60 / 6 = 30.
        cairo_curve_to(cr, x1 + (x2 - x0) / 6, y1 + (y2 - y0) / 6, x2 - (x3 - x1) / 6, y2 - (y3 - y1) / 6, x2,
                       y2);
    }
    cairo_close_path(cr);
}

// ---------------------------------------------------------------- paint

void fillShaded(cairo_t* cr, const Color& base, double y0, double y1, double amount)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    const Color top = base.lighter(amount), bottom = base.darker(amount * 0.8);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 0.55, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, base.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this releases only the local one.
    cairo_pattern_destroy(p);
}

void fillShadedX(cairo_t* cr, const Color& base, double x0, double x1, double amount)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    const Color a = base.lighter(amount), b = base.darker(amount * 0.8);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 0.5, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, base.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// (hx, hy) is where the highlight sits. Beyond r the darkest colour continues, so r need not reach
// the whole shape.
void fillRadial(cairo_t* cr, const Color& base, double hx, double hy, double r, double amount)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(hx, hy, 0, hx, hy, r);
    const Color a = base.lighter(amount), b = base.darker(amount * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 0.6, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, base.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void fillFlat(cairo_t* cr, const Color& c)
{
    setColor(cr, c);
    cairo_fill_preserve(cr);
}

// The stroke is centred on the path, so half its width covers the fill's edge and half lies
// outside. The path is gone afterwards.
void outline(cairo_t* cr, double width, const Color& c)
{
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void paintShape(cairo_t* cr, const Color& base, double width)
{
    double x0, y0, x1, y1;
    // The extents must be read while the path is still there. They span all its subpaths, so
    // shapes added together share one gradient.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    fillShaded(cr, base, y0, y1);
    outline(cr, width);
}

void part(cairo_t* cr, const Color& c, double w)
{
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    fillShaded(cr, c, y0, y1, 0.2);
    outline(cr, w);
}

// Adds its own capsule to the current path and fills it, so an unfinished path on the context
// would be filled as well; call it after outline().
void gloss(cairo_t* cr, double x, double y, double w, double h, double opacity)
{
    roundedRect(cr, x, y, w, h, std::min(w, h) / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, opacity);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, opacity * 0.25);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void floorShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double opacity)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Circle and gradient are both defined at radius 1 and stretched together, so the fade follows
    // the ellipse. rx and ry must not be zero.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, opacity);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0, 0, 0, opacity * 0.6);
    // Reaching zero alpha at the rim leaves no visible edge.
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// ---------------------------------------------------------------- text

const char* labelFamily() { return "DejaVu Sans"; }

// Measures the inked width, without any outline. The font face and size stay set on the context,
// unlike in label().
double labelWidth(cairo_t* cr, const std::string& text, double size)
{
    cairo_select_font_face(cr, labelFamily(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    return ext.width;
}

double label(cairo_t* cr, const std::string& text, double cx, double cy, double size, const Color& fill,
             const Color& stroke, double maxWidth, double strokeWidth)
{
    cairo_save(cr);
    cairo_select_font_face(cr, labelFamily(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Shrinks in proportion: 300 wide at size 30 with a limit of 200 gives size 20. The text is
    // measured again because glyph metrics need not scale exactly. A limit of 0 or less disables
    // this.
    if (maxWidth > 0 && ext.width > maxWidth) {
        size *= maxWidth / ext.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // Chosen after shrinking, so the outline follows the final size: 3.2 at size 20, but never
    // below 2.
    if (strokeWidth < 0) strokeWidth = std::max(2.0, size * 0.16);
    // Centres the ink rather than the text origin. With cx = 100, width 40 and bearing 2, x is 78
    // and the ink spans 80 to 120.
    const double x = cx - ext.width / 2 - ext.x_bearing;
    const double y = cy - ext.height / 2 - ext.y_bearing;
    // Soft drop under the letters.
    cairo_move_to(cr, x, y + size * 0.06);
    cairo_text_path(cr, text.c_str());
    setColor(cr, stroke.alpha(0.35 * stroke.a));
    cairo_set_line_width(cr, strokeWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Outline then fill, so the outline sits outside the letters.
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    setColor(cr, stroke);
    // Doubled because the fill then covers the inner half, leaving strokeWidth visible outside the
    // letters.
    cairo_set_line_width(cr, strokeWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
    // The width after any shrinking, without the outline.
    return ext.width;
}

} // namespace assetgen
