// The start screen (a garage front with a roller shutter) and the car selection.
//
// Start screen geometry (design points, y up): the garage opening spans x
// 220..834, y 95..695. "MAINSCREEN_upperwall.png" (1024 x 584, centred at
// (518, 292)) repeats the facade's pillars and the driveway in front, so it is
// drawn over the car and the lamps' mounts; its pixels equal the background's
// shifted by (6, 184). The shutter (660 x 600 at (512, 395)) covers the opening
// and the play and sound buttons; rolled up by 650 its last 23 rows stay on
// screen, so its bottom edge is the shutter box that the background draws at
// the top of the opening (same pixels: the strip reads as the box). The
// lamps hang from the pillars' inner edges at their top corner (anchors (1, 1)
// right, (0, 1) left).
#include "HandArt.hpp"
#include "Registry.hpp"
#include "UiKit.hpp"

#include <cmath>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Opening in picture coordinates of the 1024 x 768 background (y down).
constexpr double kOpenL = 220, kOpenR = 834, kOpenTop = 768 - 695, kOpenBottom = 768 - 95;
// The shutter picture (660 x 600) has its left edge at background x 182; rolled
// up, its bottom edge is at background y 23 (design 745).
constexpr double kShutterLeft = 512 - 330, kRolledBottom = 768 - 745;
// The shutter box: symmetric about the opening and inside the shutter
// picture's columns (182..842) with its outline, so the shutter can carry it.
constexpr double kBoxL = 214, kBoxR = 840;

// The box the shutter rolls into, in background pixels: it runs up off the
// screen and ends at the rolled-up shutter's bottom edge.
void shutterBox(cairo_t* cr)
{
    const double top = -16, bottom = kRolledBottom - 3;
    roundedRect(cr, kBoxL, top, kBoxR - kBoxL, bottom - top, 8);
    fillShaded(cr, Color::hex(0x566C8A), top, bottom, 0.25);
    outline(cr, line::normal);
    cairo_move_to(cr, kBoxL + 14, 6);
    cairo_line_to(cr, kBoxR - 14, 6);
    outline(cr, 3, palette::white.alpha(0.35));
    for (double x = kBoxL + 20; x < kBoxR; x += (kBoxR - kBoxL - 40) / 6) {
        circle(cr, x, 12, 4);
        fillFlat(cr, palette::steel);
        outline(cr, 2);
    }
}

