// Washing tools, the tyre pump and the dent remover.
//
// Hit geometry the pictures follow (design points, y up):
// - Shower head "NEW_SHOWER_IPAD.png": anchor (0.8, 0.9) is the grip, under the
//   finger; the sprite is turned 20 degrees clockwise; the spray area lies 110
//   to the right of the finger and the particles start 50 right, 30 up. So the
//   head's spray face is at the top right, facing right, the handle runs
//   down-left.
// - Spray area "Shower_Touch.png" (invisible): 200 x 220, centred 110 right of
//   the finger; while the finger stays below design y 500 it still reaches foam
//   up to y ~600.
// - Pump "AIRPUMP*_IPAD.png": the handle's hit area is at pump + (-60, +110), so
//   the T-handle is drawn there (picture 300 x 300, centre = pump point); the
//   hose leaves to the right towards the wheel hub.
// - Dent remover and bolt are centred on the finger / the dent; the bolt box
//   (56 x 56) is what must touch a dent.
#include "CareTools.hpp"
#include "Registry.hpp"
#include "Style.hpp"
#include "UiKit.hpp"

#include <cmath>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

} // namespace

namespace tools
{

void handShower(cairo_t* cr, double hx, double hy, double k)
{
    const double lw = 5 * k;
    // Hose trailing from the handle's end.
    cairo_move_to(cr, hx - 150 * k, hy + 170 * k);
    cairo_curve_to(cr, hx - 180 * k, hy + 210 * k, hx - 190 * k, hy + 230 * k, hx - 230 * k, hy + 236 * k);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 22 * k);
    cairo_stroke_preserve(cr);
    setColor(cr, palette::steel);
    cairo_set_line_width(cr, 12 * k);
    cairo_stroke(cr);
    // Handle: a thick rounded bar from the head down-left.
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, std::atan2(170, -150));
    roundedRect(cr, 0, -17 * k, 232 * k, 34 * k, 17 * k);
    cairo_restore(cr);
    part(cr, palette::sky.darker(0.1), lw);
    // Grip rings on the handle.
    for (double t : {0.45, 0.6, 0.75}) {
        const double x = hx - 150 * k * t * 1.0, y = hy + 170 * k * t;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, std::atan2(170, -150) + kPi / 2);
        cairo_move_to(cr, -15 * k, 0);
        cairo_line_to(cr, 15 * k, 0);
        cairo_restore(cr);
        outline(cr, 3 * k, palette::sky.darker(0.45));
    }
    // Head: a cup opening to the right, with a sprinkler face.
    cairo_new_path(cr);
    cairo_move_to(cr, hx - 26 * k, hy - 20 * k);
    cairo_curve_to(cr, hx - 10 * k, hy - 36 * k, hx + 20 * k, hy - 40 * k, hx + 34 * k, hy - 38 * k);
    cairo_line_to(cr, hx + 34 * k, hy + 38 * k);
    cairo_curve_to(cr, hx + 20 * k, hy + 40 * k, hx - 10 * k, hy + 36 * k, hx - 26 * k, hy + 20 * k);
    cairo_close_path(cr);
    part(cr, palette::steel.lighter(0.2), lw);
    ellipse(cr, hx + 34 * k, hy, 12 * k, 38 * k);
    fillRadial(cr, palette::lightGrey, hx + 30 * k, hy - 10 * k, 40 * k, 0.4);
    outline(cr, lw);
    for (int i = -2; i <= 2; ++i)
        for (int j = -1; j <= 1; ++j) {
            if (std::abs(i) == 2 && j != 0) continue;
            circle(cr, hx + 34 * k + j * 5 * k, hy + i * 13 * k, 2.6 * k);
            fillFlat(cr, palette::ink);
            cairo_new_path(cr);
        }
    gloss(cr, hx - 14 * k, hy - 30 * k, 34 * k, 10 * k, 0.6);
}

