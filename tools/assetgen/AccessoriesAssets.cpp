// The accessories screen's controls (the car parts themselves are the car art's).
//
// Geometry (layer design points; x 1024..2048 is on screen): the chain hangs at
// y 742 and the category buttons hang from it at y ~675-687, the first four
// arriving at 725 (150 x 150 like the care buttons, hung at both heights by
// hangingButton's two links); the thumbnail panel "THUMBS_PANEL.png" (1024 x 150) is centred
// at (1536, 696) with page buttons at its ends (1081 and 1977, y 708) and three
// items per page at x 1270, 1520, 1770 (y 700): every thumbnail layer is 200 x
// 136 (the pick box), all layers of an item drawn centred on the same point;
// the close button hangs below the panel's left end (1063, 581); GO stands at
// the bottom right (1968, 246).
//
// Tinted layers (the grey back light and window glass, the second spray layer,
// the spray animation) are drawn light so the palette colour shows.
#include "HandArt.hpp"
#include "Registry.hpp"
#include "UiKit.hpp"
#include "cars/TyreArt.hpp"

#include <cmath>
#include <functional>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kThumbW = 200, kThumbH = 136;

// Pictograms for the categories.
void tailLight(cairo_t* cr, double cx, double cy, double s, const Color& lens)
{
    roundedRect(cr, cx - s * 0.32, cy - s * 0.22, s * 0.64, s * 0.44, s * 0.16);
    part(cr, palette::darkGrey);
    roundedRect(cr, cx - s * 0.24, cy - s * 0.15, s * 0.48, s * 0.3, s * 0.1);
    part(cr, lens, 3);
    gloss(cr, cx - s * 0.18, cy - s * 0.12, s * 0.24, s * 0.07, 0.6);
}
void windowPane(cairo_t* cr, double cx, double cy, double s, const Color& glass)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.36, cy + s * 0.22);
    cairo_line_to(cr, cx - s * 0.2, cy - s * 0.22);
    cairo_line_to(cr, cx + s * 0.3, cy - s * 0.22);
    cairo_line_to(cr, cx + s * 0.38, cy + s * 0.22);
    cairo_close_path(cr);
    part(cr, palette::darkGrey, line::normal);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.28, cy + s * 0.16);
    cairo_line_to(cr, cx - s * 0.16, cy - s * 0.15);
    cairo_line_to(cr, cx + s * 0.25, cy - s * 0.15);
    cairo_line_to(cr, cx + s * 0.31, cy + s * 0.16);
    cairo_close_path(cr);
    part(cr, glass, 3);
    cairo_move_to(cr, cx - s * 0.08, cy + s * 0.1);
    cairo_line_to(cr, cx + s * 0.04, cy - s * 0.1);
    outline(cr, s * 0.04, palette::white.alpha(0.8));
}
void sprayCan(cairo_t* cr, double cx, double cy, double s, const Color& paint)
{
    roundedRect(cr, cx - s * 0.16, cy - s * 0.2, s * 0.32, s * 0.5, s * 0.08);
    part(cr, palette::steel);
    roundedRect(cr, cx - s * 0.16, cy - s * 0.04, s * 0.32, s * 0.18, s * 0.03);
    part(cr, paint, 3);
    roundedRect(cr, cx - s * 0.1, cy - s * 0.32, s * 0.2, s * 0.14, s * 0.04);
    part(cr, paint, 3);
    for (int i = 0; i < 4; ++i) {
        circle(cr, cx + s * (0.2 + 0.06 * i), cy - s * (0.38 - 0.04 * ((i % 2) ? 1 : -1)),
               s * (0.03 + 0.01 * i));
        fillFlat(cr, i % 2 ? palette::pink : palette::sky);
        cairo_new_path(cr);
    }
}
void magicWand(cairo_t* cr, double cx, double cy, double s, double t)
{
    // Used by the animated object button: a wand with a star that bounces and spins.
    const double bounce = std::sin(t * 2 * kPi) * s * 0.05;
    cairo_move_to(cr, cx - s * 0.28, cy + s * 0.3);
    cairo_line_to(cr, cx + s * 0.06, cy - s * 0.04 + bounce);
    outline(cr, s * 0.1);
    cairo_move_to(cr, cx - s * 0.28, cy + s * 0.3);
    cairo_line_to(cr, cx + s * 0.06, cy - s * 0.04 + bounce);
    outline(cr, s * 0.05, palette::white);
    star(cr, cx + s * 0.12, cy - s * 0.12 + bounce, s * (0.2 + 0.03 * std::sin(t * 4 * kPi)), 0.5, t * 72);
    part(cr, palette::yellow, 3);
    for (int k = 0; k < 3; ++k) {
        const double a = t * 2 * kPi + k * 2 * kPi / 3;
        sparkle(cr, cx + s * 0.12 + s * 0.32 * std::cos(a), cy - s * 0.12 + bounce + s * 0.28 * std::sin(a),
                s * 0.07);
        fillFlat(cr, palette::white);
        outline(cr, 2);
    }
}

