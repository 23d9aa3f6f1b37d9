// The race: background, finish line, head-up buttons, pedals, result pop-up and
// the exhaust smoke.
//
// Geometry (where each picture stands: tables/RaceScreen.hpp): the background
// (1024 x 768) is shown larger than the window and travels with the view; the
// finish line's foot is hidden by the ground at y ~200; the pedals stand at the
// window's bottom and the three small buttons in a column at the left; the
// pop-up background is stretched 1.5 times horizontally by the game, so it is
// drawn 1.5 times narrower (its outline is compensated so the stretched result
// looks even); in the pop-up the title stands left of the centre and the replay
// and home buttons on the right. The smoke frames are attached
// by their right edge's middle to the exhaust and shown at 0.15 scale, so they
// are large pictures of puffs drifting to the left.
#include "Registry.hpp"
#include "UiKit.hpp"

#include "tables/RaceScreen.hpp"

#include <cmath>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

void cloud(cairo_t* cr, double x, double y, double s)
{
    const double xy[] = {x - 80 * s, y + 24 * s, x - 60 * s, y - 16 * s, x - 20 * s, y - 38 * s, x + 26 * s,
                         y - 30 * s, x + 64 * s, y - 6 * s,  x + 84 * s, y + 22 * s, x + 20 * s, y + 34 * s};
    blob(cr, xy, 7);
    fillShaded(cr, palette::white, y - 38 * s, y + 34 * s, 0.05);
    outline(cr, 4);
}

void background(Canvas& c)
{
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 1024, 768);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.72, 0.98);
    cairo_pattern_add_color_stop_rgb(p, 0.75, 0.75, 0.92, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.96, 1.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Sun with rays.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_move_to(cr, 860 + 70 * std::cos(a), 130 + 70 * std::sin(a));
        cairo_line_to(cr, 860 + 96 * std::cos(a), 130 + 96 * std::sin(a));
    }
    outline(cr, 8, palette::yellow.darker(0.05));
    circle(cr, 860, 130, 58);
    fillRadial(cr, palette::yellow, 845, 115, 70, 0.35);
    outline(cr, line::normal);
    cloud(cr, 200, 150, 1.0);
    cloud(cr, 520, 90, 0.8);
    cloud(cr, 700, 250, 0.6);
    // Far hills and nearer hills (the ground itself is the level's).
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 768);
    for (int x = 0; x <= 1024; x += 16)
        cairo_line_to(cr, x, 470 - 60 * std::sin(x / 170.0) - 30 * std::sin(x / 63.0 + 1));
    cairo_line_to(cr, 1024, 768);
    cairo_close_path(cr);
    fillShaded(cr, Color::hex(0x9AD07A), 380, 768, 0.15);
    outline(cr, 4, palette::ink.alpha(0.6));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 768);
    for (int x = 0; x <= 1024; x += 16)
        cairo_line_to(cr, x, 560 - 40 * std::sin(x / 120.0 + 2));
    cairo_line_to(cr, 1024, 768);
    cairo_close_path(cr);
    fillShaded(cr, Color::hex(0x6CBF5A), 500, 768, 0.15);
    outline(cr, 4, palette::ink.alpha(0.6));
    // Little trees on the far hills.
    for (int i = 0; i < 9; ++i) {
        const double x = 60 + i * 115, y = 470 - 60 * std::sin(x / 170.0) - 30 * std::sin(x / 63.0 + 1);
        circle(cr, x, y - 16, 16);
        fillFlat(cr, palette::green.darker(0.15));
        outline(cr, 3, palette::ink.alpha(0.6));
    }
}

void finishLine(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Two posts and a chequered banner at the top.
    for (double x : {14.0, w - 30}) {
        roundedRect(cr, x, 60, 16, h - 60, 6);
        fillShadedX(cr, palette::white, x, x + 16, 0.3);
        outline(cr, line::normal);
        circle(cr, x + 8, 56, 12);
        part(cr, palette::red);
    }
    roundedRect(cr, 4, 70, w - 8, 84, 10);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 4; ++j) {
            cairo_rectangle(cr, 4 + i * 21, 70 + j * 21, 21, 21);
            setColor(cr, (i + j) % 2 ? palette::ink : palette::white);
            cairo_fill(cr);
        }
    cairo_restore(cr);
    outline(cr, line::thick);
    roundedRect(cr, w / 2 - 84, 92, 168, 40, 14);
    part(cr, palette::yellow, 4);
    label(cr, "FINISH", w / 2, 112, 30, palette::red, palette::ink, 150, 3);
    // A chequered stripe on the ground between the posts.
    for (int j = 0; j < 20; ++j) {
        cairo_rectangle(cr, 30 + (j % 2) * (w - 60) / 2, 200 + j * 20, (w - 60) / 2, 20);
        setColor(cr, palette::white.alpha(0.9));
        cairo_fill(cr);
    }
}

