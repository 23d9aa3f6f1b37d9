/*
 * Builds glossy buttons, pictograms and small props out of cairo paths. The canvas-returning
 * functions pick a margin and hand over to the drawing functions: roundButtonCanvas calls
 * roundButton, which calls drawIcon, while labelSign puts text on a pillButton. Layers go down
 * back to front, shadow first, then shaded face, outline and gloss, so the order of calls decides
 * what stays visible. The cairo context carries the state between steps: a helper leaves a path in
 * it and the next call paints that path. Icon coordinates are fractions of the icon's size around
 * its centre, and y grows downwards, so a minus on y means up.
 */
#include "UiKit.hpp"

#include <cmath>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Paints the current path as a white pictogram part: fill, then ink outline.
void iconPart(cairo_t* cr, const Color& fill, double w)
{
    // The fill comes first because the outline is centred on the edge: filling afterwards would
    // cover the inner half of the ink.
    setColor(cr, fill);
    // A plain cairo_fill would clear the path and leave outline nothing to stroke.
    cairo_fill_preserve(cr);
    outline(cr, w);
}

// Adds the path and paints nothing, so a call to iconPart has to follow. Only x is mirrored by d:
// with cx = 50 and s = 100 the right arrow runs from its tail at 8 to its tip at 94, the left one
// from 92 to 6.
void arrowShape(cairo_t* cr, double cx, double cy, double s, bool right)
{
    // A fat rounded arrow pointing right (or left), in a square of side s.
    const double d = right ? 1 : -1;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - d * s * 0.42, cy - s * 0.14);
    cairo_line_to(cr, cx + d * s * 0.02, cy - s * 0.14);
    cairo_line_to(cr, cx + d * s * 0.02, cy - s * 0.36);
    cairo_line_to(cr, cx + d * s * 0.44, cy);
    cairo_line_to(cr, cx + d * s * 0.02, cy + s * 0.36);
    cairo_line_to(cr, cx + d * s * 0.02, cy + s * 0.14);
    cairo_line_to(cr, cx - d * s * 0.42, cy + s * 0.14);
    cairo_close_path(cr);
}

// Unlike arrowShape this one paints itself. The shape is not centred: it reaches from 0.42 s left
// of cx to only 0.02 s right of it, which keeps the right side free for the sound waves or the
// cross.
void speaker(cairo_t* cr, double cx, double cy, double s, const Color& fill, double w)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - s * 0.42, cy - s * 0.13);
    cairo_line_to(cr, cx - s * 0.22, cy - s * 0.13);
    cairo_line_to(cr, cx + s * 0.02, cy - s * 0.34);
    cairo_line_to(cr, cx + s * 0.02, cy + s * 0.34);
    cairo_line_to(cr, cx - s * 0.22, cy + s * 0.13);
    cairo_line_to(cr, cx - s * 0.42, cy + s * 0.13);
    cairo_close_path(cr);
    iconPart(cr, fill, w);
}
} // namespace