void thumbsPanel(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, 6, 16, w - 12, h - 24, 30);
    setColor(cr, palette::ink.alpha(0.3));
    cairo_fill(cr);
    roundedRect(cr, 6, 8, w - 12, h - 24, 30);
    fillShaded(cr, palette::yellow, 8, h - 16, 0.25);
    outline(cr, line::thick);
    roundedRect(cr, 100, 22, w - 200, h - 52, 22);
    fillFlat(cr, palette::cream);
    outline(cr, line::normal);
    // Slots under the three items (x 1270, 1520, 1770 = panel x 246, 496, 746).
    for (double x : {246.0, 496.0, 746.0}) {
        roundedRect(cr, x - 108, 26, 216, h - 60, 18);
        setColor(cr, palette::orange.alpha(0.18));
        cairo_fill(cr);
    }
    for (double x : {40.0, w - 40}) {
        circle(cr, x, 24, 7);
        part(cr, palette::steel, 3);
    }
}

void thumbTile(cairo_t* cr, const Color& base)
{
    roundedRect(cr, 6, 6, kThumbW - 12, kThumbH - 12, 24);
    fillShaded(cr, base, 6, kThumbH - 6, 0.15);
    outline(cr, line::normal);
    gloss(cr, 20, 12, kThumbW - 40, 12, 0.4);
}

void tyreStand(Canvas& c)
{
    cairo_t* cr = c.cr();
    // A cradle under the tyre's lower edge (tyre radius 52 at the centre).
    const double cx = kThumbW / 2.0, cy = kThumbH / 2.0;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 58, cy + 30);
    cairo_line_to(cr, cx + 58, cy + 30);
    cairo_line_to(cr, cx + 44, cy + 58);
    cairo_line_to(cr, cx - 44, cy + 58);
    cairo_close_path(cr);
    part(cr, palette::blue);
    roundedRect(cr, cx - 64, cy + 24, 128, 12, 6);
    part(cr, palette::steel, 3.5);
}

// Spray thumbnail layers. The game turns them 40 degrees; drawn upright here.
// Layer 1: the can (metal, nozzle); 2: the paint parts (tinted: light);
// 3: pattern (shine, lines) on top.
void sprayLayer(Canvas& c, int layer)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), cx = w / 2;
    const double top = 40, bottom = h - 10;
    if (layer == 1) {
        roundedRect(cr, cx - 34, top, 68, bottom - top, 18);
        fillShadedX(cr, palette::steel, cx - 34, cx + 34, 0.3);
        outline(cr, line::normal);
        roundedRect(cr, cx - 10, 8, 20, 18, 5);
        part(cr, palette::darkGrey, 4);
    } else if (layer == 2) {
        roundedRect(cr, cx - 34, top + 36, 68, 60, 6);
        fillShaded(cr, palette::white, top + 36, top + 96, 0.12);
        outline(cr, 4);
        roundedRect(cr, cx - 24, 20, 48, 26, 10);
        fillShaded(cr, palette::white, 20, 46, 0.12);
        outline(cr, 4);
        // A puff of paint from the nozzle.
        for (auto [x, y, r] : {std::tuple{cx + 24, 12.0, 9.0}, {cx + 40, 6.0, 6.0}, {cx + 36, 22.0, 5.0}}) {
            circle(cr, x, y, r);
            fillFlat(cr, palette::white);
            outline(cr, 2.5);
        }
    } else {
        gloss(cr, cx - 26, top + 10, 10, bottom - top - 24, 0.55);
        for (double y : {top + 36, top + 96}) {
            cairo_move_to(cr, cx - 34, y);
            cairo_line_to(cr, cx + 34, y);
        }
        outline(cr, 4);
        star(cr, cx + 6, top + 66, 16);
        setColor(cr, palette::white.alpha(0.75));
        cairo_fill(cr);
    }
}

