// "CARE_ACCE_VIEW_BG_LEVELED.png": one 2048 x 768 picture of two rooms of the
// same garage. It is centred on design x 1024 on both screens: the care screen
// shows its left half (the wash bay), the accessories screen its right half (the
// paint shop). A pillar at x 1024 divides the rooms; the ceiling beam that
// carries the button chain and the floor run through both.
//
// Picture coordinates here are Cairo's (y down): design y = 768 - picture y.
// The cars stand on the floor line at design y ~135-150 (care) and ~120-145
// (accessories), so the floor's back edge lies just above that.
#include "Registry.hpp"
#include "Style.hpp"
#include "UiKit.hpp"

#include <cmath>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kFloorTop = 768 - 175; // back edge of the floor (design y 175)
constexpr double kBeamBottom = 118;     // ceiling beam (behind the chain)

void washBayWall(cairo_t* cr)
{
    // Light blue tiles.
    cairo_rectangle(cr, 0, 0, 1024, kFloorTop);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kFloorTop);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.70, 0.88, 0.97);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.84, 0.95, 1.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    setColor(cr, Color::hex(0x8EC5E0));
    cairo_set_line_width(cr, 2.5);
    for (double y = kBeamBottom + 40; y < kFloorTop; y += 56) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 1024, y);
    }
    for (double x = 28; x < 1024; x += 56) {
        cairo_move_to(cr, x, kBeamBottom);
        cairo_line_to(cr, x, kFloorTop);
    }
    cairo_stroke(cr);
    // A darker tiled band at the bottom of the wall (splash zone).
    cairo_rectangle(cr, 0, kFloorTop - 70, 1024, 70);
    setColor(cr, Color::hex(0x5FB4DA));
    cairo_fill(cr);
    setColor(cr, Color::hex(0x3F93BC));
    cairo_set_line_width(cr, 2.5);
    for (double x = 0; x < 1024; x += 35) {
        cairo_move_to(cr, x, kFloorTop - 70);
        cairo_line_to(cr, x, kFloorTop);
    }
    cairo_move_to(cr, 0, kFloorTop - 35);
    cairo_line_to(cr, 1024, kFloorTop - 35);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, kFloorTop - 70);
    cairo_line_to(cr, 1024, kFloorTop - 70);
    outline(cr, 4);

    // A round window with sky and a cloud, top middle-left.
    circle(cr, 300, 250, 78);
    fillShaded(cr, Color::hex(0x9FE0FF), 172, 328, 0.3);
    outline(cr, line::thick);
    cairo_save(cr);
    circle(cr, 300, 250, 70);
    cairo_clip(cr);
    const double cloud[] = {250, 270, 262, 240, 290, 228, 320, 236, 342, 256, 336, 276, 292, 284};
    blob(cr, cloud, 7);
    fillFlat(cr, palette::white);
    outline(cr, 3);
    cairo_restore(cr);
    circle(cr, 300, 250, 70);
    setColor(cr, palette::white.alpha(0.4));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, i ? 230 : 300, i ? 250 : 180);
        cairo_line_to(cr, i ? 370 : 300, i ? 250 : 320);
    }
    outline(cr, 6, palette::steel.darker(0.2));
    circle(cr, 300, 250, 78);
    outline(cr, line::thick);

    // Water pipes along the wall with a big tap, top left.
    for (double y : {150.0, 168.0}) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 140, y);
        cairo_line_to(cr, 140, y + 170);
    }
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 16);
    cairo_stroke(cr);
    for (double y : {150.0, 168.0}) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 140, y);
        cairo_line_to(cr, 140, y + 170);
    }
    setColor(cr, palette::steel);
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    // The pipes end in a pressure gauge: a dial to look at, nothing to turn
    // (a red wheel with spokes would read as a close button).
    roundedRect(cr, 124, 326, 32, 16, 4);
    paintShape(cr, palette::steel.darker(0.1), 4); // the collar joining pipe and gauge
    circle(cr, 140, 366, 27);
    fillShaded(cr, palette::steel, 339, 393, 0.3);
    outline(cr, line::normal);
    circle(cr, 140, 366, 20);
    fillFlat(cr, palette::cream);
    outline(cr, 3);
    // Green and red zones on the scale, ticks, and the needle in the green.
    cairo_set_line_width(cr, 5);
    cairo_arc(cr, 140, 366, 15, kPi * 0.75, kPi * 1.75);
    setColor(cr, palette::lime.darker(0.1));
    cairo_stroke(cr);
    cairo_arc(cr, 140, 366, 15, kPi * 1.75, kPi * 2.25);
    setColor(cr, palette::orange);
    cairo_stroke(cr);
    for (int i = 0; i <= 6; ++i) {
        const double a = kPi * (0.75 + i * 0.25);
        cairo_move_to(cr, 140 + 17 * std::cos(a), 366 + 17 * std::sin(a));
        cairo_line_to(cr, 140 + 12 * std::cos(a), 366 + 12 * std::sin(a));
    }
    outline(cr, 2);
    const double needle = kPi * 1.3;
    cairo_move_to(cr, 140, 366);
    cairo_line_to(cr, 140 + 14 * std::cos(needle), 366 + 14 * std::sin(needle));
    outline(cr, 3.5);
    circle(cr, 140, 366, 3.5);
    fillFlat(cr, palette::ink);
    gloss(cr, 128, 348, 18, 7, 0.5);

    // Soap bottles on a shelf, right side (under the NEXT sign's swing).
    roundedRect(cr, 640, 330, 200, 16, 6);
    paintShape(cr, palette::brown, line::normal);
    const Color bottles[] = {palette::pink, palette::yellow, palette::lime};
    for (int i = 0; i < 3; ++i) {
        const double bx = 670 + i * 62;
        roundedRect(cr, bx - 18, 268 - i * 6, 36, 62 + i * 6, 12);
        paintShape(cr, bottles[i], line::normal);
        roundedRect(cr, bx - 8, 254 - i * 6, 16, 16, 4);
        paintShape(cr, palette::white, 3);
        gloss(cr, bx - 12, 276 - i * 6, 8, 40, 0.5);
    }
    // Bubbles floating on the wall.
    Rng rng(21);
    for (int i = 0; i < 14; ++i) {
        const double x = rng.uniform(420, 980), y = rng.uniform(150, 420), r = rng.uniform(8, 22);
        circle(cr, x, y, r);
        setColor(cr, palette::white.alpha(0.35));
        cairo_fill_preserve(cr);
        outline(cr, 2.5, Color::hex(0x5FA9CF));
        circle(cr, x - r * 0.35, y - r * 0.35, r * 0.25);
        setColor(cr, palette::white.alpha(0.9));
        cairo_fill(cr);
    }
}