void washIcon(cairo_t* cr, double cx, double cy, double s)
{
    // A bucket full of foam with a sponge: washing, at a glance.
    const double lw = std::max(2.5, s * 0.03);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.02, s * 0.26, kPi, 2 * kPi);
    outline(cr, lw * 1.2);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.3, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.22, cy + s * 0.36);
    cairo_line_to(cr, cx - s * 0.22, cy + s * 0.36);
    cairo_close_path(cr);
    part(cr, palette::white, lw);
    roundedRect(cr, cx - s * 0.26, cy + s * 0.1, s * 0.52, s * 0.08, s * 0.03);
    fillFlat(cr, palette::sky.darker(0.1));
    cairo_new_path(cr);
    for (auto [x, y, r] : {std::tuple{-0.2, -0.06, 0.1},
                           {-0.04, -0.12, 0.12},
                           {0.14, -0.07, 0.1},
                           {0.06, -0.26, 0.07},
                           {-0.14, -0.22, 0.06}}) {
        circle(cr, cx + s * x, cy + s * y, s * r);
        fillRadial(cr, palette::white, cx + s * (x - r * 0.4), cy + s * (y - r * 0.4), s * r * 1.4, 0.1);
        outline(cr, lw * 0.8, palette::sky.darker(0.35));
    }
    roundedRect(cr, cx + s * 0.18, cy - s * 0.3, s * 0.2, s * 0.13, s * 0.04);
    part(cr, palette::yellow, lw * 0.8);
}

void dentIcon(cairo_t* cr, double cx, double cy, double s)
{
    // A friendly hammer.
    const double lw = std::max(2.5, s * 0.03);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.6);
    roundedRect(cr, -s * 0.06, -s * 0.12, s * 0.12, s * 0.52, s * 0.05);
    part(cr, palette::tan, lw);
    roundedRect(cr, -s * 0.28, -s * 0.3, s * 0.56, s * 0.2, s * 0.06);
    part(cr, palette::steel, lw);
    gloss(cr, -s * 0.22, -s * 0.27, s * 0.44, s * 0.05, 0.6);
    cairo_restore(cr);
    // Little impact stars.
    star(cr, cx + s * 0.3, cy - s * 0.28, s * 0.09);
    fillFlat(cr, palette::yellow);
    outline(cr, lw * 0.7);
}

void vacuumIcon(cairo_t* cr, double cx, double cy, double s)
{
    const double lw = std::max(2.5, s * 0.03);
    // Canister.
    roundedRect(cr, cx - s * 0.36, cy + s * 0.02, s * 0.42, s * 0.28, s * 0.12);
    part(cr, palette::white, lw);
    circle(cr, cx - s * 0.26, cy + s * 0.31, s * 0.06);
    part(cr, palette::darkGrey, lw * 0.8);
    circle(cr, cx - s * 0.02, cy + s * 0.31, s * 0.06);
    part(cr, palette::darkGrey, lw * 0.8);
    // Hose and wand.
    cairo_move_to(cr, cx + s * 0.04, cy + s * 0.1);
    cairo_curve_to(cr, cx + s * 0.2, cy + s * 0.1, cx + s * 0.2, cy - s * 0.05, cx + s * 0.18, cy - s * 0.2);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke_preserve(cr);
    setColor(cr, palette::lightGrey);
    cairo_set_line_width(cr, s * 0.045);
    cairo_stroke(cr);
    roundedRect(cr, cx + s * 0.08, cy - s * 0.36, s * 0.3, s * 0.12, s * 0.05);
    part(cr, palette::white, lw);
    // Dust being sucked in.
    for (int i = 0; i < 3; ++i) {
        circle(cr, cx + s * (0.12 + 0.1 * i), cy - s * 0.46 + s * 0.02 * i, s * 0.03);
        fillFlat(cr, palette::tan);
        cairo_new_path(cr);
    }
}

