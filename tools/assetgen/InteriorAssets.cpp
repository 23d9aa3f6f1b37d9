// The interior cleaning overlay and the sparkles.
//
// Geometry (design points, y up): the interior picture fills the window; the
// seven dust pieces sit at fixed points (scaled 0.7); the vacuum pipe
// "Inner_Clean_Pipe.png" (200 x 760, anchor (0.4, 0.5) = picture (80, 380))
// carries its nozzle tip 25 right and 325 above the anchor = picture (105, 55);
// the cleaner body "NEW_CLEANER1.png" is centred 20 right of the anchor and is
// drawn under the pipe, so the wand rises out of it. The pipe's box reaches 380
// below the anchor, so a finger low on the screen can hold it while the tip
// cleans the floor; dust 6 (a cobweb) hangs from above the window's top edge
// down to design y ~683 so the tip (at most ~725) reaches it.
#include "CareTools.hpp"
#include "Registry.hpp"
#include "UiKit.hpp"

#include <cmath>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The four colours that change between the three views; everything else in insideView takes fixed
// palette colours. registerInteriorAssets fills this by position, so the order seat, dash, lining,
// mat has to match the rows of its table.
struct InteriorColors {
    Color seat, dash, lining, mat;
};

// Paints back to front on a 1024 x 768 canvas with y growing downward, unlike the design points.
// Each block covers part of what came before, so moving one changes what stays visible. The
// variant picks only the toy at the end; a value outside 1 to 3 draws none.
void insideView(Canvas& c, const InteriorColors& k, int variant)
{
    cairo_t* cr = c.cr();
    // Door panels all round, a dark footwell under the dashboard.
    cairo_rectangle(cr, 0, 0, 1024, 768);
    // This first fill spans the whole canvas, so gaps between later shapes show door panel instead
    // of transparency.
    fillShaded(cr, k.lining.darker(0.12), 0, 768, 0.1);
    cairo_new_path(cr);
    // Runs from 420 to 570, overlapping the dashboard's lower edge (430) and the floor's upper
    // edge (560) by 10 each, so no strip of door panel shows between them.
    cairo_rectangle(cr, 0, 420, 1024, 150);
    fillShaded(cr, k.dash.darker(0.45), 420, 570, 0.15);
    cairo_new_path(cr);
    // Roof lining.
    cairo_rectangle(cr, 0, 0, 1024, 160);
    fillShaded(cr, k.lining, 0, 160, 0.12);
    cairo_new_path(cr);
    // Windscreen with a view of the garage and its lamp.
    cairo_new_path(cr);
    cairo_move_to(cr, 90, 330);
    cairo_curve_to(cr, 150, 150, 300, 120, 512, 118);
    cairo_curve_to(cr, 724, 120, 874, 150, 934, 330);
    cairo_close_path(cr);
    fillShaded(cr, Color::hex(0xA9E4F7), 118, 330, 0.3);
    cairo_save(cr);
    // The clip keeps the garage view inside the glass. Preserving leaves the windscreen path
    // current, so it has to be dropped before the wall rectangle is added, or both would be filled
    // together.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 250, 1024, 100);
    fillFlat(cr, Color::hex(0xC9D6E3));
    cairo_new_path(cr);
    // Seven panels, at x = 150, 270 and so on to 870. The last would reach 940, past the curved
    // glass, and the clip trims it.
    for (double x = 150; x < 900; x += 120) {
        roundedRect(cr, x, 200, 70, 50, 6);
        fillFlat(cr, palette::white.alpha(0.6));
        cairo_new_path(cr);
    }
    gloss(cr, 180, 140, 200, 26, 0.5);
    cairo_restore(cr);
    // The windscreen is traced a second time because its path was discarded above, and
    // cairo_restore brings back the clip and colours but not a path. Keep these points equal to
    // the first set, or the outline leaves the glass.
    cairo_move_to(cr, 90, 330);
    cairo_curve_to(cr, 150, 150, 300, 120, 512, 118);
    cairo_curve_to(cr, 724, 120, 874, 150, 934, 330);
    outline(cr, line::thick);
    // A-pillars and the rear-view mirror.
    for (double d : {-1.0, 1.0}) {
        cairo_move_to(cr, 512 + d * 422, 330);
        cairo_curve_to(cr, 512 + d * 370, 160, 512 + d * 300, 110, 512 + d * 160, 96);
        cairo_line_to(cr, 512 + d * 560, 96);
        cairo_line_to(cr, 512 + d * 560, 330);
        cairo_close_path(cr);
        part(cr, k.lining.darker(0.1));
    }
    roundedRect(cr, 440, 118, 144, 40, 14);
    part(cr, palette::darkGrey);
    roundedRect(cr, 452, 126, 120, 24, 10);
    part(cr, palette::glass);
    // Dome light.
    roundedRect(cr, 470, 20, 84, 34, 14);
    part(cr, palette::yellow.lighter(0.4));
    // Dashboard.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 320);
    // The top edge bulges upward: with both control points at 280 it reaches y = 290 in the middle
    // and 320 at the sides, which hides the windscreen's lower edge at 330.
    cairo_curve_to(cr, 300, 280, 724, 280, 1024, 320);
    cairo_line_to(cr, 1024, 430);
    cairo_line_to(cr, 0, 430);
    cairo_close_path(cr);
    part(cr, k.dash, line::thick);
    // Dials and a radio.
    for (double x : {230.0, 320.0}) {
        circle(cr, x, 350, 34);
        part(cr, palette::white);
        cairo_move_to(cr, x, 350);
        cairo_line_to(cr, x + 20, 336);
        outline(cr, 4, palette::red);
    }
    roundedRect(cr, 452, 322, 120, 60, 10);
    part(cr, palette::darkGrey);
    roundedRect(cr, 464, 332, 60, 22, 4);
    part(cr, palette::lime);
    for (int i = 0; i < 3; ++i) {
        // The remainder shifts the middle button sideways, giving a zigzag: (544, 340), (558,
        // 352), (544, 364).
        circle(cr, 544 + (i % 2) * 14, 340 + i * 12, 5);
        part(cr, palette::orange, 2.5);
    }
    // Glove box on the right (under dust 5's place on the dashboard top).
    roundedRect(cr, 700, 336, 200, 70, 16);
    part(cr, k.dash.lighter(0.12));
    roundedRect(cr, 780, 360, 40, 12, 6);
    part(cr, palette::steel, 3);
    // Steering wheel.
    circle(cr, 270, 440, 120);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 40);
    cairo_stroke(cr);
    circle(cr, 270, 440, 120);
    setColor(cr, palette::darkGrey.lighter(0.1));
    cairo_set_line_width(cr, 28);
    cairo_stroke(cr);
    // With y downward, 0.1 and 0.9 of pi point slightly down to the right and left, and 1.5 pi
    // points straight up. Length 110 ends inside the grey rim band, which covers radius 106 to
    // 134.
    for (double a : {kPi * 0.1, kPi * 0.9, kPi * 1.5}) {
        cairo_move_to(cr, 270, 440);
        cairo_line_to(cr, 270 + 110 * std::cos(a), 440 + 110 * std::sin(a));
    }
    outline(cr, 26);
    // Same angles and length as the ink pass. Widths 26 and 14 again leave a 6 pixel border, and
    // the hub drawn next covers the point where the spokes meet.
    for (double a : {kPi * 0.1, kPi * 0.9, kPi * 1.5}) {
        cairo_move_to(cr, 270, 440);
        cairo_line_to(cr, 270 + 110 * std::cos(a), 440 + 110 * std::sin(a));
    }
    outline(cr, 14, palette::darkGrey.lighter(0.1));
    circle(cr, 270, 440, 36);
    part(cr, palette::red);
    star(cr, 270, 440, 18);
    part(cr, palette::yellow, 3);
    // Floor with mats.
    cairo_rectangle(cr, 0, 560, 1024, 208);
    fillShaded(cr, palette::darkGrey.lighter(0.15), 560, 768, 0.1);
    cairo_new_path(cr);
    for (double x : {60.0, 420.0, 760.0}) {
        roundedRect(cr, x, 590, 220, 150, 26);
        part(cr, k.mat);
        // Five grooves, at y = 615, 639, 663, 687 and 711; the next, 735, fails the test, so the
        // mat's rounded lower edge at 740 stays free.
        for (double y = 615; y < 730; y += 24) {
            cairo_move_to(cr, x + 24, y);
            cairo_line_to(cr, x + 196, y);
        }
        outline(cr, 3, k.mat.darker(0.3));
    }
    // The two front seats with headrests.
    for (double cx : {300.0, 724.0}) {
        roundedRect(cr, cx - 150, 460, 300, 220, 60);
        part(cr, k.seat, line::thick);
        roundedRect(cr, cx - 120, 480, 240, 170, 44);
        setColor(cr, k.seat.lighter(0.2));
        cairo_fill(cr);
        // Three seams, at cx - 60, cx and cx + 60. The steps are whole numbers, which a double
        // holds exactly, so the <= test reliably includes the last one.
        for (double x = cx - 60; x <= cx + 60; x += 60) {
            cairo_move_to(cr, x, 490);
            cairo_line_to(cr, x, 640);
        }
        outline(cr, 4, k.seat.darker(0.3));
        roundedRect(cr, cx - 80, 400, 160, 80, 30);
        part(cr, k.seat, line::thick);
        roundedRect(cr, cx - 20, 470, 12, 20, 4);
        roundedRect(cr, cx + 8, 470, 12, 20, 4);
        part(cr, palette::steel, 3);
    }
    // Centre console between the seats (dust 3 sits here).
    roundedRect(cr, 462, 520, 100, 160, 20);
    part(cr, k.dash.darker(0.1));
    roundedRect(cr, 490, 540, 44, 60, 14);
    part(cr, palette::darkGrey);
    // A little toy on the dashboard per variant, so the three views differ.
    if (variant == 1) {
        star(cr, 640, 300, 24);
        part(cr, palette::yellow, 4);
    }
    if (variant == 2) {
        heart(cr, 640, 300, 22);
        part(cr, palette::pink, 4);
    }
    if (variant == 3) {
        circle(cr, 640, 296, 22);
        part(cr, palette::lime, 4);
        circle(cr, 632, 290, 4);
        fillFlat(cr, palette::ink);
        cairo_new_path(cr);
        circle(cr, 648, 290, 4);
        fillFlat(cr, palette::ink);
        cairo_new_path(cr);
    }
}