// The save and restore pair keeps the round joins, caps, colours and widths set here from leaking
// to the caller. Cairo does not save the path that way, so each case must finish its own path.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double s, const Color& fill)
{
    // Ink grows with the icon but never gets thinner than 2: s = 100 gives 6, while s = 20 would
    // give 1.2 and is raised to 2.
    const double w = std::max(2.0, s * 0.06);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (icon) {
    case Icon::Home: {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.44, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.32, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.32, cy + s * 0.38);
        cairo_line_to(cr, cx - s * 0.32, cy + s * 0.38);
        cairo_line_to(cr, cx - s * 0.32, cy - s * 0.02);
        cairo_line_to(cr, cx - s * 0.44, cy - s * 0.02);
        cairo_close_path(cr);
        iconPart(cr, fill, w);
        // The door ends at cy + 0.38 s, exactly on the house's bottom edge, and stays orange
        // whatever fill is passed.
        roundedRect(cr, cx - s * 0.09, cy + s * 0.1, s * 0.18, s * 0.28, s * 0.05);
        iconPart(cr, palette::orange, w * 0.8);
        break;
    }
    case Icon::Car:
        // toyCar reaches further above its cy than below it (0.32 against 0.24 of its width), so
        // the small shift down brings the picture close to the middle.
        toyCar(cr, cx, cy + s * 0.05, s * 0.9, fill);
        break;
    case Icon::Share: {
        const double r = s * 0.12;
        const double ax = cx - s * 0.25, ay = cy, bx = cx + s * 0.22, by = cy - s * 0.25, dx = cx + s * 0.22,
                     dy = cy + s * 0.25;
        // The links are stroked twice, wide in ink and then narrow in the fill colour, which
        // leaves an ink border on both sides: at s = 100 the widths 16 and 7 leave 4.5 each.
        // cairo_stroke clears the path, so it is laid out again for the second pass.
        cairo_set_line_width(cr, s * 0.16);
        setColor(cr, palette::ink);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, ax, ay);
        cairo_line_to(cr, dx, dy);
        cairo_stroke(cr);
        cairo_set_line_width(cr, s * 0.07);
        setColor(cr, fill);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, ax, ay);
        cairo_line_to(cr, dx, dy);
        cairo_stroke(cr);
        // The discs come after the links so that they cover the line ends.
        circle(cr, ax, ay, r);
        iconPart(cr, fill, w);
        circle(cr, bx, by, r);
        iconPart(cr, fill, w);
        circle(cr, dx, dy, r);
        iconPart(cr, fill, w);
        break;
    }
    case Icon::ShareArrow: {
        // A box with an arrow leaving it upwards.
        cairo_new_sub_path(cr);
        // The box is deliberately not closed: the gap from -0.18 s to 0.18 s in its top edge lets
        // the arrow's shaft, 0.14 s wide, pass through.
        cairo_move_to(cr, cx - s * 0.18, cy - s * 0.08);
        cairo_line_to(cr, cx - s * 0.36, cy - s * 0.08);
        cairo_line_to(cr, cx - s * 0.36, cy + s * 0.4);
        cairo_line_to(cr, cx + s * 0.36, cy + s * 0.4);
        cairo_line_to(cr, cx + s * 0.36, cy - s * 0.08);
        cairo_line_to(cr, cx + s * 0.18, cy - s * 0.08);
        setColor(cr, palette::ink);
        cairo_set_line_width(cr, s * 0.17);
        // Preserving the path lets the narrower stroke below follow the same line, leaving ink on
        // either side.
        cairo_stroke_preserve(cr);
        setColor(cr, fill);
        cairo_set_line_width(cr, s * 0.08);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.46);
        cairo_line_to(cr, cx + s * 0.22, cy - s * 0.22);
        cairo_line_to(cr, cx + s * 0.07, cy - s * 0.22);
        cairo_line_to(cr, cx + s * 0.07, cy + s * 0.16);
        cairo_line_to(cr, cx - s * 0.07, cy + s * 0.16);
        cairo_line_to(cr, cx - s * 0.07, cy - s * 0.22);
        cairo_line_to(cr, cx - s * 0.22, cy - s * 0.22);
        cairo_close_path(cr);
        iconPart(cr, fill, w);
        break;
    }
    case Icon::Message: {
        // A speech bubble with three dots.
        roundedRect(cr, cx - s * 0.42, cy - s * 0.34, s * 0.84, s * 0.56, s * 0.2);
        // The tail is added to the bubble's path, so one iconPart call paints both. It is left
        // open: filling closes it implicitly, but no ink line is drawn along its own top.
        cairo_move_to(cr, cx - s * 0.2, cy + s * 0.2);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.42);
        cairo_line_to(cr, cx + s * 0.02, cy + s * 0.2);
        iconPart(cr, fill, w);
        for (int i = -1; i <= 1; ++i) {
            circle(cr, cx + i * s * 0.2, cy - s * 0.06, s * 0.06);
            setColor(cr, palette::sky.darker(0.2));
            cairo_fill(cr);
        }
        break;
    }
    case Icon::Mail: {
        roundedRect(cr, cx - s * 0.42, cy - s * 0.28, s * 0.84, s * 0.56, s * 0.08);
        iconPart(cr, fill, w);
        // The flap is an open line that is only outlined; iconPart would fill it as a triangle.
        cairo_move_to(cr, cx - s * 0.38, cy - s * 0.22);
        cairo_line_to(cr, cx, cy + s * 0.06);
        cairo_line_to(cr, cx + s * 0.38, cy - s * 0.22);
        outline(cr, w);
        break;
    }
    case Icon::Save: {
        // A tray with an arrow going down into it.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.4, cy + s * 0.12);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.4);
        cairo_line_to(cr, cx + s * 0.4, cy + s * 0.4);
        cairo_line_to(cr, cx + s * 0.4, cy + s * 0.12);
        setColor(cr, palette::ink);
        cairo_set_line_width(cr, s * 0.17);
        cairo_stroke_preserve(cr);
        setColor(cr, fill);
        cairo_set_line_width(cr, s * 0.08);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        // The tip stops at cy + 0.26 s, above the tray's floor at 0.4 s, and the arrow is painted
        // last so it stands in front of the tray.
        cairo_move_to(cr, cx, cy + s * 0.26);
        cairo_line_to(cr, cx + s * 0.24, cy);
        cairo_line_to(cr, cx + s * 0.08, cy);
        cairo_line_to(cr, cx + s * 0.08, cy - s * 0.42);
        cairo_line_to(cr, cx - s * 0.08, cy - s * 0.42);
        cairo_line_to(cr, cx - s * 0.08, cy);
        cairo_line_to(cr, cx - s * 0.24, cy);
        cairo_close_path(cr);
        iconPart(cr, fill, w);
        break;
    }
    case Icon::Back:
    case Icon::Prev:
        arrowShape(cr, cx, cy, s, false);
        iconPart(cr, fill, w);
        break;
    case Icon::Next:
        arrowShape(cr, cx, cy, s, true);
        iconPart(cr, fill, w);
        break;
    case Icon::Play: {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.26, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.4, cy);
        cairo_line_to(cr, cx - s * 0.26, cy + s * 0.38);
        cairo_close_path(cr);
        iconPart(cr, fill, w * 1.2);
        break;
    }
    case Icon::Replay: {
        const double r = s * 0.3;
        cairo_set_line_width(cr, s * 0.2);
        setColor(cr, palette::ink);
        // With y downwards, increasing angles run clockwise on screen. The arc goes from -63 to
        // 261 degrees, 324 in all, and leaves a gap of 36 degrees near the top.
        cairo_arc(cr, cx, cy, r, -kPi * 0.35, kPi * 1.45);
        cairo_stroke(cr);
        cairo_set_line_width(cr, s * 0.1);
        setColor(cr, fill);
        cairo_arc(cr, cx, cy, r, -kPi * 0.35, kPi * 1.45);
        cairo_stroke(cr);
        // Arrow head at the start of the arc, pointing clockwise.
        const double a = -kPi * 0.35;
        // Only the head's position follows the angle; its three corner offsets are fixed. Changing
        // the arc's start therefore moves the head without turning it, and the offsets must be
        // adjusted too.
        const double hx = cx + r * std::cos(a), hy = cy + r * std::sin(a);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, hx - s * 0.2, hy - s * 0.14);
        cairo_line_to(cr, hx + s * 0.16, hy - s * 0.2);
        cairo_line_to(cr, hx + s * 0.04, hy + s * 0.16);
        cairo_close_path(cr);
        iconPart(cr, fill, w);
        break;
    }
    case Icon::SoundOn:
    case Icon::SoundOff: {
        const double sx = cx - s * 0.1;
        speaker(cr, sx, cy, s, fill, w);
        if (icon == Icon::SoundOn) {
            // At s = 100 the waves have radii 28 and 42 with ink 14 wide, so the inner band ends
            // at 35 just where the outer one begins. A wider ink stroke would make the second wave
            // cover part of the first.
            for (int i = 1; i <= 2; ++i) {
                const double r = s * (0.14 + 0.14 * i);
                setColor(cr, palette::ink);
                cairo_set_line_width(cr, s * 0.14);
                cairo_arc(cr, sx + s * 0.06, cy, r, -kPi / 4, kPi / 4);
                cairo_stroke(cr);
                setColor(cr, fill);
                cairo_set_line_width(cr, s * 0.06);
                cairo_arc(cr, sx + s * 0.06, cy, r, -kPi / 4, kPi / 4);
                cairo_stroke(cr);
            }
        } else {
            const double x0 = cx + s * 0.12, x1 = cx + s * 0.42, y0 = cy - s * 0.15, y1 = cy + s * 0.15;
            // Both bars are inked before either is coloured. Finishing one bar at a time would
            // draw the second bar's ink across the first bar's colour at the crossing.
            for (int pass = 0; pass < 2; ++pass) {
                setColor(cr, pass ? palette::red.lighter(0.1) : palette::ink);
                cairo_set_line_width(cr, pass ? s * 0.07 : s * 0.15);
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
                cairo_move_to(cr, x1, y0);
                cairo_line_to(cr, x0, y1);
                cairo_stroke(cr);
            }
        }
        break;
    }
    case Icon::Menu: {
        for (int i = -1; i <= 1; ++i) {
            // The corner radius is half the bar's height, which makes the ends semicircles. At s =
            // 100 the bars cover -31 to -17, -7 to 7 and 17 to 31 around cy.
            roundedRect(cr, cx - s * 0.36, cy + i * s * 0.24 - s * 0.07, s * 0.72, s * 0.14, s * 0.07);
            iconPart(cr, fill, w);
        }
        break;
    }
    case Icon::Close: {
        // Ink for both strokes first, then the colour for both, as for the muted speaker's cross,
        // so that the crossing stays clean.
        for (int pass = 0; pass < 2; ++pass) {
            setColor(cr, pass ? fill : palette::ink);
            cairo_set_line_width(cr, pass ? s * 0.12 : s * 0.22);
            cairo_move_to(cr, cx - s * 0.28, cy - s * 0.28);
            cairo_line_to(cr, cx + s * 0.28, cy + s * 0.28);
            cairo_move_to(cr, cx + s * 0.28, cy - s * 0.28);
            cairo_line_to(cr, cx - s * 0.28, cy + s * 0.28);
            cairo_stroke(cr);
        }
        break;
    }
    case Icon::Check: {
        for (int pass = 0; pass < 2; ++pass) {
            setColor(cr, pass ? fill : palette::ink);
            cairo_set_line_width(cr, pass ? s * 0.12 : s * 0.22);
            // The tick is one continuous line, so the round join set at the top shapes its bend.
            cairo_move_to(cr, cx - s * 0.3, cy);
            cairo_line_to(cr, cx - s * 0.08, cy + s * 0.24);
            cairo_line_to(cr, cx + s * 0.32, cy - s * 0.26);
            cairo_stroke(cr);
        }
        break;
    }
    case Icon::Tyre:
        // The fill colour has no effect here: the tyre brings its own rubber and the default hub
        // colour.
        simpleTyre(cr, cx, cy, s * 0.42);
        break;
    // Values without a case of their own, such as Brush or Fuel, come out as a plain disc. Because
    // of this default, a newly added icon also compiles and draws a disc until it gets a case.
    default: {
        // Remaining pictograms are drawn by the screens that need them.
        circle(cr, cx, cy, s * 0.3);
        iconPart(cr, fill, w);
        break;
    }
    }
    cairo_restore(cr);
}

