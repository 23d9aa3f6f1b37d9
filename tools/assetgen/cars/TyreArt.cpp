/*
 * Paints a cartoon tyre and wheel with cairo, at any centre and radius, from a small table of
 * looks. The design number selects a look, and the layers then go down in a fixed order: rubber,
 * tread notches, outline, sidewall decoration, rim, spoke holes, hub and shine. Later layers cover
 * the edges of earlier ones, so the order matters. Sag deforms the rubber only; the rim and hub
 * stay round and just move down.
 */
#include "cars/TyreArt.hpp"

#include "Style.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen::cars
{

namespace
{

// look() fills this by position, so a field added or moved here means changing every row there.
// rimRatio has to stay below 0.86, the outer limit of the sidewall band.
struct TyreLook {
    Color rim;         // main rim colour
    Color accent;      // hub / second colour
    int spokes;        // openings in the rim (0 = solid disc)
    int hub;           // 0 plain, 1 star, 2 heart, 3 bolt, 4 smile, 5 flower
    int sidewall;      // 0 none, 1 white wall, 2 rainbow ring, 3 flame ring, 4 stripe
    bool knobs;        // chunky off-road tread
    double rimRatio;   // rim radius / outer radius
    bool curvedSpokes; // spinner look
};

// Design 0 and any number without a row get the plain steel wheel, so an unknown design still
// draws.
TyreLook look(int design)
{
    using namespace palette;
    switch (design) {
    case 1:
        return {red, white, 5, 0, 0, false, 0.58, false};
    case 2:
        return {blue, yellow, 5, 1, 0, false, 0.6, false};
    case 3:
        return {Color::hex(0xF2C230), Color::hex(0xFFF1A8), 8, 0, 0, false, 0.6, false};
    case 4:
        return {steel, lightGrey, 0, 0, 1, false, 0.5, false};
    case 5:
        return {green, pink, 5, 5, 0, false, 0.6, false};
    case 6:
        return {lime, yellow, 6, 0, 0, true, 0.5, false};
    case 7:
        return {orange, yellow, 3, 0, 0, false, 0.6, true};
    case 8:
        return {pink, red, 0, 2, 4, false, 0.58, false};
    case 9:
        return {purple, yellow, 6, 3, 0, false, 0.6, false};
    case 10:
        return {steel, white, 12, 0, 0, false, 0.62, false};
    case 11:
        return {yellow, Color::hex(0xFFE066), 0, 4, 0, false, 0.6, false};
    case 12:
        return {white, sky, 5, 0, 2, false, 0.5, false};
    case 13:
        return {teal, orange, 6, 0, 0, false, 0.6, true};
    case 14:
        return {Color::hex(0xB01E1E), orange, 5, 0, 3, false, 0.52, false};
    case 15:
        return {red, white, 5, 1, 4, true, 0.5, false};
    default:
        return {steel, lightGrey, 5, 0, 0, false, 0.56, false};
    }
}

// The rubber: a circle, or for a tyre that lost air, a shape whose top sinks
// and whose bottom spreads on the floor.
void rubberPath(cairo_t* cr, double cx, double cy, double r, double sag)
{
    // Without sag a true circle is used; the new sub-path keeps the arc from being joined to an
    // earlier current point.
    if (sag <= 0.01) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_close_path(cr);
        return;
    }
    const int n = 96;
    // The lower half gets squarer (flat on the floor) and wider (the bulge).
    const double p = std::max(0.45, 1 - 3 * sag / r);
    const double bulge = 2.8 * sag / r;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double s = std::sin(a); // +1 at the bottom (device y down)
        const double c = std::cos(a);
        // An exponent below 1 pushes the lower half towards the floor: with r = 97.5 and sag = 12,
        // p is about 0.63 and s = 0.5 becomes about 0.65. The upper half skips pow, which gives
        // NaN for a negative base with a fractional exponent.
        const double sy = s >= 0 ? std::pow(s, p) : s;
        // The bottom stays at cy + r while the top drops by the whole sag: for r = 97.5 and sag =
        // 12 the shape runs from cy - 85.5 to cy + 97.5.
        const double y = cy + sag / 2 + (r - sag / 2) * sy;
        // The widening is zero at the middle height, so the two halves join without a step, and
        // max() keeps negative values out of pow.
        const double x = cx + r * c * (1 + bulge * std::pow(std::max(0.0, s), 1.5));
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void spokeHoles(cairo_t* cr, const TyreLook& t, double cx, double cy, double rr, double lw)
{
    if (t.spokes <= 0) return;
    for (int i = 0; i < t.spokes; ++i) {
        // The extra half step centres each hole between two spokes, which leaves a spoke pointing
        // straight up. With 5 spokes the first hole sits at -54 degrees.
        const double a = -M_PI / 2 + 2 * M_PI * i / t.spokes + M_PI / t.spokes;
        // This is half the hole's angle: 5 spokes give 25.2 degrees each side, so 50.4 of every 72
        // degrees is open.
        const double span = M_PI / t.spokes * (t.spokes > 8 ? 0.55 : 0.7);
        // The holes start just outside the hub cap, whose radius is 0.36 of the rim's.
        const double r0 = rr * 0.38, r1 = rr * 0.8;
        cairo_new_path(cr);
        if (t.curvedSpokes) {
            // The outer arc is shifted back and the inner one forward, so the sides slant and the
            // wheel seems to spin.
            cairo_arc(cr, cx, cy, r1, a - span, a + span * 0.3);
            cairo_arc_negative(cr, cx, cy, r0, a + span * 0.9, a - span * 0.2);
        } else {
            cairo_arc(cr, cx, cy, r1, a - span, a + span);
            cairo_arc_negative(cr, cx, cy, r0, a + span * 0.8, a - span * 0.8);
        }
        cairo_close_path(cr);
        setColor(cr, Color::hex(0x3A3A44));
        cairo_fill_preserve(cr);
        outline(cr, lw * 0.7);
    }
}

void hubCap(cairo_t* cr, const TyreLook& t, double cx, double cy, double rr, double lw)
{
    const double hr = rr * 0.36;
    cairo_new_path(cr);
    circle(cr, cx, cy, hr);
    fillRadial(cr, t.accent, cx - hr * 0.3, cy - hr * 0.35, hr * 1.2, 0.35);
    outline(cr, lw * 0.8);
    switch (t.hub) {
    case 1:
        star(cr, cx, cy, hr * 0.8, 0.45, 0);
        fillFlat(cr, palette::yellow.mix(palette::orange, 0.2));
        outline(cr, lw * 0.6);
        break;
    case 2:
        heart(cr, cx, cy + hr * 0.05, hr * 0.62);
        fillFlat(cr, palette::red);
        outline(cr, lw * 0.6);
        break;
    case 3: {
        const double s = hr * 0.8;
        cairo_move_to(cr, cx + s * 0.15, cy - s);
        cairo_line_to(cr, cx - s * 0.45, cy + s * 0.1);
        cairo_line_to(cr, cx - s * 0.02, cy + s * 0.1);
        cairo_line_to(cr, cx - s * 0.2, cy + s);
        cairo_line_to(cr, cx + s * 0.5, cy - s * 0.15);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.15);
        cairo_close_path(cr);
        fillFlat(cr, palette::yellow);
        outline(cr, lw * 0.5);
        break;
    }
    case 4: {
        // A smiling face.
        setColor(cr, palette::ink);
        cairo_new_path(cr);
        circle(cr, cx - hr * 0.33, cy - hr * 0.2, hr * 0.12);
        circle(cr, cx + hr * 0.33, cy - hr * 0.2, hr * 0.12);
        cairo_fill(cr);
        cairo_new_path(cr);
        // Device y points down, so these angles trace the lower part of the circle, which makes a
        // smile.
        cairo_arc(cr, cx, cy + hr * 0.02, hr * 0.5, 0.15 * M_PI, 0.85 * M_PI);
        outline(cr, lw * 0.6);
        break;
    }
    case 5:
        for (int i = 0; i < 5; ++i) {
            const double a = 2 * M_PI * i / 5;
            cairo_new_path(cr);
            circle(cr, cx + std::cos(a) * hr * 0.45, cy + std::sin(a) * hr * 0.45, hr * 0.3);
            fillFlat(cr, palette::pink.lighter(0.3));
            outline(cr, lw * 0.45);
        }
        // Drawn after the petals to cover their inner ends, which reach in to 0.15 of the hub
        // radius.
        cairo_new_path(cr);
        circle(cr, cx, cy, hr * 0.28);
        fillFlat(cr, palette::yellow);
        outline(cr, lw * 0.45);
        break;
    default:
        // Bolts around a plain cap.
        for (int i = 0; i < 5; ++i) {
            const double a = -M_PI / 2 + 2 * M_PI * i / 5;
            cairo_new_path(cr);
            circle(cr, cx + std::cos(a) * hr * 0.55, cy + std::sin(a) * hr * 0.55, hr * 0.12);
            fillFlat(cr, palette::darkGrey);
            cairo_new_path(cr);
        }
        cairo_new_path(cr);
        circle(cr, cx, cy, hr * 0.25);
        fillFlat(cr, t.accent.lighter(0.4));
        outline(cr, lw * 0.5);
        break;
    }
}

} // namespace