// ---------------------------------------------------------------- dust

void dustBunny(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    Rng rng(101);
    double xy[24];
    for (int i = 0; i < 12; ++i) {
        const double a = i * 2 * kPi / 12;
        // Even points reach further out than odd ones, which makes the edge tufty, with up to 10
        // percent of jitter. On the 170 wide canvas the longest reach is 170 * 0.42 * 1.1 = 78.5,
        // inside the half width of 85.
        const double r = (i % 2 ? 0.34 : 0.42) * rng.uniform(0.9, 1.1);
        xy[2 * i] = w / 2 + w * r * std::cos(a);
        xy[2 * i + 1] = h * 0.55 + h * r * 0.8 * std::sin(a);
    }
    blob(cr, xy, 12);
    fillRadial(cr, palette::grey, w * 0.4, h * 0.4, w * 0.6, 0.3);
    outline(cr, line::normal);
    for (int i = 0; i < 14; ++i) {
        // Hairs start at 0.15 to 0.4 of the size from the centre, using the same squashed ellipse
        // as the outline (factor 0.8 in height), so they follow the body's shape.
        const double a = rng.uniform(0, 2 * kPi), r = rng.uniform(0.15, 0.4);
        cairo_move_to(cr, w / 2 + w * r * std::cos(a), h * 0.55 + h * r * 0.8 * std::sin(a));
        cairo_rel_line_to(cr, rng.uniform(-10, 10), rng.uniform(-10, 10));
    }
    outline(cr, 3, palette::darkGrey);
    for (double d : {-16.0, 16.0}) {
        circle(cr, w / 2 + d, h * 0.5, 9);
        fillFlat(cr, palette::white);
        outline(cr, 3);
        circle(cr, w / 2 + d + 2, h * 0.5 + 1, 4);
        fillFlat(cr, palette::ink);
        cairo_new_path(cr);
    }
}