void pumpIcon(cairo_t* cr, double cx, double cy, double s)
{
    const double lw = std::max(2.5, s * 0.03);
    simpleTyre(cr, cx + s * 0.1, cy + s * 0.08, s * 0.28);
    // Up arrow of air above the tyre.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.28, cy - s * 0.42);
    cairo_line_to(cr, cx - s * 0.12, cy - s * 0.22);
    cairo_line_to(cr, cx - s * 0.22, cy - s * 0.22);
    cairo_line_to(cr, cx - s * 0.22, cy + s * 0.05);
    cairo_line_to(cr, cx - s * 0.34, cy + s * 0.05);
    cairo_line_to(cr, cx - s * 0.34, cy - s * 0.22);
    cairo_line_to(cr, cx - s * 0.44, cy - s * 0.22);
    cairo_close_path(cr);
    part(cr, palette::white, lw);
}

void oilIcon(cairo_t* cr, double cx, double cy, double s)
{
    const double lw = std::max(2.5, s * 0.03);
    // Classic oil can with a long spout and a golden drop.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.34, cy + s * 0.3);
    cairo_line_to(cr, cx - s * 0.34, cy - s * 0.02);
    cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.14, cx - s * 0.1, cy - s * 0.14, cx + s * 0.02,
                   cy - s * 0.06);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.4, cy - s * 0.24);
    cairo_line_to(cr, cx + s * 0.12, cy + s * 0.06);
    cairo_line_to(cr, cx + s * 0.12, cy + s * 0.3);
    cairo_close_path(cr);
    part(cr, palette::white, lw);
    roundedRect(cr, cx - s * 0.28, cy + s * 0.04, s * 0.34, s * 0.18, s * 0.04);
    part(cr, palette::red, lw * 0.7);
    drop(cr, cx + s * 0.38, cy - s * 0.04, s * 0.06);
    part(cr, palette::oil.lighter(0.1), lw * 0.8);
}

void fuelIcon(cairo_t* cr, double cx, double cy, double s)
{
    const double lw = std::max(2.5, s * 0.03);
    // A fuel pump with its nozzle.
    roundedRect(cr, cx - s * 0.32, cy - s * 0.36, s * 0.38, s * 0.7, s * 0.08);
    part(cr, palette::white, lw);
    roundedRect(cr, cx - s * 0.26, cy - s * 0.28, s * 0.26, s * 0.16, s * 0.04);
    part(cr, palette::glass, lw * 0.7);
    cairo_move_to(cr, cx + s * 0.06, cy - s * 0.1);
    cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.1, cx + s * 0.3, cy + s * 0.1, cx + s * 0.28, cy + s * 0.2);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
    roundedRect(cr, cx + s * 0.2, cy - s * 0.3, s * 0.2, s * 0.1, s * 0.03);
    part(cr, palette::yellow, lw * 0.8);
    drop(cr, cx - s * 0.13, cy + s * 0.12, s * 0.07);
    part(cr, palette::fuel, lw * 0.8);
}

} // namespace tools