void brickWall(cairo_t* cr, double x, double y, double w, double h, const Color& base)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_rectangle(cr, x, y, w, h);
    fillShaded(cr, base, y, y + h, 0.12);
    cairo_new_path(cr);
    setColor(cr, base.darker(0.25));
    cairo_set_line_width(cr, 3);
    int row = 0;
    for (double by = y; by < y + h; by += 34, ++row) {
        cairo_move_to(cr, x, by);
        cairo_line_to(cr, x + w, by);
        for (double bx = x + (row % 2 ? 0 : 36); bx < x + w; bx += 72) {
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx, by + 34);
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Everything in front of the garage's interior: facade, pillars, lintel, sign,
// driveway. `full` false draws only what the upper wall repeats.
void facade(cairo_t* cr, bool full)
{
    const Color brick = Color::hex(0xE0714F);
    // Pillars.
    for (auto [x0, x1] : {std::pair{0.0, kOpenL}, {kOpenR, 1024.0}}) {
        brickWall(cr, x0, kOpenTop - 10, x1 - x0, kOpenBottom - kOpenTop + 10, brick);
        cairo_rectangle(cr, x0, kOpenTop - 10, x1 - x0, kOpenBottom - kOpenTop + 10);
        cairo_new_path(cr);
    }
    // Inner pillar edges (the opening's frame) in painted steel.
    for (double x : {kOpenL - 22, kOpenR}) {
        roundedRect(cr, x, kOpenTop - 6, 22, kOpenBottom - kOpenTop + 6, 4);
        fillShadedX(cr, palette::steel, x, x + 22, 0.25);
        outline(cr, line::normal);
    }
    // Side windows with flower boxes on the pillars.
    for (double cx : {110.0, 929.0}) {
        roundedRect(cr, cx - 62, 300, 124, 130, 14);
        fillShaded(cr, Color::hex(0x9FE0FF), 300, 430, 0.3);
        outline(cr, line::thick);
        cairo_move_to(cr, cx, 300);
        cairo_line_to(cr, cx, 430);
        cairo_move_to(cr, cx - 62, 365);
        cairo_line_to(cr, cx + 62, 365);
        outline(cr, line::normal);
        gloss(cr, cx - 50, 310, 30, 44, 0.45);
        roundedRect(cr, cx - 74, 430, 148, 34, 8);
        paintShape(cr, palette::brown, line::normal);
        for (int i = 0; i < 5; ++i) {
            const double fx = cx - 56 + i * 28, fy = 422;
            const Color petals[] = {palette::pink, palette::yellow, palette::purple, palette::white,
                                    palette::orange};
            for (int k = 0; k < 5; ++k) {
                const double a = k * 2 * kPi / 5;
                circle(cr, fx + 8 * std::cos(a), fy + 8 * std::sin(a), 6);
                fillFlat(cr, petals[i]);
                outline(cr, 2);
            }
            circle(cr, fx, fy, 5);
            fillFlat(cr, palette::yellow.darker(0.2));
            outline(cr, 2);
        }
    }
    if (full) {
        // Lintel and roof with the big sign.
        cairo_rectangle(cr, 0, 0, 1024, kOpenTop - 6);
        fillShaded(cr, Color::hex(0x3E5C8A), 0, kOpenTop, 0.2);
        outline(cr, line::thick);
        // The sign sits under the shutter box, so the rolled-up shutter never
        // covers it; it is centred on the opening like the box.
        shutterBox(cr);
        const double mid = (kOpenL + kOpenR) / 2;
        roundedRect(cr, mid - 170, 27, 340, 36, 16);
        paintShape(cr, palette::yellow, line::normal);
        label(cr, "GARAGE", mid, 45, 30, palette::red, palette::ink, 300);
        for (double x : {60.0, 964.0}) {
            star(cr, x, 36, 24);
            paintShape(cr, palette::yellow, line::normal);
        }
    }
    // Driveway in front of the opening, over the whole width.
    cairo_rectangle(cr, 0, kOpenBottom, 1024, 768 - kOpenBottom);
    fillShaded(cr, Color::hex(0x6E7682), kOpenBottom, 768, 0.15);
    cairo_move_to(cr, 0, kOpenBottom);
    cairo_line_to(cr, 1024, kOpenBottom);
    outline(cr, line::thick);
    for (double x = 40; x < 1024; x += 140) {
        roundedRect(cr, x, 728, 70, 12, 5);
        fillFlat(cr, palette::yellow);
        outline(cr, 3);
    }
    // Kerb stone at the threshold.
    cairo_rectangle(cr, kOpenL - 22, kOpenBottom - 2, kOpenR - kOpenL + 44, 14);
    fillFlat(cr, palette::lightGrey);
    outline(cr, 4);
}

void interior(cairo_t* cr)
{
    // Back wall, then the floor.
    cairo_rectangle(cr, kOpenL - 4, kOpenTop - 10, kOpenR - kOpenL + 8, kOpenBottom - kOpenTop + 10);
    fillShaded(cr, Color::hex(0xB8D8E8), kOpenTop, kOpenBottom, 0.1);
    cairo_new_path(cr);
    const double floorY = 768 - 200;
    cairo_rectangle(cr, kOpenL, floorY, kOpenR - kOpenL, kOpenBottom - floorY);
    fillShaded(cr, Color::hex(0x9AA3AE), floorY, kOpenBottom, 0.15);
    cairo_move_to(cr, kOpenL, floorY);
    cairo_line_to(cr, kOpenR, floorY);
    outline(cr, line::normal);
    // Tool board with tools hanging.
    roundedRect(cr, 300, 190, 200, 120, 10);
    paintShape(cr, palette::tan, line::normal);
    for (int i = 0; i < 4; ++i) {
        const double x = 330 + i * 46;
        roundedRect(cr, x - 6, 206, 12, 70, 6);
        paintShape(cr, i % 2 ? palette::red : palette::steel, 3.5);
        circle(cr, x, 206, 11);
        paintShape(cr, i % 2 ? palette::red : palette::steel, 3.5);
    }
    // An oil drum in the corner.
    roundedRect(cr, 680, floorY - 110, 84, 112, 10);
    paintShape(cr, palette::blue, line::normal);
    for (double y : {floorY - 80, floorY - 40}) {
        cairo_move_to(cr, 680, y);
        cairo_line_to(cr, 764, y);
    }
    outline(cr, 4);
    // A clock and a poster.
    circle(cr, 640, 190, 34);
    paintShape(cr, palette::white, line::normal);
    cairo_move_to(cr, 640, 190);
    cairo_line_to(cr, 640, 166);
    cairo_move_to(cr, 640, 190);
    cairo_line_to(cr, 656, 196);
    outline(cr, 4);
    roundedRect(cr, 540, 260, 80, 100, 8);
    paintShape(cr, palette::sky, line::normal);
    toyCar(cr, 580, 320, 64, palette::red);
    // Soft light from above.
    cairo_pattern_t* p = cairo_pattern_create_radial(527, kOpenTop + 80, 20, 527, kOpenTop + 200, 420);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.8, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.8, 0);
    cairo_rectangle(cr, kOpenL, kOpenTop, kOpenR - kOpenL, kOpenBottom - kOpenTop);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void startBackground(Canvas& c)
{
    cairo_t* cr = c.cr();
    interior(cr);
    facade(cr, true);
}

void upperWall(Canvas& c)
{
    // The background's pixels at (x + 6, y + 184): draw the facade shifted.
    cairo_t* cr = c.cr();
    cairo_translate(cr, -6, -184);
    facade(cr, true); // the lintel above lies outside this picture
}

void shutter(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double h = c.height();
    // The curtain fills the opening exactly (picture x 38..652), so the steel
    // frame shows evenly on both sides; the picture's last rows are the box.
    const double l = kOpenL - kShutterLeft, r = kOpenR - kShutterLeft, mid = (l + r) / 2;
    const double boxTop = h - (kRolledBottom + 16);
    // Side rails.
    for (double x : {l, r - 22}) {
        roundedRect(cr, x, 0, 22, boxTop + 4, 6);
        fillShadedX(cr, palette::darkGrey, x, x + 22, 0.3);
        outline(cr, line::normal);
    }
    // Slats.
    for (double y = 0; y < boxTop - 60; y += 30) {
        roundedRect(cr, l + 18, y, r - l - 36, 30, 6);
        fillShaded(cr, Color::hex(0xC9D6E3), y, y + 30, 0.25);
        outline(cr, 3.5);
    }
    // Bottom slat with the handle, resting on the box.
    const double barTop = boxTop - 62;
    roundedRect(cr, l + 14, barTop, r - l - 28, 58, 10);
    fillShaded(cr, Color::hex(0x8CA3BD), barTop, barTop + 58, 0.2);
    outline(cr, line::thick);
    roundedRect(cr, mid - 70, barTop + 16, 140, 24, 12);
    paintShape(cr, palette::yellow, line::normal);
    // The box, drawn where the background has it when the shutter is rolled up.
    cairo_save(cr);
    cairo_translate(cr, -kShutterLeft, h - kRolledBottom);
    shutterBox(cr);
    cairo_restore(cr);
    // A big painted badge: a smiling car in a star, so the shutter looks friendly.
    star(cr, mid, h * 0.42, 160, 0.55);
    setColor(cr, palette::ink.alpha(0.2));
    cairo_fill(cr);
    star(cr, mid, h * 0.4, 160, 0.55);
    paintShape(cr, palette::yellow, line::thick);
    toyCar(cr, mid, h * 0.42, 150, palette::red);
    for (double x : {-22.0, 22.0}) {
        circle(cr, mid + x, h * 0.42 - 35, 4);
        fillFlat(cr, palette::ink);
        cairo_new_path(cr);
    }
}

void lamp(Canvas& c, bool rightSide)
{
    // Mounted at the top corner (right lamp: top right, left lamp: top left).
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double mx = rightSide ? w - 12 : 12, d = rightSide ? -1 : 1;
    // A short cord: the shade swings above the start car's roof instead of
    // over its windows.
    constexpr double kLift = 36;
    roundedRect(cr, rightSide ? w - 24 : 0, 0, 24, 36, 6);
    paintShape(cr, palette::darkGrey, line::normal);
    // Arm out of the wall, then a cord down to the shade.
    const double sx = mx + d * 110;
    cairo_move_to(cr, mx, 16);
    cairo_line_to(cr, sx, 16);
    outline(cr, 8);
    cairo_move_to(cr, mx, 16);
    cairo_line_to(cr, sx, 16);
    outline(cr, 4, palette::steel);
    cairo_move_to(cr, sx, 16);
    cairo_line_to(cr, sx, 80 - kLift);
    outline(cr, 4);
    // Glow.
    cairo_pattern_t* p = cairo_pattern_create_radial(sx, 150 - kLift, 10, sx, 150 - kLift, 90);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.6, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.6, 0);
    cairo_set_source(cr, p);
    circle(cr, sx, 150 - kLift, 90);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Bulb and cone shade.
    circle(cr, sx, 136 - kLift, 18);
    fillRadial(cr, palette::yellow.lighter(0.5), sx - 5, 132 - kLift, 22, 0.3);
    outline(cr, 4);
    cairo_new_path(cr);
    cairo_move_to(cr, sx - 14, 78 - kLift);
    cairo_line_to(cr, sx + 14, 78 - kLift);
    cairo_line_to(cr, sx + 58, 132 - kLift);
    cairo_line_to(cr, sx - 58, 132 - kLift);
    cairo_close_path(cr);
    paintShape(cr, palette::teal, line::normal);
    gloss(cr, sx - 30, 96 - kLift, 16, 26, 0.5);
}

