/*
 * Draws the pictures of a care screen (car body, tyre, dents), each on a new canvas the caller
 * owns, and offers two helpers for using such pictures. The body runs through the shared car
 * drawing with a map fitted to this screen, while tyre and dent are drawn directly. Poses and
 * query points have y up and canvases have y down, so both helpers flip y.
 */
#include "cars/CareArt.hpp"

#include "cars/TyreArt.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen::cars
{

// `car` counts from 1, hence the `- 1` in the height table. The canvas origin is the picture's own
// corner; a caller wanting a margin must move the origin and enlarge the height together, as
// drawCareBody does.
CarMap careBodyMap(int car)
{
    const CareFit fit = careBodyFit(car);
    CarMap m;
    m.targetBase = fit.wheelbase();
    m.scale = 1;
    m.origin = fit.backArch;
    m.tilt = fit.tilt();
    m.canvasOrigin = {0, 0};
    m.canvasHeight = kCareBodyHeight[car - 1];
    return m;
}

std::unique_ptr<Canvas> drawCareBody(int car, Overflow* overflow)
{
    const int w = careBodyWidth(car), h = kCareBodyHeight[car - 1];
    // Draw with a margin all round, so that anything the picture would cut
    // off can be measured.
    constexpr int m = 160;
    CarMap map = careBodyMap(car);
    map.compactLamps = true;
    map.canvasOrigin = {-double(m), -double(m)};
    map.canvasHeight = h + 2 * m;
    CarLayers layers = drawCarLayers(car, map, w + 2 * m, h + 2 * m);
    Canvas scratch(w + 2 * m, h + 2 * m);
    // No `between` callback is passed, so the body comes out without tyres.
    composeCar(scratch, car, layers);
    if (overflow) {
        int x0, y0, x1, y1;
        *overflow = {};
        if (opaqueBounds(scratch, x0, y0, x1, y1, 0)) {
            // Positive means the drawing passes that edge, negative is free space: x0 = 150 gives
            // 10, x0 = 170 gives -10. Nothing above 160 can be measured, as the scratch canvas
            // ends there.
            overflow->left = m - x0;
            overflow->right = x1 + 1 - (m + w);
            overflow->top = m - y0;
            overflow->bottom = y1 + 1 - (m + h);
        }
    }
    auto out = std::make_unique<Canvas>(w, h);
    cairo_set_source_surface(out->cr(), scratch.surface(), -m, -m);
    cairo_paint(out->cr());
    return out;
}

// `fill` indexes the sag table unchecked, so the caller must keep it in range.
std::unique_ptr<Canvas> drawCareTyre(int fill)
{
    auto c = std::make_unique<Canvas>(kCareTyreWidth, kCareTyreHeight);
    drawTyreDesign(c->cr(), 0, kCareTyreWidth / 2.0, kCareTyreHeight / 2.0, kCareTyreRadius,
                   kCareTyreSag[fill]);
    return c;
}

std::unique_ptr<Canvas> drawDent(int k)
{
    auto c = std::make_unique<Canvas>(kDentWidth, kDentHeight);
    cairo_t* cr = c->cr();
    // Seeding from `k` alone makes each dent repeatable; adding or reordering random draws below
    // changes its shape.
    Rng rng(0xD3A7 + k * 7919);
    const double cx = kDentWidth / 2.0, cy = kDentHeight / 2.0;
    const double rx = kDentWidth / 2.0 - 4, ry = kDentHeight / 2.0 - 4;
    // A crumpled hollow: an irregular star-like rim, darker inside, a light
    // bevel on its upper left and cracks from the middle. Translucent, so it
    // reads on any paint colour.
    const int lobes = 7 + k;
    std::vector<double> pts;
    const double turn = rng.uniform(0, 2 * M_PI);
    // Outer and inner rim points alternate: k = 0 gives 7 lobes, so 14 points about 25.7 degrees
    // apart.
    for (int i = 0; i < lobes * 2; ++i) {
        const double a = turn + M_PI * i / lobes;
        const double rr = (i % 2 ? rng.uniform(0.62, 0.74) : rng.uniform(0.88, 1.0));
        pts.push_back(cx + std::cos(a) * rx * rr);
        pts.push_back(cy + std::sin(a) * ry * rr);
    }
    blob(cr, pts.data(), int(pts.size() / 2));
    cairo_pattern_t* g = cairo_pattern_create_radial(cx + 3, cy + 3, 1, cx, cy, std::max(rx, ry));
    cairo_pattern_add_color_stop_rgba(g, 0, 0.10, 0.08, 0.14, 0.62);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.17, 0.13, 0.22, 0.38);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.17, 0.13, 0.22, 0.22);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // Bevel: light on the upper left edge, shadow on the lower right.
    cairo_set_line_width(cr, 7);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.14, 0.45);
    cairo_translate(cr, -2.5, -2.5);
    cairo_stroke_preserve(cr);
    cairo_translate(cr, 5, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The last stroke consumed the path, so the rim is built again; with the clip gone, its
    // outline keeps its full width.
    blob(cr, pts.data(), int(pts.size() / 2));
    outline(cr, 2.5, palette::ink.alpha(0.85));
    // Cracks.
    const int cracks = 3 + (k % 2);
    for (int i = 0; i < cracks; ++i) {
        const double a = turn + 2 * M_PI * i / cracks + rng.uniform(-0.3, 0.3);
        const double l = rng.uniform(0.55, 0.8);
        cairo_move_to(cr, cx + std::cos(a) * 3, cy + std::sin(a) * 3);
        const double mx = cx + std::cos(a + 0.25) * rx * l * 0.55,
                     my = cy + std::sin(a + 0.25) * ry * l * 0.55;
        cairo_line_to(cr, mx, my);
        cairo_line_to(cr, cx + std::cos(a) * rx * l, cy + std::sin(a) * ry * l);
    }
    outline(cr, 2.2, palette::ink.alpha(0.8));
    return c;
}

void drawSprite(cairo_t* cr, const Canvas& picture, const Pose& pose, double screenH, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, pose.position.x, screenH - pose.position.y);
    cairo_rotate(cr, pose.rotation * M_PI / 180.0);
    // Puts the anchor at the origin so the rotation turns about it. For a 200 x 100 picture,
    // anchor (0.5, 0.25) shifts by (-100, -75).
    cairo_translate(cr, -pose.anchor.x * picture.width(), -(1 - pose.anchor.y) * picture.height());
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// `q` is in picture pixels from the bottom-left corner. At height 100, q.y = 100 reads row 0 and
// q.y = 0.5 reads row 99.
int alphaAt(const Canvas& picture, Vec2 q)
{
    const int x = int(std::floor(q.x)), y = int(std::floor(picture.height() - q.y));
    return picture.pixel(x, y).a;
}

} // namespace assetgen::cars