// One frame of the painting spray: white mist puffs (the sprite is tinted with
// the paint colour) turning round the hit point at the centre. The 43 frames
// make one seamless loop; frame k of 43.
void sprayMist(Canvas& c, int k)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), cx = w / 2, cy = w / 2;
    const double t = k / 43.0;
    for (int i = 0; i < 9; ++i) {
        const double u = std::fmod(t * 3 + i / 9.0, 1.0); // each puff's own life
        const double a = i * 2.39996 + t * 2 * kPi;
        const double d = w * (0.05 + 0.3 * u);
        const double r = w * (0.07 + 0.1 * u);
        circle(cr, cx + d * std::cos(a), cy + d * std::sin(a), r);
        setColor(cr, palette::white.alpha(0.85 * (1 - u)));
        cairo_fill(cr);
    }
    // Dense core at the hit point.
    circle(cr, cx, cy, w * 0.13);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, w * 0.16);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Droplets.
    for (int i = 0; i < 10; ++i) {
        const double u = std::fmod(t * 4 + i * 0.1, 1.0);
        const double a = i * 0.63 + 1.0;
        const double d = w * (0.1 + 0.36 * u);
        circle(cr, cx + d * std::cos(a), cy + d * std::sin(a), 3 + 3 * (1 - u));
        setColor(cr, palette::white.alpha(1 - u));
        cairo_fill(cr);
    }
}

enum class Gesture { DragAndSet, TapToChange, DragToFill };