// Pedals: rounded plates with a symbol; `pressed` tilts them darker and lower.
Canvas pedal(const Color& base, int kind, bool pressed)
{
    Canvas c(170, 170);
    cairo_t* cr = c.cr();
    const double cx = 85, cy = pressed ? 92 : 84, r = 70;
    circle(cr, 85, 94, r);
    setColor(cr, palette::ink.alpha(0.4));
    cairo_fill(cr);
    roundedRect(cr, cx - r, cy - r, 2 * r, 2 * r, 36);
    fillRadial(cr, pressed ? base.darker(0.2) : base, cx - 20, cy - 30, r * 1.6, 0.35);
    outline(cr, line::thick);
    // Grip ridges.
    for (int i = -2; i <= 2; ++i) {
        roundedRect(cr, cx - r + 16, cy + i * 22 - 4, 14, 8, 4);
        roundedRect(cr, cx + r - 30, cy + i * 22 - 4, 14, 8, 4);
    }
    setColor(cr, palette::ink.alpha(0.25));
    cairo_fill(cr);
    if (kind == 0) drawIcon(cr, Icon::Next, cx, cy, 96, palette::white);
    if (kind == 1) drawIcon(cr, Icon::Prev, cx, cy, 96, palette::white);
    if (kind == 2) {
        // A stop octagon.
        cairo_new_path(cr);
        for (int i = 0; i < 8; ++i) {
            const double a = kPi / 8 + i * kPi / 4;
            if (i == 0)
                cairo_move_to(cr, cx + 44 * std::cos(a), cy + 44 * std::sin(a));
            else
                cairo_line_to(cr, cx + 44 * std::cos(a), cy + 44 * std::sin(a));
        }
        cairo_close_path(cr);
        part(cr, palette::white, 4);
        label(cr, "STOP", cx, cy, 26, palette::red, palette::ink, 72, 2);
    }
    if (!pressed) gloss(cr, cx - r * 0.6, cy - r * 0.85, r * 1.2, r * 0.22, 0.4);
    return c;
}

void popupBackground(Canvas& c)
{
    // Drawn in the stretched frame: the user space is as much wider as the
    // game stretches the picture at the design size.
    const double stretch = 1 + tables::Race_Popup_Background_Widening;
    cairo_t* cr = c.cr();
    cairo_scale(cr, 1 / stretch, 1);
    const double w = c.width() * stretch, h = c.height();
    roundedRect(cr, 14, 24, w - 28, h - 34, 50);
    setColor(cr, palette::ink.alpha(0.35));
    cairo_fill(cr);
    roundedRect(cr, 14, 12, w - 28, h - 34, 50);
    fillShaded(cr, palette::sky.lighter(0.2), 12, h - 22, 0.2);
    cairo_save(cr);
    cairo_scale(cr, 1, 1);
    outline(cr, line::thick * 1.2);
    cairo_restore(cr);
    roundedRect(cr, 40, 36, w - 80, h - 82, 36);
    fillFlat(cr, palette::white.alpha(0.85));
    outline(cr, line::normal);
    // Little stars in the corners.
    for (auto [x, y] : {std::pair{70.0, 70.0}, {w - 70, 70.0}, {70.0, h - 90}, {w - 70, h - 90}}) {
        star(cr, x, y, 18);
        part(cr, palette::yellow, 3);
    }
}

void popupGlow(Canvas& c, int frame)
{
    // Rays around the pop-up (visible around the stretched background); two
    // frames turned half a ray apart give a twinkling glow.
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
    // Only around the pop-up: the glow is drawn above the pop-up's background.
    cairo_rectangle(cr, 0, 0, w, h);
    roundedRect(cr, cx - 325, cy - 210, 650, 400, 50);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    const int rays = 18;
    for (int i = 0; i < rays; ++i) {
        const double a0 = (i + frame * 0.5) * 2 * kPi / rays, a1 = a0 + kPi / rays * 0.7;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + w * std::cos(a0), cy + h * std::sin(a0));
        cairo_line_to(cr, cx + w * std::cos(a1), cy + h * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 60, cx, cy, w * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.5, frame ? 0.75 : 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.5, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int i = 0; i < 8; ++i) {
        const double a = (i + frame * 0.5) * kPi / 4;
        sparkle(cr, cx + w * 0.42 * std::cos(a), cy + h * 0.44 * std::sin(a), frame ? 16 : 10);
        fillFlat(cr, palette::white);
        cairo_new_path(cr);
    }
}