namespace
{

void showerHead(Canvas& c)
{
    // Anchor (0.8, 0.9) of 260 x 260 is picture (208, 26): the head's centre.
    tools::handShower(c.cr(), 208, 30, 1.0);
}

void showerButton(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = c.width() / 2.0 - 8;
    circle(cr, cx, cy + 4, r);
    setColor(cr, palette::ink.alpha(0.35));
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    fillRadial(cr, palette::sky, cx - r * 0.3, cy - r * 0.4, r * 1.5, 0.35);
    outline(cr, 6);
    circle(cr, cx, cy, r * 0.86);
    setColor(cr, palette::white.alpha(0.5));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The shower lies in the button, head to the upper right (the side that
    // shows on screen at the window's left edge).
    tools::handShower(cr, cx + 30, cy - 18, 0.5);
    for (int i = 0; i < 3; ++i) {
        drop(cr, cx + 62 + 8 * i, cy - 36 + 22 * i, 7);
        fillFlat(cr, palette::water.lighter(0.3));
        outline(cr, 2.5);
    }
}

void showerTouch(Canvas& c)
{
    // Invisible in the game; drawn as a soft spray cone so a debug view shows it.
    cairo_t* cr = c.cr();
    ellipse(cr, c.width() / 2.0, c.height() / 2.0, c.width() / 2.0 - 2, c.height() / 2.0 - 2);
    setColor(cr, palette::water.alpha(0.35));
    cairo_fill(cr);
}

void brush(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width();
    // Grip loop on top.
    roundedRect(cr, 50, 8, w - 100, 56, 26);
    roundedRect(cr, 72, 26, w - 144, 22, 11);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    part(cr, palette::orange, line::normal);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Wooden block.
    roundedRect(cr, 14, 56, w - 28, 44, 16);
    part(cr, palette::tan, line::normal);
    // Bristles.
    for (double x = 24; x <= w - 24; x += 10) {
        roundedRect(cr, x - 4, 96, 8, 36, 4);
        fillFlat(cr, palette::blue.lighter(0.25));
        cairo_new_path(cr);
    }
    roundedRect(cr, 18, 98, w - 36, 36, 10);
    outline(cr, line::normal);
    // Soap foam on the bristles.
    for (auto [x, y, r] : {std::tuple{40.0, 130.0, 14.0},
                           {70.0, 136.0, 12.0},
                           {110.0, 132.0, 16.0},
                           {150.0, 137.0, 12.0},
                           {176.0, 130.0, 13.0}}) {
        circle(cr, x, y, r);
        fillRadial(cr, palette::white, x - r * 0.4, y - r * 0.4, r * 1.4, 0.1);
        outline(cr, 2.5, palette::sky.darker(0.3));
    }
    gloss(cr, 30, 62, w - 60, 10, 0.5);
}

void shampooBubble(Canvas& c)
{
    cairo_t* cr = c.cr();
    const struct {
        double x, y, r;
        Color tint;
    } b[] = {{24, 38, 17, palette::pink.lighter(0.6)},
             {42, 26, 15, palette::sky.lighter(0.6)},
             {44, 46, 13, palette::white},
             {28, 20, 10, palette::white}};
    for (const auto& q : b) {
        circle(cr, q.x, q.y, q.r);
        fillRadial(cr, q.tint, q.x - q.r * 0.4, q.y - q.r * 0.4, q.r * 1.3, 0.1);
        outline(cr, 2.5, Color::hex(0x6FAFD8));
        circle(cr, q.x - q.r * 0.35, q.y - q.r * 0.38, q.r * 0.26);
        fillFlat(cr, palette::white);
        cairo_new_path(cr);
    }
}

// The pump: barrel with a T-handle pushed down by `press` (0..1), foot plate,
// hose to the right. Picture 300 x 300, centre = the pump point.
void pumpFrame(Canvas& c, double press)
{
    cairo_t* cr = c.cr();
    const double bx = 90;                   // barrel axis; the handle is 60 left of the centre
    const double handleY = 40 + 70 * press; // the hit area is at picture y 40
    // Hose from the barrel foot curling to the right to a valve clip.
    cairo_move_to(cr, bx + 20, 268);
    cairo_curve_to(cr, bx + 80, 290, bx + 150, 280, bx + 175, 232);
    cairo_curve_to(cr, bx + 190, 205, bx + 185, 180, bx + 170, 170);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 16);
    cairo_stroke_preserve(cr);
    setColor(cr, palette::darkGrey.lighter(0.2));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    roundedRect(cr, bx + 150, 150, 34, 26, 8);
    part(cr, palette::yellow, 4);
    // Foot plate.
    roundedRect(cr, bx - 70, 270, 140, 24, 10);
    part(cr, palette::darkGrey, line::normal);
    // Rod and handle.
    roundedRect(cr, bx - 7, handleY, 14, 150, 5);
    part(cr, palette::steel, 4);
    roundedRect(cr, bx - 62, handleY - 16, 124, 32, 16);
    part(cr, palette::red, line::normal);
    gloss(cr, bx - 52, handleY - 12, 104, 8, 0.5);
    // Barrel with a gauge.
    roundedRect(cr, bx - 30, 130, 60, 146, 22);
    part(cr, palette::green, line::normal);
    circle(cr, bx, 180, 20);
    part(cr, palette::white, 4);
    const double a = -kPi * 0.9 + press * kPi * 0.7;
    cairo_move_to(cr, bx, 180);
    cairo_line_to(cr, bx + 14 * std::cos(a), 180 + 14 * std::sin(a));
    outline(cr, 3.5, palette::red);
    gloss(cr, bx - 22, 140, 10, 100, 0.5);
    // Air puffs at the valve on the lowest frame.
    if (press >= 1.0) {
        for (auto [x, y, r] :
             {std::tuple{bx + 205, 150.0, 14.0}, {bx + 186, 128.0, 10.0}, {bx + 214, 124.0, 8.0}}) {
            circle(cr, x, y, r);
            fillFlat(cr, palette::white.alpha(0.85));
            outline(cr, 3, palette::sky.darker(0.3));
        }
    }
}

void dentRemover(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0;
    // Two grip handles left and right.
    for (double d : {-1.0, 1.0}) {
        roundedRect(cr, cx + d * 58 - 22, cy - 16, 44, 32, 14);
        part(cr, palette::darkGrey, line::normal);
    }
    // The suction cup.
    circle(cr, cx, cy, 52);
    fillRadial(cr, palette::orange, cx - 18, cy - 20, 70, 0.4);
    outline(cr, line::thick);
    circle(cr, cx, cy, 38);
    setColor(cr, palette::orange.darker(0.25));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    gloss(cr, cx - 30, cy - 44, 44, 12, 0.5);
}

void dentBolt(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = 25;
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        const double a = kPi / 6 + i * kPi / 3;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    fillRadial(cr, palette::steel, cx - 8, cy - 8, 34, 0.4);
    outline(cr, line::normal);
    circle(cr, cx, cy, 10);
    fillFlat(cr, palette::yellow);
    outline(cr, 3.5);
    // A mark so the spin shows.
    cairo_move_to(cr, cx, cy - 10);
    cairo_line_to(cr, cx, cy + 10);
    outline(cr, 3.5);
}

} // namespace