void crumbs(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // A bitten cookie and crumbs.
    cairo_new_path(cr);
    // The arc stops short of a full circle and leaves a gap on the right. The negative arc then
    // runs backward from 1.4 pi through pi to 0.6 pi, so it bulges left into the cookie as the
    // bite; cairo joins the two arcs with a straight line.
    cairo_arc(cr, w * 0.4, h * 0.5, h * 0.36, 0.7, 2 * kPi - 0.2);
    cairo_arc_negative(cr, w * 0.4 + h * 0.36, h * 0.42, h * 0.12, kPi * 1.4, kPi * 0.6);
    cairo_close_path(cr);
    part(cr, palette::tan);
    Rng rng(102);
    for (int i = 0; i < 5; ++i) {
        // On the 170 x 120 canvas the cookie's centre is x = 68, so a chip reaches at most 68 + 20
        // + 5 = 93, short of the bite, whose leftmost point is about 97.
        circle(cr, w * 0.4 + rng.uniform(-20, 20), h * 0.5 + rng.uniform(-20, 20), 5);
        fillFlat(cr, palette::brown.darker(0.3));
        cairo_new_path(cr);
    }
    for (int i = 0; i < 9; ++i) {
        // The margin of 12 exceeds the largest radius of 9, so a crumb and its thin outline stay
        // on the canvas at the right and bottom.
        const double x = rng.uniform(w * 0.6, w - 12), y = rng.uniform(h * 0.3, h - 12),
                     r = rng.uniform(4, 9);
        circle(cr, x, y, r);
        part(cr, palette::tan, 3);
    }
}

