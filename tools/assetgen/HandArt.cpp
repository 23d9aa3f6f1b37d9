#include "HandArt.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr Color kGlove = palette::white;

// The hand is designed in a unit frame: the fingertip at (0, 0), the finger
// pointing up (y down), the cuff's end at y 1; a right hand seen from the back,
// so the thumb is on the left. The palm's middle:
constexpr double kPalmX = 0.17, kPalmY = 0.64;

void poseTransform(cairo_t* cr, const HandPose& p)
{
    cairo_translate(cr, p.tipX, p.tipY);
    cairo_rotate(cr, p.tiltDeg * kPi / 180);
    if (p.left) cairo_scale(cr, -1, 1);
    cairo_scale(cr, p.size, p.size);
}

// Builds a path in the hand's frame; the path stays in picture pixels after
// the frame is dropped, so strokes keep their pixel widths.
void inHand(cairo_t* cr, const HandPose& p, const std::function<void()>& build)
{
    cairo_save(cr);
    poseTransform(cr, p);
    build();
    cairo_restore(cr);
}

void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double width)
{
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, std::atan2(y1 - y0, x1 - x0));
    const double len = std::hypot(x1 - x0, y1 - y0);
    roundedRect(cr, -width / 2, -width / 2, len + width, width, width / 2);
    cairo_restore(cr);
}

void indexFinger(cairo_t* cr) { roundedRect(cr, -0.1, 0, 0.2, 0.6, 0.1); }
void palm(cairo_t* cr) { roundedRect(cr, -0.13, 0.47, 0.59, 0.38, 0.15); }
void thumb(cairo_t* cr) { capsule(cr, -0.02, 0.74, -0.19, 0.55, 0.17); }
void cuff(cairo_t* cr) { roundedRect(cr, -0.11, 0.8, 0.55, 0.2, 0.06); }
// The folded middle, ring and little fingers, back to front.
void foldedFinger(cairo_t* cr, int i)
{
    constexpr double x[] = {0.31, 0.19, 0.07}, top[] = {0.38, 0.31, 0.26}, w[] = {0.15, 0.16, 0.17};
    roundedRect(cr, x[i], top[i], w[i], 0.72 - top[i], w[i] / 2);
}

// One piece of the hand: its outline (half of it outside the piece, so pieces
// drawn later overlap earlier ones with a clean line) and its shaded glove.
void piece(cairo_t* cr, const HandPose& p, const std::function<void()>& build, double lw, const Color& fill)
{
    inHand(cr, p, build);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 2 * lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    fillShaded(cr, fill, y0, y1, 0.12);
    cairo_new_path(cr);
}
} // namespace

HandPoint handPalm(const HandPose& p)
{
    const double a = p.tiltDeg * kPi / 180;
    const double lx = (p.left ? -kPalmX : kPalmX) * p.size, ly = kPalmY * p.size;
    return {p.tipX + lx * std::cos(a) - ly * std::sin(a), p.tipY + lx * std::sin(a) + ly * std::cos(a)};
}

void pointingHand(cairo_t* cr, const HandPose& p, double lift)
{
    const double lw = std::max(2.5, p.size * 0.05);
    // The shadow on the screen: close under a pressing finger, far under a
    // hovering one.
    const double off = std::max(lift, p.size * 0.04);
    cairo_save(cr);
    cairo_translate(cr, off * 0.5, off);
    inHand(cr, p, [&] {
        indexFinger(cr);
        palm(cr);
        thumb(cr);
        cuff(cr);
        for (int i = 0; i < 3; ++i)
            foldedFinger(cr, i);
    });
    cairo_restore(cr);
    setColor(cr, palette::ink.alpha(lift > 0 ? 0.18 : 0.3));
    cairo_fill(cr);

    for (int i = 0; i < 3; ++i)
        piece(
            cr, p, [&] { foldedFinger(cr, i); }, lw, kGlove);
    // The pointing finger and the back of the hand are one shape: no line at
    // the knuckle of the finger that points.
    piece(
        cr, p,
        [&] {
            indexFinger(cr);
            palm(cr);
        },
        lw, kGlove);
    piece(
        cr, p, [&] { thumb(cr); }, lw, kGlove);
    piece(
        cr, p, [&] { cuff(cr); }, lw, kGlove);
    // The glove's three stitched lines on the back, a soft shine on the finger.
    inHand(cr, p, [&] {
        for (int i = 0; i < 3; ++i) {
            const double x = 0.1 + i * 0.1;
            cairo_move_to(cr, x, 0.6);
            cairo_curve_to(cr, x + 0.012, 0.63, x + 0.012, 0.66, x, 0.69);
        }
        cairo_move_to(cr, -0.08, 0.9);
        cairo_line_to(cr, 0.42, 0.9);
    });
    outline(cr, lw * 0.55, palette::ink.alpha(0.4));
    inHand(cr, p, [&] {
        cairo_move_to(cr, -0.04, 0.1);
        cairo_line_to(cr, -0.04, 0.38);
    });
    outline(cr, lw * 1.1, palette::sky.lighter(0.55));
}

void tapRipple(cairo_t* cr, double cx, double cy, double radius, int rings)
{
    // The outer rings thinner, as if spreading out.
    for (int k = rings; k >= 1; --k) {
        const double r = radius * k / rings, thin = 1.0 - 0.3 * (k - 1) / std::max(1, rings - 1);
        circle(cr, cx, cy, r);
        setColor(cr, palette::ink);
        cairo_set_line_width(cr, std::max(5.0, radius * 0.26) * thin);
        cairo_stroke_preserve(cr);
        setColor(cr, palette::white);
        cairo_set_line_width(cr, std::max(3.0, radius * 0.14) * thin);
        cairo_stroke(cr);
    }
    // The touched spot itself.
    circle(cr, cx, cy, radius * 0.26);
    setColor(cr, palette::white.alpha(0.85));
    cairo_fill_preserve(cr);
    outline(cr, std::max(2.0, radius * 0.07));
}

void dottedCurve(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3, double dotR, double spacing)
{
    // Even spacing along the curve, not along its parameter.
    std::vector<HandPoint> pts;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, u = 1 - t;
        pts.push_back({u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                       u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3});
    }
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        total += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    const int dots = std::max(1, int(total / spacing));
    const double step = total / dots;
    double walked = 0, next = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        walked += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
        if (walked + 1e-9 < next) continue;
        if (next > total - step * 0.5) break;
        circle(cr, pts[i].x, pts[i].y, dotR);
        fillFlat(cr, palette::white);
        outline(cr, std::max(1.5, dotR * 0.5));
        next += step;
    }
}

} // namespace assetgen