void roundButton(cairo_t* cr, double cx, double cy, double r, const Color& base, Icon icon, double iconScale)
{
    const double w = std::max(3.0, r * 0.09);
    // Drop shadow under the disc.
    circle(cr, cx, cy + r * 0.07, r);
    setColor(cr, palette::ink.alpha(0.35));
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    // The shading centre sits up and to the left to suggest light from there. The outline next
    // strokes this same circle, so the fill has to leave the path in place.
    fillRadial(cr, base, cx - r * 0.3, cy - r * 0.4, r * 1.4, 0.35);
    outline(cr, w);
    // Inner rim gives the button a pressable edge.
    circle(cr, cx, cy, r * 0.84);
    setColor(cr, base.darker(0.25).alpha(0.5));
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    gloss(cr, cx - r * 0.5, cy - r * 0.8, r * 1.0, r * 0.42, 0.45);
    // The icon goes over the gloss and so keeps its full colour. Its square of side 1.15 r has a
    // half diagonal of about 0.81 r, just within the rim at 0.84 r; an iconScale much above 1 lets
    // the corners cross the rim.
    drawIcon(cr, icon, cx, cy + r * 0.03, r * 1.15 * iconScale);
}

// The shadow hangs 0.05 h below the given rectangle and half the outline lies outside it, so
// callers need a margin around x, y, w and h. For 200 x 60 the corner radius is 21, the outline
// 4.2 and the shadow offset 3.
void pillButton(cairo_t* cr, double x, double y, double w, double h, const Color& base)
{
    const double r = std::min(w, h) * 0.35;
    const double lw = std::max(3.0, std::min(w, h) * 0.07);
    roundedRect(cr, x, y + h * 0.05, w, h, r);
    setColor(cr, palette::ink.alpha(0.35));
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, r);
    fillShaded(cr, base, y, y + h, 0.25);
    outline(cr, lw);
    gloss(cr, x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.28, 0.45);
}