void hangingShower(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width();
    // Hook on the wall and a coiled hose.
    roundedRect(cr, w / 2 - 20, 0, 40, 26, 8);
    paintShape(cr, palette::darkGrey, line::normal);
    for (int i = 0; i < 5; ++i) {
        ellipse(cr, w / 2, 40 + i * 16, 44, 18);
        setColor(cr, palette::ink);
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        ellipse(cr, w / 2, 40 + i * 16, 44, 18);
        setColor(cr, palette::green);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, w / 2 + 40, 110);
    cairo_curve_to(cr, w / 2 + 50, 150, w / 2 + 10, 170, w / 2 - 10, 180);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 12);
    cairo_stroke_preserve(cr);
    setColor(cr, palette::green);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The hand shower hanging head-down with a few drops.
    cairo_save(cr);
    cairo_translate(cr, w / 2 - 12, 200);
    cairo_rotate(cr, kPi / 2);
    cairo_scale(cr, 0.5, 0.5);
    roundedRect(cr, -80, -17, 110, 34, 17);
    paintShape(cr, palette::sky.darker(0.1), 8);
    ellipse(cr, 56, 0, 30, 44);
    paintShape(cr, palette::steel.lighter(0.2), 8);
    cairo_restore(cr);
    for (int i = 0; i < 3; ++i) {
        drop(cr, w / 2 - 30 + i * 18, 248 + (i % 2) * 8, 6);
        fillFlat(cr, palette::water.lighter(0.3));
        outline(cr, 2.5);
    }
}