void registerCareToolAssets(Studio& studio)
{
    studio.add("care shower", [](Output& out) {
        {
            Canvas c(260, 260);
            showerHead(c);
            out.png("NEW_SHOWER_IPAD.png", c);
        }
        {
            Canvas c(170, 170);
            showerButton(c);
            out.png("Shower_Button_New.png", c);
        }
        {
            Canvas c(200, 220);
            showerTouch(c);
            out.png("Shower_Touch.png", c);
        }
    });
    studio.add("care brush and foam", [](Output& out) {
        {
            Canvas c(210, 150);
            brush(c);
            out.png("WASHING_BRUSH_IPAD.png", c);
        }
        {
            Canvas c(64, 64);
            shampooBubble(c);
            out.png("Shampoo_Bubble.png", c);
        }
    });
    studio.add("care pump frames", [](Output& out) {
        // Frames 1..8 press the handle down step by step; 10 is the bottom with a puff.
        for (int f = 1; f <= 8; ++f) {
            Canvas c(300, 300);
            pumpFrame(c, (f - 1) / 8.0);
            out.png("AIRPUMP" + std::to_string(f) + "_IPAD.png", c);
        }
        Canvas c(300, 300);
        pumpFrame(c, 1.0);
        out.png("AIRPUMP10_IPAD.png", c);
        // The handle's hit area (invisible in the game).
        Canvas h(80, 80);
        circle(h.cr(), 40, 40, 38);
        setColor(h.cr(), palette::red.alpha(0.3));
        cairo_fill(h.cr());
        out.png("hero.png", h);
    });
    studio.add("care dent remover", [](Output& out) {
        {
            Canvas c(180, 120);
            dentRemover(c);
            out.png("MAIN_DENT_REMOVER.png", c);
        }
        {
            Canvas c(56, 56);
            dentBolt(c);
            out.png("Dent_Remover_Bolt.png", c);
        }
    });
}

} // namespace assetgen