void drawTyreDesign(cairo_t* cr, int design, double cx, double cy, double radius, double sag)
{
    const TyreLook t = look(design);
    const double lw = std::max(1.5, radius * 0.05);
    // Half the line width is taken off so that the outline ends at the requested radius: 100 gives
    // a 5-pixel line, and 97.5 + 2.5 = 100.
    const double r = radius - lw / 2;
    cairo_save(cr);
    // cairo_save does not save the path, so any path the caller left pending is dropped here.
    cairo_new_path(cr);

    // Rubber with soft shading and tread notches round the edge (they make a
    // turning wheel visible).
    rubberPath(cr, cx, cy, r, sag);
    fillRadial(cr, palette::tyre, cx - r * 0.3, cy - r * 0.35, r * 1.4, 0.22);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    const int notches = t.knobs ? 14 : 20;
    for (int i = 0; i < notches; ++i) {
        const double a = 2 * M_PI * i / notches;
        const double w = t.knobs ? 0.1 : 0.05;
        cairo_new_path(cr);
        // Each notch starts beyond the rubber's edge and the clip trims it, so notches also end
        // cleanly on the flattened shape.
        cairo_arc(cr, cx, cy + sag / 2, r + lw, a - w, a + w);
        cairo_arc_negative(cr, cx, cy + sag / 2, r * (t.knobs ? 0.86 : 0.9), a + w, a - w);
        cairo_close_path(cr);
        setColor(cr, t.knobs ? Color::hex(0x18191D) : Color::hex(0x24252B));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    // The notches replaced the path, so it is built again; stroking after the clip is gone keeps
    // the outline at full width.
    rubberPath(cr, cx, cy, r, sag);
    outline(cr, lw);

    // The wheel sinks by less than the tyre's top: sag 12 lowers it by 9.6, so the rubber above it
    // thins by 2.4 and the rubber below by 9.6.
    const double hubY = cy + sag * 0.8;
    const double rr = r * t.rimRatio;
    // Sidewall decorations between the tread and the rim.
    if (t.sidewall) {
        // The band fills part of the gap between the rim and 0.86 r: for r = 97.5 and ratio 0.5 it
        // runs from about 55.8 to 75.1.
        const double r0 = rr + (r * 0.86 - rr) * 0.2, r1 = rr + (r * 0.86 - rr) * 0.75;
        if (t.sidewall == 2) {
            const Color ring[] = {palette::red,   palette::orange, palette::yellow,
                                  palette::green, palette::blue,   palette::purple};
            for (int i = 0; i < 6; ++i) {
                const double a0 = 2 * M_PI * i / 6, a1 = 2 * M_PI * (i + 1) / 6;
                cairo_new_path(cr);
                cairo_arc(cr, cx, hubY, r1, a0, a1);
                cairo_arc_negative(cr, cx, hubY, r0, a1, a0);
                cairo_close_path(cr);
                fillFlat(cr, ring[i]);
                cairo_new_path(cr);
            }
        } else if (t.sidewall == 3) {
            // Flames licking round the sidewall.
            auto P = [&](double rad, double ang) {
                return std::pair{cx + std::cos(ang) * rad, hubY + std::sin(ang) * rad};
            };
            // This is half a flame's base; ten flames of 36 degrees each meet round the ring.
            // Their tips lean clockwise.
            const double w = M_PI / 10;
            for (int i = 0; i < 10; ++i) {
                const double ang = 2 * M_PI * i / 10;
                const auto [ax, ay] = P(r0, ang - w);
                const auto [c1x, c1y] = P(r0 + (r1 - r0) * 0.7, ang - w * 0.7);
                const auto [c2x, c2y] = P(r1 + 2, ang - w * 0.1);
                const auto [tx, ty] = P(r1 + 2, ang + w * 0.7);
                const auto [c3x, c3y] = P(r1 - (r1 - r0) * 0.45, ang + w * 0.8);
                const auto [c4x, c4y] = P(r0 + (r1 - r0) * 0.2, ang + w * 1.1);
                const auto [bx, by] = P(r0, ang + w);
                cairo_new_path(cr);
                cairo_move_to(cr, ax, ay);
                cairo_curve_to(cr, c1x, c1y, c2x, c2y, tx, ty);
                cairo_curve_to(cr, c3x, c3y, c4x, c4y, bx, by);
                cairo_close_path(cr);
                fillFlat(cr, i % 2 ? palette::yellow : palette::orange);
                cairo_new_path(cr);
            }
        } else {
            cairo_new_path(cr);
            cairo_arc(cr, cx, hubY, r1, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            // Running the inner circle backwards makes it a hole under cairo's default winding
            // rule; in the same direction the ring would fill as a disc.
            cairo_arc_negative(cr, cx, hubY, r0, 2 * M_PI, 0);
            fillFlat(cr, t.sidewall == 1 ? palette::white : palette::yellow);
            cairo_new_path(cr);
        }
    }

    // Rim.
    cairo_new_path(cr);
    circle(cr, cx, hubY, rr);
    fillRadial(cr, t.rim, cx - rr * 0.35, hubY - rr * 0.4, rr * 1.3, 0.35);
    outline(cr, lw * 0.9);
    spokeHoles(cr, t, cx, hubY, rr, lw);
    hubCap(cr, t, cx, hubY, rr, lw);
    // Shine on the rubber.
    cairo_new_path(cr);
    // With y down these angles, 198 to 252 degrees, fall on the upper left, the side the shading's
    // centre is moved towards.
    cairo_arc(cr, cx, cy + sag / 2, r * 0.82, M_PI * 1.1, M_PI * 1.4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_set_line_width(cr, lw * 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace assetgen::cars