void leaves(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const Color cols[] = {palette::orange, palette::yellow.darker(0.1), palette::red,
                          palette::brown.lighter(0.2)};
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        // Translate comes before rotate, so each leaf, drawn around the origin, turns about its
        // own centre. On the 180 x 120 canvas the first sits at (45, 56.4) and the second at
        // (75.6, 75.6), stepping right while alternating in height.
        cairo_translate(cr, w * (0.25 + 0.17 * i), h * (0.55 + 0.08 * ((i % 2) ? 1 : -1)));
        cairo_rotate(cr, -0.8 + 0.55 * i);
        cairo_move_to(cr, -38, 0);
        cairo_curve_to(cr, -20, -26, 20, -26, 38, 0);
        cairo_curve_to(cr, 20, 26, -20, 26, -38, 0);
        cairo_close_path(cr);
        part(cr, cols[i]);
        cairo_move_to(cr, -34, 0);
        cairo_line_to(cr, 34, 0);
        outline(cr, 3);
        // Without this, the next leaf's shift and turn would add to this one's.
        cairo_restore(cr);
    }
}

void sand(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Five x, y pairs form the heap, with its top in the middle at 0.3 of the height; the count
    // passed to blob must match the number of pairs.
    const double xy[] = {10,      h - 10,   w * 0.25, h * 0.45, w * 0.5,
                         h * 0.3, w * 0.75, h * 0.45, w - 10,   h - 10};
    blob(cr, xy, 5);
    part(cr, palette::tan.lighter(0.2));
    // A shell on the pile.
    cairo_new_path(cr);
    // Starting at the hinge makes cairo_arc add a line from there to the rim. From pi to 2 pi is
    // the upper half here, because y grows downward.
    cairo_move_to(cr, w * 0.58, h * 0.62);
    cairo_arc(cr, w * 0.58, h * 0.62, 22, kPi, 2 * kPi);
    cairo_close_path(cr);
    part(cr, palette::pink.lighter(0.3), 3.5);
    for (int i = 1; i < 5; ++i) {
        // Four ribs split the half circle into five equal parts of 36 degrees, at 216, 252, 288
        // and 324 degrees. Their length of 20 stops 2 short of the shell's rim.
        const double a = kPi + i * kPi / 5;
        cairo_move_to(cr, w * 0.58, h * 0.62);
        cairo_line_to(cr, w * 0.58 + 20 * std::cos(a), h * 0.62 + 20 * std::sin(a));
    }
    outline(cr, 2.5);
}