void paintShopWall(cairo_t* cr)
{
    const double x0 = 1024;
    cairo_rectangle(cr, x0, 0, 1024, kFloorTop);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kFloorTop);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.86, 0.55);
    cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.93, 0.74);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Wooden wainscot at the bottom of the wall.
    cairo_rectangle(cr, x0, kFloorTop - 80, 1024, 80);
    fillShaded(cr, palette::tan, kFloorTop - 80, kFloorTop, 0.15);
    cairo_new_path(cr);
    setColor(cr, palette::brown.alpha(0.6));
    cairo_set_line_width(cr, 3);
    for (double x = x0 + 20; x < 2048; x += 48) {
        cairo_move_to(cr, x, kFloorTop - 80);
        cairo_line_to(cr, x, kFloorTop);
    }
    cairo_stroke(cr);
    cairo_move_to(cr, x0, kFloorTop - 80);
    cairo_line_to(cr, 2048, kFloorTop - 80);
    outline(cr, 4);

    // Big colourful paint splats on the wall.
    Rng rng(33);
    const Color splats[] = {palette::pink,   palette::sky,    palette::lime,
                            palette::purple, palette::orange, palette::teal};
    const double spots[][2] = {{1120, 260}, {1300, 190}, {1880, 300}, {1960, 190}, {1640, 210}, {1480, 300}};
    for (int i = 0; i < 6; ++i) {
        const double cx = spots[i][0], cy = spots[i][1], r = 38 + 8 * (i % 3);
        double xy[20];
        for (int k = 0; k < 10; ++k) {
            const double a = k * 2 * kPi / 10;
            const double rr = r * (k % 2 ? 0.72 : 1.0) * rng.uniform(0.85, 1.15);
            xy[2 * k] = cx + rr * std::cos(a);
            xy[2 * k + 1] = cy + rr * std::sin(a);
        }
        blob(cr, xy, 10);
        setColor(cr, splats[i].alpha(0.55));
        cairo_fill(cr);
        // A drip running down.
        roundedRect(cr, cx - 5, cy + r * 0.5, 10, 40 + 10 * (i % 2), 5);
        setColor(cr, splats[i].alpha(0.55));
        cairo_fill(cr);
    }
    // Shelf with paint cans, left of the middle.
    roundedRect(cr, 1060, 380, 220, 16, 6);
    paintShape(cr, palette::brown, line::normal);
    const Color cans[] = {palette::red, palette::blue, palette::yellow};
    for (int i = 0; i < 3; ++i) {
        const double cx = 1095 + i * 72;
        roundedRect(cr, cx - 26, 318, 52, 62, 8);
        paintShape(cr, palette::steel, line::normal);
        roundedRect(cr, cx - 26, 336, 52, 26, 4);
        fillFlat(cr, cans[i]);
        outline(cr, 3);
        ellipse(cr, cx, 318, 26, 7);
        fillFlat(cr, cans[i].lighter(0.2));
        outline(cr, 3);
    }
    // A rack of spare tyres on the right.
    roundedRect(cr, 1830, 360, 190, 14, 5);
    paintShape(cr, palette::darkGrey, line::normal);
    for (int i = 0; i < 3; ++i)
        simpleTyre(cr, 1862 + i * 62, 330, 30);
    // A spray gun hanging on a hook, middle.
    cairo_move_to(cr, 1720, kBeamBottom);
    cairo_line_to(cr, 1720, 175);
    outline(cr, 4);
    roundedRect(cr, 1690, 175, 60, 34, 10);
    paintShape(cr, palette::teal, line::normal);
    roundedRect(cr, 1700, 205, 18, 44, 6);
    paintShape(cr, palette::darkGrey, 4);
    roundedRect(cr, 1748, 184, 26, 12, 4);
    paintShape(cr, palette::steel, 3);
}