// A category's hint: the gesture drawn on the left, so it reads without the
// words, which stay small on the right for the grown-up.
Canvas hint(const std::string& text, const Color& base, Gesture gesture)
{
    Canvas c(380, 110);
    cairo_t* cr = c.cr();
    pillButton(cr, 8, 8, 364, 90, base);
    // The words' middle and width: right of the gesture's last mark.
    const double wordsX = gesture == Gesture::DragAndSet ? 298 : gesture == Gesture::TapToChange ? 268 : 280;
    label(cr, text, wordsX, 52, 30, palette::white, palette::ink, 2 * (362 - wordsX));
    switch (gesture) {
    case Gesture::DragAndSet: {
        // A thumbnail, a dotted way from it, the hand carrying its star
        // towards the dashed place where it goes.
        const HandPose& hand = hint_hand::dragSet;
        roundedRect(cr, 18, 20, 48, 48, 12);
        part(cr, palette::sky.lighter(0.6), 4);
        star(cr, 42, 45, 17);
        part(cr, palette::yellow, 3);
        star(cr, 200, 46, 21);
        setColor(cr, palette::white.alpha(0.3));
        cairo_fill_preserve(cr);
        const double dash[] = {7, 5};
        cairo_set_dash(cr, dash, 2, 0);
        outline(cr, 3.5, palette::white);
        cairo_set_dash(cr, nullptr, 0, 0);
        dottedCurve(cr, 68, 30, 90, 8, 118, 10, hand.tipX - 14, hand.tipY - 8, 3.5, 12);
        dottedCurve(cr, hand.tipX + 20, hand.tipY, hand.tipX + 24, hand.tipY, hand.tipX + 28, hand.tipY + 2,
                    178, hand.tipY + 4, 3.5, 12);
        star(cr, hand.tipX, hand.tipY, 16);
        part(cr, palette::yellow, 3);
        pointingHand(cr, hand, 6);
        break;
    }
    case Gesture::TapToChange: {
        // Three colours; the finger taps the middle one.
        const HandPose& hand = hint_hand::tapChange;
        const Color chips[] = {palette::red, palette::yellow, palette::sky};
        const double cx[] = {hand.tipX - 46, hand.tipX, hand.tipX + 46};
        for (int i = 0; i < 3; ++i) {
            const double y = hand.tipY + (i == 1 ? 0 : 6);
            roundedRect(cr, cx[i] - 15, y - 15, 30, 30, 8);
            part(cr, chips[i], 3.5);
        }
        tapRipple(cr, hand.tipX, hand.tipY, hint_hand::ripple);
        pointingHand(cr, hand);
        break;
    }
    case Gesture::DragToFill: {
        // The fingertip drags a broad band of paint behind it, spraying.
        const HandPose& hand = hint_hand::dragFill;
        const Color paint = palette::yellow;
        for (auto [width, colour] : {std::pair{22.0, palette::ink}, {14.0, paint}}) {
            cairo_move_to(cr, 26, 80);
            cairo_curve_to(cr, 56, 40, 90, 92, hand.tipX, hand.tipY);
            setColor(cr, colour);
            cairo_set_line_width(cr, width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 9; ++i) {
            const double a = -2.6 + i * 0.55, d = 16 + (i % 3) * 7;
            circle(cr, hand.tipX + d * std::cos(a), hand.tipY + d * std::sin(a), 2.5 + (i % 2) * 1.5);
            fillFlat(cr, paint);
            outline(cr, 1.5);
        }
        pointingHand(cr, hand, 6);
        break;
    }
    }
    return c;
}

Canvas goButton()
{
    Canvas c(160, 160);
    cairo_t* cr = c.cr();
    const double cx = 80, cy = 82, r = 72;
    circle(cr, cx, cy + 5, r);
    setColor(cr, palette::ink.alpha(0.35));
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    fillRadial(cr, palette::green, cx - r * 0.3, cy - r * 0.45, r * 1.5, 0.4);
    outline(cr, line::thick);
    // A chequered flag ring.
    cairo_save(cr);
    circle(cr, cx, cy, r * 0.9);
    circle(cr, cx, cy, r * 0.76);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    for (int i = 0; i < 24; ++i) {
        const double a0 = i * 2 * kPi / 24, a1 = a0 + 2 * kPi / 24;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
        setColor(cr, i % 2 ? palette::white : palette::ink);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    label(cr, "GO", cx, cy, 58, palette::yellow, palette::ink);
    gloss(cr, cx - r * 0.5, cy - r * 0.85, r, r * 0.25, 0.4);
    return c;
}

} // namespace

void registerAccessoriesAssets(Studio& studio)
{
    registerAddOnAssets(studio);
    studio.add("accessories panel", [](Output& out) {
        {
            Canvas c(1024, 150);
            thumbsPanel(c);
            out.png("THUMBS_PANEL.png", c);
        }
        out.png("Panel_CLOSE.png", roundButtonCanvas(96, palette::red, Icon::Close, 0.9));
        out.png("PREV&NEXT_BTNS.png", roundButtonCanvas(104, palette::orange, Icon::Next, 0.95));
        out.png("NEXT&PREV_BTNS.png", roundButtonCanvas(104, palette::orange, Icon::Prev, 0.95));
        out.png("AV_BUTTON_GO_BTN.png", goButton());
    });
    studio.add("accessories category buttons", [](Output& out) {
        out.png("AV_BUTTON_TYRES.png",
                hangingButton(palette::blue, [](cairo_t* cr, double x, double y, double s) {
                    cars::drawTyreDesign(cr, 2, x, y, s * 0.34);
                }));
        out.png("AV_BUTTON_BACK_LIGHT.png",
                hangingButton(palette::pink, [](cairo_t* cr, double x, double y, double s) {
                    tailLight(cr, x, y, s, palette::red.lighter(0.2));
                }));
        out.png("AV_BUTTON_WINDOW_GLASS.png",
                hangingButton(palette::teal, [](cairo_t* cr, double x, double y, double s) {
                    windowPane(cr, x, y, s, palette::glass);
                }));
        out.png("AV_BUTTON_COLOR.png",
                hangingButton(palette::orange, [](cairo_t* cr, double x, double y, double s) {
                    sprayCan(cr, x, y, s, palette::pink);
                }));
        out.png("AV_Object_Button_Anim_STATIC.png", hangingButton(palette::purple, nullptr));
        // The animated layer sits 14 left and 1 up of the still button: its wand
        // is drawn 14 right so the two line up.
        for (int f = 1; f <= 5; ++f) {
            Canvas c(150, 150);
            magicWand(c.cr(), kHangingDiscX + 14, kHangingDiscY + 3 - 1, kHangingDiscR * 1.6, (f - 1) / 5.0);
            out.png("AV_Object_Button_Anim_" + std::to_string(f) + ".png", c);
        }
    });
    studio.add("accessories tyre thumbnails", [](Output& out) {
        {
            Canvas c(kThumbW, kThumbH);
            thumbTile(c.cr(), palette::sky.lighter(0.4));
            out.png("AV_TYRE_THUMB_MAIN.png", c);
        }
        {
            Canvas c(kThumbW, kThumbH);
            tyreStand(c);
            out.png("tyre_stand_up.png", c);
        }
        for (int i = 1; i <= 15; ++i) {
            Canvas c(kThumbW, kThumbH);
            cars::drawTyreDesign(c.cr(), i, kThumbW / 2.0, kThumbH / 2.0 - 4, 52);
            out.png("AV_TYRE_THUMB_TYRE" + std::to_string(i) + "_IPAD.png", c);
        }
    });
    studio.add("accessories light and glass thumbnails", [](Output& out) {
        {
            Canvas c(kThumbW, kThumbH);
            thumbTile(c.cr(), palette::pink.lighter(0.5));
            // Lamp housing; the lens comes from the grey layer.
            roundedRect(c.cr(), 40, 26, 120, 84, 30);
            part(c.cr(), palette::darkGrey, line::thick);
            out.png("AV_BACKLIGHT.png", c);
        }
        {
            Canvas c(kThumbW, kThumbH);
            roundedRect(c.cr(), 54, 38, 92, 60, 22);
            fillRadial(c.cr(), palette::white, 80, 52, 80, 0.0);
            outline(c.cr(), 4);
            gloss(c.cr(), 66, 44, 40, 12, 0.8);
            circle(c.cr(), 100, 68, 12);
            setColor(c.cr(), palette::lightGrey);
            cairo_fill(c.cr());
            out.png("AV_BACKLIGHT_GRAYSCALE.png", c);
        }
        {
            Canvas c(kThumbW, kThumbH);
            thumbTile(c.cr(), palette::teal.lighter(0.55));
            cairo_t* cr = c.cr();
            cairo_new_path(cr);
            cairo_move_to(cr, 28, 110);
            cairo_line_to(cr, 62, 24);
            cairo_line_to(cr, 150, 24);
            cairo_line_to(cr, 174, 110);
            cairo_close_path(cr);
            part(cr, palette::darkGrey, line::thick);
            out.png("CHANGE_WINDOW_GLASS_THUM.png", c);
        }
        {
            Canvas c(kThumbW, kThumbH);
            cairo_t* cr = c.cr();
            cairo_new_path(cr);
            cairo_move_to(cr, 44, 100);
            cairo_line_to(cr, 70, 36);
            cairo_line_to(cr, 143, 36);
            cairo_line_to(cr, 160, 100);
            cairo_close_path(cr);
            fillShaded(cr, palette::white, 36, 100, 0.0);
            outline(cr, 4);
            cairo_move_to(cr, 90, 90);
            cairo_line_to(cr, 112, 46);
            cairo_move_to(cr, 110, 90);
            cairo_line_to(cr, 124, 62);
            outline(cr, 6, palette::lightGrey);
            out.png("GRAYSCAL_WINDOW_THUM.png", c);
        }
    });
    studio.add("accessories colour thumbnails", [](Output& out) {
        for (int layer = 1; layer <= 3; ++layer) {
            Canvas c(96, 170);
            sprayLayer(c, layer);
            out.png(layer == 1   ? "AV_COLOR_SPRAY1_IPAD.png"
                    : layer == 2 ? "AV_COLOR_SPRAY2_IPAD.png"
                                 : "AV_COLOR_PATTERN_IPAD.png",
                    c);
        }
    });
    studio.add("accessories spray frames", [](Output& out) {
        for (int k = 0; k < 43; ++k) {
            Canvas c(200, 200);
            sprayMist(c, k);
            const std::string name = k < 22 ? "Spray_Animation1 (" + std::to_string(k + 1) + ").png"
                                            : "Spray_Animation2 (" + std::to_string(k - 21) + ").png";
            out.png(name, c);
        }
    });
    studio.add("accessories hints", [](Output& out) {
        out.png("Hint_DRAG_&_SET.png", hint("DRAG & SET", palette::blue, Gesture::DragAndSet));
        out.png("Hint_DRAG_TO_FILL.png",
                hint("DRAG TO FILL", palette::pink.darker(0.1), Gesture::DragToFill));
        out.png("Hint_TAP_TO_CHANGE.png", hint("TAP TO CHANGE", palette::teal, Gesture::TapToChange));
    });
}

} // namespace assetgen