void dustCloud(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double xy[] = {w * 0.12, h * 0.7,  w * 0.18, h * 0.35, w * 0.4,  h * 0.2, w * 0.62,
                         h * 0.25, w * 0.86, h * 0.4,  w * 0.9,  h * 0.72, w * 0.5, h * 0.85};
    blob(cr, xy, 7);
    setColor(cr, Color::hex(0xB8A48A).alpha(0.85));
    // Preserving keeps the cloud's path for the outline. The fill is partly transparent, so the
    // interior picture shows faintly through it.
    cairo_fill_preserve(cr);
    outline(cr, 4, palette::brown.darker(0.2));
    Rng rng(105);
    for (int i = 0; i < 16; ++i) {
        // Each speck is filled on its own, so where two translucent specks overlap the brown gets
        // darker.
        circle(cr, rng.uniform(w * 0.2, w * 0.8), rng.uniform(h * 0.3, h * 0.75), rng.uniform(3, 7));
        setColor(cr, palette::brown.alpha(0.6));
        cairo_fill(cr);
    }
}

void cobweb(Canvas& c)
{
    // Hangs from the top edge: a web in the upper part, a spider on its thread
    // at the bottom (the part that reaches down into the window).
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double cx = w / 2, cy = 6;
    setColor(cr, palette::white.alpha(0.95));
    // Pass 0 lays the whole web and thread in ink 6 wide, pass 1 repeats it in white 3 wide,
    // leaving a 1.5 pixel dark edge that keeps the web visible on light backgrounds. Completing
    // the ink first keeps dark lines from crossing over white ones.
    for (int pass = 0; pass < 2; ++pass) {
        setColor(cr, pass ? palette::white : palette::ink.alpha(0.6));
        cairo_set_line_width(cr, pass ? 3 : 6);
        for (int i = 0; i <= 6; ++i) {
            // Seven spokes fan downward from 9 to 171 degrees, just short of horizontal. The ring
            // loop repeats this formula so its corners lie on the spokes; change both together.
            const double a = kPi * (0.05 + 0.9 * i / 6);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + 120 * std::cos(a), cy + 150 * std::sin(a));
        }
        for (int ring = 1; ring <= 4; ++ring) {
            for (int i = 0; i <= 6; ++i) {
                const double a = kPi * (0.05 + 0.9 * i / 6);
                // Ring 4 reaches 120 across and 148 down, almost the full spoke length of 120 and
                // 150, so the web ends close to its outer ring.
                const double x = cx + 30 * ring * std::cos(a), y = cy + 37 * ring * std::sin(a);
                // The first corner starts a new line; otherwise each ring would be joined to the
                // end of the previous one.
                if (i == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
        }
        cairo_stroke(cr);
        // The spider's thread.
        cairo_move_to(cr, cx, 150);
        // At height 320 the thread ends at 250, while the spider's body begins at 274 - 30 = 244,
        // so the body drawn later hides the end.
        cairo_line_to(cr, cx, h - 70);
        cairo_stroke(cr);
    }
    // The spider: round and friendly.
    const double sy = h - 46;
    // Four legs a side, mirrored by d, with feet 12 further down each time. They go before the
    // body so that it covers their common starting point.
    for (int i = 0; i < 4; ++i)
        for (double d : {-1.0, 1.0}) {
            cairo_move_to(cr, cx, sy);
            cairo_curve_to(cr, cx + d * 30, sy - 26 + i * 12, cx + d * 44, sy - 16 + i * 14, cx + d * 50,
                           sy + i * 12);
        }
    outline(cr, 5);
    circle(cr, cx, sy, 30);
    fillRadial(cr, palette::purple, cx - 10, sy - 10, 40, 0.3);
    outline(cr, line::normal);
    for (double d : {-10.0, 10.0}) {
        circle(cr, cx + d, sy - 6, 8);
        fillFlat(cr, palette::white);
        outline(cr, 2.5);
        circle(cr, cx + d, sy - 4, 3.5);
        fillFlat(cr, palette::ink);
        // The path has to be empty before the smile: cairo_arc would draw a straight line to it
        // from any point left over from the eye.
        cairo_new_path(cr);
    }
    cairo_arc(cr, cx, sy + 6, 9, 0.2, kPi - 0.2);
    outline(cr, 3);
}

void wrapper(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // A candy wrapper and a crumpled paper ball.
    cairo_save(cr);
    cairo_translate(cr, w * 0.35, h * 0.5);
    cairo_rotate(cr, -0.3);
    roundedRect(cr, -26, -18, 52, 36, 14);
    part(cr, palette::pink);
    // d mirrors the twisted ends. Each starts at 26, exactly the edge of the 52 wide sweet, and
    // widens to 36 at a distance of 48.
    for (double d : {-1.0, 1.0}) {
        cairo_move_to(cr, d * 26, 0);
        cairo_line_to(cr, d * 48, -18);
        cairo_line_to(cr, d * 48, 18);
        cairo_close_path(cr);
        part(cr, palette::pink.lighter(0.2), 3.5);
    }
    cairo_restore(cr);
    const double px = w * 0.75, py = h * 0.55;
    double xy[16];
    Rng rng(107);
    for (int i = 0; i < 8; ++i) {
        // Eight corners 45 degrees apart with radii of 18 to 26 give the ball its uneven, crumpled
        // edge.
        const double a = i * 2 * kPi / 8, r = rng.uniform(18, 26);
        xy[2 * i] = px + r * std::cos(a);
        xy[2 * i + 1] = py + r * std::sin(a);
    }
    blob(cr, xy, 8);
    part(cr, palette::white);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, px + rng.uniform(-14, 14), py + rng.uniform(-14, 14));
        cairo_rel_line_to(cr, rng.uniform(-10, 10), rng.uniform(-10, 10));
    }
    outline(cr, 2.5, palette::grey);
}