// The start label's two frames, shown in turn: a finger above the button, then
// the finger pressing it with a ripple, so the tap itself is the message.
void touchToOpen(Canvas& c, bool pressed)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    pillButton(cr, 8, 8, w - 16, h - 20, palette::yellow);
    label(cr, "TOUCH TO OPEN", 282, h / 2 - 4, 30, palette::red, palette::ink, 270);
    // The button sits where the pressing fingertip lands; pressed, it sinks.
    const HandPose& hand = pressed ? hint_hand::touchPress : hint_hand::touchHover;
    const double bx = hint_hand::touchPress.tipX, by = hint_hand::touchPress.tipY, r = 17;
    circle(cr, bx, by + 4, r);
    fillFlat(cr, palette::ink.alpha(0.35));
    cairo_new_path(cr);
    circle(cr, bx, by + (pressed ? 3 : 0), r);
    fillRadial(cr, pressed ? palette::green.darker(0.1) : palette::green, bx - 5, by - 6, r * 1.4, 0.4);
    outline(cr, 4);
    if (pressed)
        tapRipple(cr, bx, by, hint_hand::ripple);
    else
        gloss(cr, bx - 9, by - 12, 18, 7, 0.6);
    pointingHand(cr, hand, pressed ? 0 : 8);
}

// ---------------------------------------------------------------- car selection