Canvas popupTitle(bool completed)
{
    Canvas c(320, 150);
    cairo_t* cr = c.cr();
    if (completed) {
        for (int i = 0; i < 3; ++i) {
            star(cr, 100 + i * 60, i == 1 ? 36 : 46, i == 1 ? 32 : 24);
            part(cr, palette::yellow);
        }
        label(cr, "COMPLETED!", 160, 112, 46, palette::orange, palette::ink, 250);
    } else {
        // A little car lying on its roof.
        cairo_save(cr);
        cairo_translate(cr, 160, 44);
        cairo_rotate(cr, kPi);
        toyCar(cr, 0, 0, 90, palette::red);
        cairo_restore(cr);
        label(cr, "OOPS!", 160, 112, 56, palette::red, palette::ink, 250);
    }
    return c;
}

// Smoke frame f of 20: puffs born at the right edge drift left, grow and fade;
// staggered lives make the loop seamless.
void smoke(Canvas& c, int f)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double t = (f - 1) / 20.0;
    for (int k = 0; k < 4; ++k) {
        const double u = std::fmod(t + k / 4.0, 1.0);
        const double x = w - 40 - u * (w - 150);
        const double y = h / 2 - u * 40 + std::sin(u * 5 + k) * 10;
        const double r = 26 + 70 * u;
        circle(cr, x, y, r);
        setColor(cr, palette::lightGrey.alpha(0.9 * (1 - u)));
        cairo_fill_preserve(cr);
        setColor(cr, palette::grey.alpha(0.8 * (1 - u)));
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
        circle(cr, x - r * 0.3, y - r * 0.3, r * 0.25);
        setColor(cr, palette::white.alpha(0.8 * (1 - u)));
        cairo_fill(cr);
    }
}

} // namespace

void registerRaceAssets(Studio& studio)
{
    studio.add("race background", [](Output& out) {
        {
            Canvas c(1024, 768);
            background(c);
            out.png("bg-image.png", c);
        }
        {
            Canvas c(424, 560);
            finishLine(c);
            out.png("FINISH_LINE.png", c);
        }
    });
    studio.add("race pedals", [](Output& out) {
        out.png("Button_Accelaration_1.png", pedal(palette::green, 0, false));
        out.png("Button_Accelaration_2.png", pedal(palette::green, 0, true));
        out.png("Button_Reverse_1.png", pedal(palette::orange, 1, false));
        out.png("Button_Reverse_2.png", pedal(palette::orange, 1, true));
        out.png("Button_Brake_1.png", pedal(palette::red, 2, false));
        out.png("Button_Brake_2.png", pedal(palette::red, 2, true));
    });
    studio.add("race buttons", [](Output& out) {
        out.png("Button_Race_HOME.png", roundButtonCanvas(92, palette::orange, Icon::Home, 0.95));
        out.png("Button_Race_REPLAY.png", roundButtonCanvas(92, palette::blue, Icon::Replay, 0.95));
        out.png("Button_Race_SOUND_ON.png", roundButtonCanvas(92, palette::teal, Icon::SoundOn, 0.95));
        out.png("Button_Race_SOUND_OFF.png", roundButtonCanvas(92, palette::grey, Icon::SoundOff, 0.95));
        out.png("POPUP_HOME_BTN.png", roundButtonCanvas(120, palette::orange, Icon::Home, 0.95));
        out.png("POPUP_REPLAY_BTN.png", roundButtonCanvas(120, palette::green, Icon::Replay, 0.95));
    });
    studio.add("race pop-up", [](Output& out) {
        {
            Canvas c(440, 430);
            popupBackground(c);
            out.png("POPUP_bg.png", c);
        }
        for (int f = 0; f < 2; ++f) {
            Canvas c(860, 560);
            popupGlow(c, f);
            out.png(f ? "POPUP_2.png" : "POPUP_1.png", c);
        }
        out.png("POPUP_completed.png", popupTitle(true));
        out.png("POPUP_failed.png", popupTitle(false));
    });
    studio.add("race smoke", [](Output& out) {
        for (int f = 1; f <= 20; ++f) {
            Canvas c(600, 300);
            smoke(c, f);
            out.png("Smoke_Animation" + std::to_string(f) + ".png", c);
        }
    });
}

} // namespace assetgen