// ---------------------------------------------------------------- vacuum

void cleanerBody(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Wheels.
    for (double x : {w * 0.22, w * 0.78})
        simpleTyre(cr, x, h - 34, 30, palette::lightGrey);
    // Canister.
    roundedRect(cr, 14, 40, w - 28, h - 80, 70);
    fillRadial(cr, palette::purple, w * 0.35, h * 0.3, w * 0.8, 0.35);
    outline(cr, line::thick);
    // A clear dust bin window with dust inside.
    roundedRect(cr, w * 0.2, h * 0.32, w * 0.36, h * 0.34, 24);
    part(cr, palette::glass.alpha(0.9));
    for (int i = 0; i < 6; ++i) {
        // The dust balls alternate between two heights 8 apart and run from x = 72.8 to 127.8,
        // inside the window, which spans 56 to 156.8.
        circle(cr, w * 0.26 + i * 11, h * 0.58 - (i % 2) * 8, 7);
        fillFlat(cr, palette::grey);
        cairo_new_path(cr);
    }
    // Friendly face on the right.
    for (double d : {0.0, 34.0}) {
        circle(cr, w * 0.68 + d, h * 0.42, 11);
        fillFlat(cr, palette::white);
        outline(cr, 3);
        circle(cr, w * 0.68 + d + 2, h * 0.43, 5);
        fillFlat(cr, palette::ink);
        cairo_new_path(cr);
    }
    // The mouth is centred at 17, halfway between the eyes at offsets 0 and 34.
    cairo_arc(cr, w * 0.68 + 17, h * 0.52, 16, 0.3, kPi - 0.3);
    outline(cr, 4);
    // The socket the wand comes out of (top, 20 left of the centre).
    roundedRect(cr, w / 2 - 20 - 26, 22, 52, 34, 10);
    part(cr, palette::darkGrey);
    // On/off button.
    circle(cr, w * 0.84, h * 0.28, 12);
    part(cr, palette::lime, 3.5);
    gloss(cr, 50, 52, w * 0.4, 16, 0.4);
}