Canvas roundButtonCanvas(int size, const Color& base, Icon icon, double iconScale)
{
    Canvas c(size, size);
    // The margin is at least 4, so size must be above 8 for a positive radius. A size of 128 gives
    // r = 56.32 centred at y = 61.44; the slight lift leaves room for the shadow, which ends near
    // 121.7.
    const double r = size / 2.0 - std::max(4.0, size * 0.06);
    roundButton(c.cr(), size / 2.0, size / 2.0 - size * 0.02, r, base, icon, iconScale);
    return c;
}

Canvas labelSign(int w, int h, const std::string& text, const Color& base, const Color& textColor)
{
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double m = std::max(4.0, h * 0.08);
    // The height loses 2.4 m rather than 2 m to make room for the shadow. With h = 100, m is 8 and
    // the pill covers y 8 to 88.8, its shadow reaching about 92.8.
    pillButton(cr, m, m, w - 2 * m, h - 2.4 * m, base);
    label(cr, text, w / 2.0, h / 2.0 - m * 0.3, (h - 2 * m) * 0.48, textColor, palette::ink, w - 4 * m);
    return c;
}

void toyCar(cairo_t* cr, double cx, double cy, double width, const Color& body)
{
    const double s = width;
    const double lw = std::max(2.0, s * 0.05);
    cairo_save(cr);
    // Cabin.
    cairo_new_sub_path(cr);
    // The cabin's and window's lower edges lie below the body's top at cy - 0.1 s. The body is
    // painted after them and hides those edges, so the parts must keep this order.
    cairo_move_to(cr, cx - s * 0.28, cy - s * 0.06);
    cairo_curve_to(cr, cx - s * 0.22, cy - s * 0.3, cx - s * 0.16, cy - s * 0.32, cx, cy - s * 0.32);
    cairo_curve_to(cr, cx + s * 0.12, cy - s * 0.32, cx + s * 0.18, cy - s * 0.28, cx + s * 0.26,
                   cy - s * 0.06);
    cairo_close_path(cr);
    iconPart(cr, body, lw);
    // Window.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - s * 0.19, cy - s * 0.08);
    cairo_curve_to(cr, cx - s * 0.15, cy - s * 0.24, cx - s * 0.1, cy - s * 0.25, cx, cy - s * 0.25);
    cairo_curve_to(cr, cx + s * 0.1, cy - s * 0.25, cx + s * 0.13, cy - s * 0.22, cx + s * 0.17,
                   cy - s * 0.08);
    cairo_close_path(cr);
    iconPart(cr, palette::glass, lw * 0.6);
    // Body.
    roundedRect(cr, cx - s * 0.46, cy - s * 0.1, s * 0.92, s * 0.22, s * 0.09);
    iconPart(cr, body, lw);
    // Wheels.
    for (double wx : {-0.26, 0.26}) {
        circle(cr, cx + wx * s, cy + s * 0.13, s * 0.11);
        iconPart(cr, palette::tyre, lw);
        circle(cr, cx + wx * s, cy + s * 0.13, s * 0.045);
        setColor(cr, palette::steel);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Sets colour and line width without restoring them; toyCar and drawIcon do their own saving,
// other callers have to expect the change.
void simpleTyre(cairo_t* cr, double cx, double cy, double r, const Color& hub)
{
    const double lw = std::max(2.0, r * 0.07);
    circle(cr, cx, cy, r);
    fillRadial(cr, palette::tyre, cx - r * 0.3, cy - r * 0.3, r * 1.3, 0.25);
    outline(cr, lw);
    // Tread blocks.
    setColor(cr, palette::tyre.lighter(0.15));
    cairo_set_line_width(cr, r * 0.08);
    for (int i = 0; i < 16; ++i) {
        const double a = i * 2 * kPi / 16;
        // Starting each tick with a move keeps the sixteen apart within one path, so a single
        // stroke paints them all.
        cairo_move_to(cr, cx + r * 0.82 * std::cos(a), cy + r * 0.82 * std::sin(a));
        cairo_line_to(cr, cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a));
    }
    cairo_stroke(cr);
    circle(cr, cx, cy, r * 0.55);
    fillRadial(cr, hub, cx - r * 0.2, cy - r * 0.2, r * 0.7, 0.3);
    outline(cr, lw * 0.8);
    for (int i = 0; i < 5; ++i) {
        // Starting at -90 degrees puts the first bolt at the top, the others following every 72
        // degrees. They cover 0.26 r to 0.38 r, clear of the cap at 0.14 r and the hub's edge at
        // 0.55 r.
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        circle(cr, cx + r * 0.32 * std::cos(a), cy + r * 0.32 * std::sin(a), r * 0.06);
        setColor(cr, hub.darker(0.4));
        cairo_fill(cr);
    }
    circle(cr, cx, cy, r * 0.14);
    fillFlat(cr, hub.lighter(0.3));
    outline(cr, lw * 0.6);
}

// Only adds the path; the caller fills and outlines it. A holeR of zero or less gives a solid
// wheel.
void gear(cairo_t* cr, double cx, double cy, double outer, double inner, int teeth, double holeR)
{
    cairo_new_sub_path(cr);
    const double step = 2 * kPi / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * step;
        // With 12 teeth a step is 30 degrees: the root runs to 4.5, the flank rises to 10.5, the
        // top lasts to 19.5 and the fall ends at 25.5. The rest of the root is drawn by the line
        // to the next tooth, so roots and tops both span 9 degrees.
        const double a1 = a + step * 0.15, a2 = a + step * 0.35, a3 = a + step * 0.65, a4 = a + step * 0.85;
        auto pt = [&](double ang, double rad) {
            return std::pair{cx + rad * std::cos(ang), cy + rad * std::sin(ang)};
        };
        auto [x0, y0] = pt(a, inner);
        if (i == 0)
            cairo_move_to(cr, x0, y0);
        else
            cairo_line_to(cr, x0, y0);
        auto [x1, y1] = pt(a1, inner);
        cairo_line_to(cr, x1, y1);
        auto [x2, y2] = pt(a2, outer);
        cairo_line_to(cr, x2, y2);
        auto [x3, y3] = pt(a3, outer);
        cairo_line_to(cr, x3, y3);
        auto [x4, y4] = pt(a4, inner);
        cairo_line_to(cr, x4, y4);
    }
    cairo_close_path(cr);
    if (holeR > 0) {
        cairo_new_sub_path(cr);
        // The hole runs against the rim's direction, so under cairo's default winding rule the two
        // cancel and the centre stays empty. A plain cairo_arc would run the same way and the hole
        // would be filled.
        cairo_arc_negative(cr, cx, cy, holeR, 2 * kPi, 0);
        cairo_close_path(cr);
    }
}