void pillarAndBeam(cairo_t* cr)
{
    // The pillar between the rooms.
    roundedRect(cr, 994, kBeamBottom - 10, 60, kFloorTop - kBeamBottom + 20, 6);
    fillShadedX(cr, palette::lightGrey, 994, 1054, 0.2);
    outline(cr, line::thick);
    for (double y = kBeamBottom + 40; y < kFloorTop; y += 70) {
        cairo_move_to(cr, 1000, y);
        cairo_line_to(cr, 1048, y);
    }
    outline(cr, 3, palette::grey);
    // The ceiling beam through both rooms, with rivets.
    cairo_rectangle(cr, -10, -10, 2068, kBeamBottom + 10);
    fillShaded(cr, Color::hex(0x566C8A), 0, kBeamBottom, 0.25);
    outline(cr, line::thick);
    cairo_rectangle(cr, -10, kBeamBottom - 22, 2068, 22);
    fillFlat(cr, Color::hex(0x44566F));
    outline(cr, 4);
    for (double x = 30; x < 2048; x += 80) {
        circle(cr, x, kBeamBottom - 11, 5);
        fillFlat(cr, palette::steel);
        outline(cr, 2);
    }
    // Yellow-black warning stripes along the beam (it is a garage).
    cairo_save(cr);
    cairo_rectangle(cr, 0, 6, 2048, 24);
    cairo_clip(cr);
    for (double x = -40; x < 2100; x += 48) {
        cairo_move_to(cr, x, 30);
        cairo_line_to(cr, x + 24, 6);
        cairo_line_to(cr, x + 48, 6);
        cairo_line_to(cr, x + 24, 30);
        cairo_close_path(cr);
    }
    setColor(cr, palette::yellow);
    cairo_fill(cr);
    cairo_restore(cr);
}

void floor(cairo_t* cr)
{
    // Floor from the back edge to the bottom, lighter at the back.
    cairo_rectangle(cr, 0, kFloorTop, 2048, 768 - kFloorTop);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kFloorTop, 0, 768);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.78, 0.80, 0.84);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.58, 0.61, 0.67);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 0, kFloorTop);
    cairo_line_to(cr, 2048, kFloorTop);
    outline(cr, 5);
    // Floor slabs in soft perspective.
    setColor(cr, palette::ink.alpha(0.18));
    cairo_set_line_width(cr, 3);
    for (double x = -400; x < 2500; x += 160) {
        cairo_move_to(cr, x + (x - 1024) * 0.0, kFloorTop);
        cairo_line_to(cr, x + (x - 512) * 0.35 - (x > 1024 ? 180 : 0), 768);
    }
    cairo_stroke(cr);
    for (double y : {kFloorTop + 45, kFloorTop + 105}) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 2048, y);
    }
    setColor(cr, palette::ink.alpha(0.14));
    cairo_stroke(cr);
    // Wash bay: wet puddles and a drain under the car.
    ellipse(cr, 560, 720, 120, 20);
    setColor(cr, Color::hex(0x7FD6FF).alpha(0.45));
    cairo_fill(cr);
    ellipse(cr, 180, 690, 70, 12);
    setColor(cr, Color::hex(0x7FD6FF).alpha(0.45));
    cairo_fill(cr);
    roundedRect(cr, 480, 742, 160, 18, 6);
    fillFlat(cr, palette::darkGrey);
    outline(cr, 3);
    for (double x = 496; x < 630; x += 16) {
        cairo_move_to(cr, x, 745);
        cairo_line_to(cr, x, 757);
    }
    outline(cr, 3, palette::ink);
    // Paint shop: a few paint drops on the floor.
    const Color drops[] = {palette::pink, palette::sky, palette::yellow};
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, 1150 + i * 340, 705 + 20 * (i % 2), 26, 8);
        setColor(cr, drops[i].alpha(0.6));
        cairo_fill(cr);
    }
    // Soft contact shadows where the cars stand (both rooms).
    floorShadow(cr, 545, 768 - 138, 330, 22, 0.22);
    floorShadow(cr, 1048 + 505, 768 - 125, 330, 22, 0.22);
}

} // namespace

void drawGarageBackground(Canvas& c)
{
    cairo_t* cr = c.cr();
    washBayWall(cr);
    paintShopWall(cr);
    floor(cr);
    pillarAndBeam(cr);
}

} // namespace assetgen