void cleanerPipe(Canvas& c)
{
    cairo_t* cr = c.cr();
    // These numbers hold only for the 200 x 760 canvas: 0.4 * 200 = 80 and 0.5 * 760 = 380. The
    // rest of the pipe is placed from this anchor and the tip, so a new size or anchor starts
    // here.
    const double ax = 80, ay = 380;           // the anchor (0.4, 0.5)
    const double tx = ax + 25, ty = ay - 325; // the nozzle tip
    // Wand: from inside the cleaner's socket up to the nozzle.
    cairo_move_to(cr, ax, ay - 70);
    cairo_line_to(cr, tx, ty + 44);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 34);
    cairo_stroke(cr);
    cairo_move_to(cr, ax, ay - 70);
    cairo_line_to(cr, tx, ty + 44);
    // The shading runs across the tube from x = 68 to 92. Cairo continues a gradient's end colours
    // beyond its ends, so the wand stays painted where it leans over to x = 105.
    cairo_pattern_t* p = cairo_pattern_create_linear(ax - 12, 0, ax + 12, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.97, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.68, 0.76);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
    // The context holds its own reference to the pattern, so this releases only the one created
    // here.
    cairo_pattern_destroy(p);
    // Handle grip halfway up.
    roundedRect(cr, ax + 12 * 0.5 - 22, ay - 250, 44, 90, 18);
    part(cr, palette::orange);
    for (double y = ay - 236; y < ay - 170; y += 16) {
        cairo_move_to(cr, ax - 10, y);
        cairo_line_to(cr, ax + 22, y);
    }
    outline(cr, 3, palette::orange.darker(0.35));
    // Nozzle: a wide mouth pointing up, its opening at the tip.
    cairo_new_path(cr);
    cairo_move_to(cr, tx - 62, ty - 14);
    cairo_line_to(cr, tx + 62, ty - 14);
    cairo_line_to(cr, tx + 26, ty + 52);
    cairo_line_to(cr, tx - 26, ty + 52);
    cairo_close_path(cr);
    part(cr, palette::purple.lighter(0.15), line::thick);
    // The dark opening spans y = 39 to 55, so its lower edge lies on the tip's height; the
    // bristles go a further 10 up.
    roundedRect(cr, tx - 54, ty - 16, 108, 16, 6);
    part(cr, palette::ink.lighter(0.15), 3);
    // Bristle fringe at the mouth.
    for (double x = tx - 50; x <= tx + 50; x += 8) {
        cairo_move_to(cr, x, ty - 16);
        cairo_line_to(cr, x, ty - 26);
    }
    outline(cr, 3, palette::darkGrey);
    gloss(cr, tx - 40, ty + 2, 30, 12, 0.5);
}

// ---------------------------------------------------------------- sparkles

void bigStar(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double r = c.width() / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(r, r, 0, r, r, r);
    // The glow fades to full transparency at radius r, which is also the distance to the canvas
    // edge, so no square border shows. This relies on a square canvas, since r comes from the
    // width alone.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.7, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.7, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    star(cr, r, r + 2, r * 0.78, 0.5);
    fillRadial(cr, palette::yellow, r * 0.8, r * 0.7, r, 0.45);
    outline(cr, line::normal);
    gloss(cr, r * 0.7, r * 0.55, r * 0.3, r * 0.14, 0.7);
}

// Frame i of 70 of the looping star burst: everything periodic in t.
void starBurst(Canvas& c, int frame)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), cx = w / 2, cy = w / 2;
    const double t = (frame - 1) / 70.0;
    // The central twinkle: grows and shrinks twice per loop, turning.
    const double pulse = 0.55 + 0.45 * std::pow(std::sin(kPi * 2 * t), 2);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Only a quarter turn per loop: the restart is smooth provided the sparkle looks the same
    // after 90 degrees.
    cairo_rotate(cr, t * 2 * kPi / 4);
    sparkle(cr, 0, 0, w * 0.3 * pulse);
    fillRadial(cr, palette::white, -4, -4, w * 0.25, 0.0);
    outline(cr, 3, palette::yellow.darker(0.2));
    sparkle(cr, 0, 0, w * 0.16 * pulse);
    fillFlat(cr, palette::yellow.lighter(0.5));
    cairo_new_path(cr);
    cairo_restore(cr);
    // Six small stars flying outward and fading, staggered so the loop is seamless.
    const Color cols[] = {palette::yellow, palette::pink,   palette::sky,
                          palette::lime,   palette::orange, palette::white};
    for (int k = 0; k < 6; ++k) {
        // u is a star's progress along its flight, from 0 to 1, and k / 6 staggers the six. The
        // factor 2 gives two flights per loop and must stay a whole number, or the stars would
        // jump at the restart. In frame 1, star 3 has u = 0.5.
        const double u = std::fmod(t * 2 + k / 6.0, 1.0);
        const double a = k * 2 * kPi / 6 + 0.4;
        const double d = w * (0.12 + 0.3 * u);
        // The size is zero at both ends of the flight and largest halfway, 160 * 0.07 = 11.2
        // pixels. The jump from the outer end back to the centre therefore happens while the star
        // is too small to see, and the next line skips it below half a pixel.
        const double s = w * 0.07 * std::sin(kPi * u);
        if (s < 0.5) continue;
        star(cr, cx + d * std::cos(a), cy + d * std::sin(a), s, 0.5, u * 180);
        fillFlat(cr, cols[k].alpha(1.0 - 0.5 * u));
        outline(cr, 2, palette::ink.alpha(0.7 * (1 - u)));
    }
}

} // namespace