// The disc fills the canvas to the edge: its shadow ends at 100 + 4 + 46 = 150, the canvas height,
// so a larger radius or a lower centre would be cut off.
Canvas hangingButton(const Color& base, const std::function<void(cairo_t*, double, double, double)>& icon)
{
    Canvas c(150, 150);
    cairo_t* cr = c.cr();
    const double cx = kHangingDiscX, cy = kHangingDiscY, r = kHangingDiscR;
    // The hanger: a round top ring, then an upright link whose foot is behind the disc.
    auto steel = [cr] {
        setColor(cr, palette::ink);
        cairo_set_line_width(cr, 9);
        cairo_stroke_preserve(cr);
        setColor(cr, palette::steel.lighter(0.2));
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
    };
    // The link covers y 31 to 69 and the disc starts at 54. Being drawn first, its foot disappears
    // behind the disc.
    roundedRect(cr, cx - 11, 31, 22, 38, 11);
    steel();
    circle(cr, cx, 17, 10);
    steel();
    circle(cr, cx, cy + 4, r);
    setColor(cr, palette::ink.alpha(0.35));
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    fillRadial(cr, base, cx - r * 0.3, cy - r * 0.45, r * 1.5, 0.4);
    outline(cr, 6);
    circle(cr, cx, cy, r * 0.86);
    setColor(cr, palette::white.alpha(0.55));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Calling an empty std::function would throw, so a button without a pictogram skips this. The
    // size passed is 73.6, a square whose corners lie outside the disc, and nothing clips it: the
    // callback has to keep its drawing within the circle.
    if (icon) icon(cr, cx, cy + 2, r * 1.6);
    // Here the gloss comes last and lies over the pictogram, the reverse of roundButton.
    gloss(cr, cx - r * 0.55, cy - r * 0.86, r * 1.1, r * 0.34, 0.4);
    return c;
}

} // namespace assetgen