void showroom(Canvas& c)
{
    cairo_t* cr = c.cr();
    // Wall with a soft stripe pattern.
    cairo_rectangle(cr, 0, 0, 1024, 768);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.49, 0.78, 0.96);
    cairo_pattern_add_color_stop_rgb(p, 0.65, 0.72, 0.89, 1.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (double x = -200; x < 1200; x += 90) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + 300, 560);
        cairo_line_to(cr, x + 345, 560);
        cairo_line_to(cr, x + 45, 0);
        cairo_close_path(cr);
    }
    setColor(cr, palette::white.alpha(0.12));
    cairo_fill(cr);
    // Floor.
    cairo_rectangle(cr, 0, 560, 1024, 208);
    fillShaded(cr, Color::hex(0xF2C46B), 560, 768, 0.15);
    cairo_move_to(cr, 0, 560);
    cairo_line_to(cr, 1024, 560);
    outline(cr, line::thick);
    // Spotlight beams onto the stage.
    for (double sx : {200.0, 824.0}) {
        cairo_move_to(cr, sx - 20, 0);
        cairo_line_to(cr, sx + 20, 0);
        cairo_line_to(cr, 512 + (sx - 512) * 0.1 + 230, 610);
        cairo_line_to(cr, 512 + (sx - 512) * 0.1 - 230, 610);
        cairo_close_path(cr);
        setColor(cr, palette::white.alpha(0.16));
        cairo_fill(cr);
        roundedRect(cr, sx - 34, -10, 68, 48, 12);
        paintShape(cr, palette::darkGrey, line::normal);
    }
    // The stage the car stands on (car centre at design (512, 320)).
    ellipse(cr, 512, 640, 360, 62);
    fillShaded(cr, palette::red.darker(0.2), 590, 700, 0.1);
    outline(cr, line::thick);
    ellipse(cr, 512, 612, 360, 62);
    fillRadial(cr, palette::red, 460, 590, 380, 0.25);
    outline(cr, line::thick);
    ellipse(cr, 512, 612, 320, 48);
    setColor(cr, palette::yellow);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Little stars and bunting for a festive look.
    for (int i = 0; i < 12; ++i) {
        const double x = 40 + i * 86, y = 78 + 16 * std::sin(i * 1.3);
        cairo_move_to(cr, x - 30, 40);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x + 30, 40);
        cairo_close_path(cr);
        const Color flags[] = {palette::yellow, palette::pink, palette::lime, palette::orange};
        paintShape(cr, flags[i % 4], 3.5);
    }
    cairo_move_to(cr, 0, 40);
    cairo_line_to(cr, 1024, 40);
    outline(cr, 4);
    for (auto [x, y] : {std::pair{150.0, 330.0}, {880.0, 300.0}, {300.0, 190.0}, {740.0, 180.0}}) {
        sparkle(cr, x, y, 18);
        fillFlat(cr, palette::white.alpha(0.8));
        cairo_new_path(cr);
    }
}

} // namespace

void registerFrontAssets(Studio& studio)
{
    studio.add("front start background", [](Output& out) {
        {
            Canvas c(1024, 768);
            startBackground(c);
            out.png("MAINSCREEN_Bg.png", c);
        }
        {
            Canvas c(1024, 584);
            upperWall(c);
            out.png("MAINSCREEN_upperwall.png", c);
        }
    });
    studio.add("front shutter", [](Output& out) {
        Canvas c(660, 600);
        shutter(c);
        out.png("MAINSCREEN_Shutter.png", c);
    });
    studio.add("front lamps and shower", [](Output& out) {
        {
            Canvas c(200, 240);
            lamp(c, true);
            out.png("MAINSCREEN_light.png", c);
        }
        {
            Canvas c(200, 240);
            lamp(c, false);
            out.png("MAINSCREEN_light2.png", c);
        }
        {
            Canvas c(150, 270);
            hangingShower(c);
            out.png("MAINSCREEN_shower.png", c);
        }
    });
    studio.add("front buttons", [](Output& out) {
        out.png("MAINSCREEN_Play.png", roundButtonCanvas(150, palette::green, Icon::Play, 1.0));
        out.png("MAINSCREEN_soundon.png", roundButtonCanvas(100, palette::teal, Icon::SoundOn, 0.95));
        out.png("MAINSCREEN_soundoff.png", roundButtonCanvas(100, palette::grey, Icon::SoundOff, 0.95));
        {
            Canvas c(440, 96);
            touchToOpen(c, false);
            out.png("touchtoopen.png", c);
        }
        {
            Canvas c(440, 96);
            touchToOpen(c, true);
            out.png("touchtoopen2.png", c);
        }
    });
    studio.add("front car selection", [](Output& out) {
        {
            Canvas c(1024, 768);
            showroom(c);
            out.png("LevelSelection_bg.png", c);
        }
        out.png("LevelSelection_next.png", roundButtonCanvas(150, palette::orange, Icon::Next, 1.0));
        out.png("LevelSelection_pre.png", roundButtonCanvas(150, palette::orange, Icon::Prev, 1.0));
        out.png("LevelSelection_back.png", roundButtonCanvas(120, palette::red, Icon::Back, 0.95));
        out.png("LevelSelection_soundon.png", roundButtonCanvas(120, palette::teal, Icon::SoundOn, 0.95));
        out.png("LevelSelection_soundoff.png", roundButtonCanvas(120, palette::grey, Icon::SoundOff, 0.95));
    });
}

} // namespace assetgen