// Adds three jobs to the studio: views, dust and vacuum. Every picture gets a fresh Canvas, so no
// path, clip or transform carries over from one drawing to the next.
void registerInteriorAssets(Studio& studio)
{
    studio.add("care interior views", [](Output& out) {
        const InteriorColors k[3] = {
            {palette::red, Color::hex(0x3E5C8A), palette::cream, Color::hex(0x4D5561)},
            {palette::blue, Color::hex(0x6B4E3D), Color::hex(0xF3E6D0), Color::hex(0x3C4A3E)},
            {palette::green, Color::hex(0x55506E), Color::hex(0xEFE9F5), Color::hex(0x5A4A42)}};
        for (int v = 1; v <= 3; ++v) {
            Canvas c(1024, 768);
            // v counts from 1 to match the file names and the toy choice, while the colour table
            // counts from 0.
            insideView(c, k[v - 1], v);
            out.png("INSIDEVIEW_CAR" + std::to_string(v) + "_IPAD.png", c);
        }
    });
    // The dust functions place most things by fractions of the canvas but keep some sizes in fixed
    // pixels, such as eyes, leaves and the spider. Changing a canvas size therefore alters the
    // proportions instead of scaling the picture.
    studio.add("care interior dust", [](Output& out) {
        {
            Canvas c(170, 130);
            dustBunny(c);
            out.png("INSIDEVIEW_DUST (1).png", c);
        }
        {
            Canvas c(170, 120);
            crumbs(c);
            out.png("INSIDEVIEW_DUST (2).png", c);
        }
        {
            Canvas c(180, 120);
            leaves(c);
            out.png("INSIDEVIEW_DUST (3).png", c);
        }
        {
            Canvas c(180, 110);
            sand(c);
            out.png("INSIDEVIEW_DUST (4).png", c);
        }
        {
            Canvas c(180, 120);
            dustCloud(c);
            out.png("INSIDEVIEW_DUST (5).png", c);
        }
        {
            Canvas c(260, 320);
            cobweb(c);
            out.png("INSIDEVIEW_DUST (6).png", c);
        }
        {
            Canvas c(170, 110);
            wrapper(c);
            out.png("INSIDEVIEW_DUST (7).png", c);
        }
    });
    studio.add("care interior vacuum", [](Output& out) {
        {
            Canvas c(280, 220);
            cleanerBody(c);
            out.png("NEW_CLEANER1.png", c);
        }
        {
            Canvas c(200, 760);
            cleanerPipe(c);
            out.png("Inner_Clean_Pipe.png", c);
        }
    });
}

void registerSparkleAssets(Studio& studio)
{
    studio.add("care sparkles", [](Output& out) {
        {
            Canvas c(90, 90);
            bigStar(c);
            out.png("Star_1.png", c);
        }
        // The file number is passed on as starBurst's frame, and its divisor of 70 must equal this
        // count, or the loop no longer closes.
        for (int f = 1; f <= 70; ++f) {
            Canvas c(160, 160);
            starBurst(c, f);
            out.png("Star_Animation_Effect" + std::to_string(f) + ".png", c);
        }
    });
}

} // namespace assetgen
