// The oil and fuel refill overlays: full-window machine scenes assembled from
// the pieces the game places (design points, y up):
//
// Oil: background; machine body (430, 391) 540 x 420; pipe header (406, 526);
// gears with shadows at (173, 243) and (535, 209); a porthole (459, 376); the
// oil tank at (749, 441) in three layers (back, front glass, cap and bands)
// with the pouring frames (750, 450) between them; a level scale (754, 250)
// with its marker moving from y 150 to 400; the big level bar (891, 80)
// growing upwards from its bottom edge; a feed pipe (708, 492); the tap-to-fill
// button (715, 619); a hazard-stripe frame over everything.
//
// Fuel: background (a filling station); pump body (400, 363); display
// (452, 513); hose (617, 461); start button (340, 460); tank (581, 410) in
// three layers with the pouring frames (587, 403); level bar (765, 37); base
// (595, 120); two spinning pinwheels at the left edge (25, 365) and (20, 361);
// a gauge (792, 654) / (805, 680) whose needle (816, 630) pivots at its bottom
// and turns from 0 to 25 degrees; a sign (958, 677).
#include "CareTools.hpp"
#include "HandArt.hpp"
#include "Registry.hpp"
#include "UiKit.hpp"

#include <cmath>
#include <functional>

namespace assetgen
{

namespace
{
// Paints the pictures of the oil and fuel refill scenes with cairo and registers them as four
// jobs, a still set and a pouring sequence for each liquid. A job makes a canvas of fixed size,
// hands it to one painter and writes the result under a fixed file name. Painters work in canvas
// pixels with y down, so full-window pictures turn a design height into 768 minus y, while Piece
// converts for the smaller ones. Later shapes cover earlier ones, so the order of calls inside a
// painter matters. Tank layers, pouring frames and level bars serve both scenes and differ in size
// and liquid colour.
constexpr double kPi = 3.14159265358979323846;

// Draws `fn` into a canvas of w x h whose centre stands at design (cx, cy), with
// a helper that maps design points to the canvas.
struct Piece {
    Canvas canvas;
    // The centre in design units, y up. It has to match the place where the game puts the picture,
    // or the shapes positioned through X() and Y() shift against their neighbours.
    double cx, cy;
    Piece(int w, int h, double x, double y) : canvas(w, h), cx(x), cy(y) {}
    // One design unit is one pixel, so this only moves the origin. For the 260 wide pump display
    // centred on 452, design x 392 becomes 392 - 452 + 130 = 70.
    double X(double dx) const { return dx - cx + canvas.width() / 2.0; }
    // The subtraction flips the axis: a design point above the centre gets a canvas y smaller than
    // half the height.
    double Y(double dy) const { return canvas.height() / 2.0 - (dy - cy); }
};

// Paints a yellow band with slanted ink stripes, clipped to the rectangle. Stripes are h / 2 wide
// and repeat every 2 * h, so a band 26 high has stripes of 13 every 52 pixels.
void hazardBand(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip_preserve(cr);
    fillFlat(cr, palette::yellow);
    // The clip and the fill both leave the rectangle in the path. Without this reset it would be
    // filled again together with the stripes and the whole band would turn to ink.
    cairo_new_path(cr);
    // Starts one band height to the left because a stripe leans right by h on its way up: the
    // first one touches the top edge exactly at x and the clip cuts off the rest. The stripes
    // gather in one path and are filled in one go.
    for (double sx = x - h; sx < x + w + h; sx += 2 * h) {
        cairo_move_to(cr, sx, y + h);
        cairo_line_to(cr, sx + h, y);
        cairo_line_to(cr, sx + 2 * h * 0.75, y);
        cairo_line_to(cr, sx + h * 0.5, y + h);
        cairo_close_path(cr);
    }
    setColor(cr, palette::ink);
    cairo_fill(cr);
    cairo_restore(cr);
    // The rectangle is built again after the restore, because inside the clip only the inner half
    // of the outline's width would show.
    cairo_rectangle(cr, x, y, w, h);
    outline(cr, 4);
}

// ---------------------------------------------------------------- oil

void oilBackground(Canvas& c)
{
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 1024, 768);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 768);
    // The last stop sits at 0.72 * 768, about 553, just above the floor line at 560; from there
    // down the colour stays constant.
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.66, 0.80);
    cairo_pattern_add_color_stop_rgb(p, 0.72, 0.70, 0.79, 0.90);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so this gives up
    // only the one from the create call.
    cairo_pattern_destroy(p);
    // Wall panels.
    for (double x = 0; x < 1024; x += 128) {
        roundedRect(cr, x + 6, 40, 116, 520, 10);
        setColor(cr, palette::white.alpha(0.12));
        cairo_fill_preserve(cr);
        outline(cr, 3, palette::navy.alpha(0.35));
    }
    // Floor.
    cairo_rectangle(cr, 0, 560, 1024, 208);
    fillShaded(cr, Color::hex(0x7A8696), 560, 768, 0.12);
    cairo_move_to(cr, 0, 560);
    cairo_line_to(cr, 1024, 560);
    outline(cr, line::thick);
    // The tube the level bar rises in (x 891, from design y 80 up to 620).
    roundedRect(cr, 891 - 48, 768 - 628, 96, 560, 44);
    fillShadedX(cr, palette::white.alpha(0.9), 843, 939, 0.15);
    outline(cr, line::thick);
    // Ten ticks, from design y 100 to 550; the strict comparison drops the one at 600. They
    // collect in one path, which the single outline call after the loop strokes.
    for (double y = 768 - 100; y > 768 - 600; y -= 50) {
        cairo_move_to(cr, 843, y);
        cairo_line_to(cr, 862, y);
    }
    outline(cr, 4);
    // The collar spans canvas y 684 to 714 and is painted after the tube, so it hides the tube's
    // round lower end at 700.
    roundedRect(cr, 891 - 60, 768 - 84, 120, 30, 10);
    part(cr, palette::darkGrey);
    // An oil drop sign above the tube.
    drop(cr, 891, 768 - 668, 26);
    part(cr, palette::oil);
}

// Lays out the body from the canvas size, apart from the lights, which have fixed positions. The 8
// pixel inset leaves room for the outer half of the thick outline, which the canvas edge would
// otherwise cut.
void oilMachine(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    const double w = m.canvas.width(), h = m.canvas.height();
    roundedRect(cr, 8, 8, w - 16, h - 16, 44);
    fillShaded(cr, palette::orange, 8, h - 8, 0.25);
    outline(cr, line::thick);
    roundedRect(cr, 30, 30, w - 60, h - 60, 30);
    setColor(cr, palette::white.alpha(0.3));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Four rivets, 34 in from the corners. The first entry spells out std::pair so that the list's
    // type can be deduced for the bare braces after it, and its values must stay doubles to match
    // the others.
    for (auto [x, y] : {std::pair{34.0, 34.0}, {w - 34, 34.0}, {34.0, h - 34}, {w - 34, h - 34}}) {
        circle(cr, x, y, 9);
        part(cr, palette::steel, 3);
    }
    // Little lights along the top.
    const Color lights[] = {palette::red, palette::yellow, palette::lime};
    for (int i = 0; i < 3; ++i) {
        circle(cr, 90 + i * 44, 70, 14);
        // The highlight is centred 4 left of and 6 above the light's own centre, so the lamp looks
        // lit from the upper left.
        fillRadial(cr, lights[i], 86 + i * 44, 64, 18, 0.5);
        outline(cr, 4);
    }
}

void oilHeader(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    const double w = m.canvas.width();
    // Three pipes rising from the machine into a manifold.
    for (int i = 0; i < 3; ++i) {
        // The pipes stand at x 70, 220 and 370 and run down to the bottom edge of the 130 high
        // canvas, where the machine body takes over. Their tops, from y 40, go under the manifold.
        roundedRect(cr, 70 + i * 150, 40, 40, 90, 12);
        fillShadedX(cr, palette::steel, 70 + i * 150, 110 + i * 150, 0.3);
        outline(cr, line::normal);
    }
    // Painted after the pipes because it covers their upper ends: it reaches down to y 60, 20 past
    // where they begin.
    roundedRect(cr, 16, 14, w - 32, 46, 22);
    fillShaded(cr, palette::steel.lighter(0.1), 14, 60, 0.3);
    outline(cr, line::thick);
    gloss(cr, 40, 20, w - 80, 10, 0.5);
}

void porthole(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    const double cx = m.canvas.width() / 2.0, cy = m.canvas.height() / 2.0;
    circle(cr, cx, cy, 84);
    part(cr, palette::steel, line::thick);
    circle(cr, cx, cy, 64);
    fillRadial(cr, palette::oil, cx - 20, cy - 24, 90, 0.4);
    outline(cr, line::normal);
    // Bubbles as offset from the centre plus radius. The farthest reaches about 26 + 12 = 38 from
    // the centre, well inside the glass radius of 64.
    for (auto [x, y, r] :
         {std::tuple{-20.0, 10.0, 10.0}, {14.0, 22.0, 7.0}, {24.0, -10.0, 12.0}, {-4.0, -26.0, 6.0}}) {
        circle(cr, cx + x, cy + y, r);
        fillFlat(cr, palette::white.alpha(0.6));
        outline(cr, 2, palette::oil.darker(0.3));
    }
    // Eight bolts, 45 degrees apart. Radius 74 is halfway between the glass at 64 and the rim at
    // 84, so they sit in the middle of the steel ring.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        circle(cr, cx + 74 * std::cos(a), cy + 74 * std::sin(a), 5);
        part(cr, palette::lightGrey, 2.5);
    }
    gloss(cr, cx - 40, cy - 52, 44, 16, 0.6);
}

// Draws either the gear or its flat shadow from the same outline and size, so the two pictures
// match tooth for tooth. The shadow branch returns before any detail is added and ignores the
// colour.
void gearPicture(Canvas& c, const Color& color, bool shadow)
{
    cairo_t* cr = c.cr();
    const double r = c.width() / 2.0 - 6;
    gear(cr, c.width() / 2.0, c.height() / 2.0, r, r * 0.8, 12, r * 0.22);
    if (shadow) {
        setColor(cr, palette::ink.alpha(0.3));
        cairo_fill(cr);
        return;
    }
    // With the even-odd rule an area enclosed twice by the path, such as a centre hole, stays
    // empty whichever way the loops run. The rule sticks to the context, so the winding rule is
    // put back straight after the fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillRadial(cr, color, c.width() * 0.4, c.height() * 0.4, r * 1.2, 0.35);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    outline(cr, line::normal);
    circle(cr, c.width() / 2.0, c.height() / 2.0, r * 0.5);
    setColor(cr, color.darker(0.25));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The four dots lie between 0.29 and 0.43 of the radius, clear of the ring stroked at half the
    // radius.
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2;
        circle(cr, c.width() / 2.0 + r * 0.36 * std::cos(a), c.height() / 2.0 + r * 0.36 * std::sin(a),
               r * 0.07);
        fillFlat(cr, color.darker(0.35));
        cairo_new_path(cr);
    }
}

// Tank layers: 0 back (empty glass with shade), 1 front glass, 2 cap and bands.
void tankLayer(Canvas& c, int layer, const Color& liquid)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The three layers share this box and therefore line up when drawn at one position; change it
    // for all of them or none. The oil tank of 190 x 330 gets glass from (20, 40) to (170, 314),
    // and the 40 above it is room for the cap and neck.
    const double x0 = 20, y0 = 40, x1 = w - 20, y1 = h - 16;
    if (layer == 0) {
        roundedRect(cr, x0, y0, x1 - x0, y1 - y0, 40);
        fillShadedX(cr, Color::hex(0xDDEFF7), x0, x1, 0.2);
        outline(cr, line::thick);
        // A little liquid that was already in the tank.
        cairo_save(cr);
        // The same rounded shape as the glass serves as a clip, because the plain rectangle of
        // liquid would stick out past the round lower corners.
        roundedRect(cr, x0, y0, x1 - x0, y1 - y0, 40);
        cairo_clip(cr);
        cairo_rectangle(cr, x0, y1 - 40, x1 - x0, 40);
        fillShaded(cr, liquid, y1 - 40, y1, 0.2);
        // The current path is not part of what cairo_save and cairo_restore keep, so the rectangle
        // has to be cleared by hand.
        cairo_new_path(cr);
        cairo_restore(cr);
    } else if (layer == 1) {
        roundedRect(cr, x0, y0, x1 - x0, y1 - y0, 40);
        setColor(cr, palette::white.alpha(0.12));
        cairo_fill(cr);
        gloss(cr, x0 + 16, y0 + 30, 22, (y1 - y0) * 0.6, 0.45);
        gloss(cr, x0 + 46, y0 + 30, 8, (y1 - y0) * 0.4, 0.3);
    } else {
        roundedRect(cr, x0 - 8, y0 - 24, x1 - x0 + 16, 40, 14);
        part(cr, palette::darkGrey);
        roundedRect(cr, w / 2 - 36, 4, 72, 30, 10);
        part(cr, palette::steel);
        // Bands at 35 and 70 percent of the glass height; for the oil tank that is y 135.9 and
        // 231.8. They overhang the glass by 6 on either side to look wrapped around it.
        for (double y : {y0 + (y1 - y0) * 0.35, y0 + (y1 - y0) * 0.7}) {
            roundedRect(cr, x0 - 6, y - 9, x1 - x0 + 12, 18, 8);
            part(cr, palette::steel, 4);
        }
        roundedRect(cr, x0 - 6, y1 - 22, x1 - x0 + 12, 26, 10);
        part(cr, palette::darkGrey);
    }
}

// The pouring frames: a spout at the top of the tank; frame `f` of the
// sequence (the first frame played is the highest number).
void pourFrame(Canvas& c, double flow, double wobble, const Color& liquid, double spoutY, double bottomY)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), cx = w / 2;
    // Spout.
    roundedRect(cr, cx - 30, spoutY - 28, 60, 34, 10);
    part(cr, palette::steel);
    roundedRect(cr, cx - 14, spoutY, 28, 18, 6);
    part(cr, palette::darkGrey, 4);
    // The first and last frames of both sequences have a flow of 0 and end here. Without the early
    // return they would still show a thin stream, as its half width never drops below 4.
    if (flow <= 0.02) {
        // A single drop hangs at the spout.
        drop(cr, cx, spoutY + 30, 7);
        part(cr, liquid, 3);
        return;
    }
    // The stream: a wobbling ribbon from the spout down to the liquid.
    const double half = 4 + 14 * flow;
    // The nozzle ends at spoutY + 18, so the stream starts 2 pixels inside it and no gap can open
    // between them.
    const double top = spoutY + 16, bottom = bottomY;
    cairo_new_path(cr);
    // Goes down the left edge in 21 points; the second loop comes back up the right edge so that
    // the two form one closed shape. Both add the same sine offset, so the ribbon sways without
    // changing its width, which grows from 80 percent at the top to 100 percent at the bottom.
    for (int i = 0; i <= 20; ++i) {
        const double y = top + (bottom - top) * i / 20.0;
        const double x = cx + std::sin(i * 0.7 + wobble) * 3 * flow - half * (0.8 + 0.2 * i / 20.0);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    for (int i = 20; i >= 0; --i) {
        const double y = top + (bottom - top) * i / 20.0;
        const double x = cx + std::sin(i * 0.7 + wobble) * 3 * flow + half * (0.8 + 0.2 * i / 20.0);
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    fillShadedX(cr, liquid, cx - half, cx + half, 0.35);
    outline(cr, 4);
    // The lower limit keeps the highlight visible in a thin stream: at a quarter flow 7.5 * 0.35
    // is about 2.6, so 3 is used.
    gloss(cr, cx - half * 0.5, top + 10, std::max(3.0, half * 0.35), (bottom - top) * 0.7, 0.5);
    // Splash at the bottom.
    for (int k = 0; k < 5; ++k) {
        // Five angles from -27 to -153 degrees. With y down a negative sine points up, so the
        // drops fan out above the end of the stream, the middle one straight up.
        const double a = -kPi * (0.15 + 0.7 * k / 4.0);
        // The fractional part moves each drop between 12 and 22 pixels out at full flow. The step
        // of 0.37 gives the five drops different phases, so they do not jump in unison.
        const double d = (12 + 10 * std::fmod(wobble + k * 0.37, 1.0)) * flow;
        circle(cr, cx + std::cos(a) * (half + d), bottom + std::sin(a) * d * 0.8, 4 + 3 * flow);
        part(cr, liquid, 2.5);
    }
}

void levelBar(Canvas& c, const Color& liquid)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // A corner radius of half the inner width makes both ends fully round; for the 70 wide oil bar
    // that is 29.
    roundedRect(cr, 6, 6, w - 12, h - 12, (w - 12) / 2);
    fillShadedX(cr, liquid, 6, w - 6, 0.35);
    outline(cr, line::normal);
    gloss(cr, 14, 20, 10, h - 60, 0.5);
    // Spaces six bubbles evenly from y 40 to 40 above the bottom edge, with radii alternating
    // between 5 and 8.
    for (int i = 0; i < 6; ++i) {
        circle(cr, w * 0.6, 40 + i * (h - 80) / 5.0, 5 + (i % 2) * 3);
        fillFlat(cr, palette::white.alpha(0.4));
        // fillFlat leaves the circle in the path. Clearing it keeps a translucent bubble from
        // being filled again with the next one, which would make it brighter.
        cairo_new_path(cr);
    }
}

void scaleLine(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, w / 2 - 14, 6, 28, h - 12, 12);
    part(cr, palette::white);
    // Ticks; red at the bottom (empty) to green at the top (full).
    for (int i = 0; i <= 10; ++i) {
        // Counts upwards from the bottom: on the 280 high picture tick 0 is at y 260 and tick 10
        // at y 20, 24 apart. Ticks 0, 5 and 10 reach further right to mark empty, half and full.
        const double y = h - 20 - i * (h - 40) / 10.0;
        cairo_move_to(cr, w / 2 - 10, y);
        cairo_line_to(cr, w / 2 + (i % 5 == 0 ? 12 : 4), y);
        outline(cr, 3);
    }
    // The coloured ends are painted after the ticks and cover the middle of the lowest and the
    // highest one.
    roundedRect(cr, w / 2 - 6, h - 40, 12, 26, 4);
    fillFlat(cr, palette::red);
    cairo_new_path(cr);
    roundedRect(cr, w / 2 - 6, 14, 12, 26, 4);
    fillFlat(cr, palette::green);
    cairo_new_path(cr);
}

void scaleMarker(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // A fat arrow pointing left at the scale.
    cairo_new_path(cr);
    // The tip is at mid height on the left, and the head widens to full height at 45 percent of
    // the width, x 27 of 60. The 6 pixel margin keeps the outline inside the picture.
    cairo_move_to(cr, 6, h / 2);
    cairo_line_to(cr, w * 0.45, 6);
    cairo_line_to(cr, w - 6, 6);
    cairo_line_to(cr, w - 6, h - 6);
    cairo_line_to(cr, w * 0.45, h - 6);
    cairo_close_path(cr);
    part(cr, palette::red);
    gloss(cr, w * 0.4, 10, w * 0.45, 6, 0.5);
}

void feedPipe(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    // From the machine's header (left) over to the tank's spout (right).
    const double x0 = 10, y0 = m.canvas.height() - 30, x1 = m.canvas.width() - 40, y1 = 30;
    // The curve is stroked twice, wide in ink and then narrower in steel, which leaves a border of
    // (34 - 22) / 2 = 6 on either side. cairo_stroke clears the path, so the curve is built again,
    // and both copies must stay identical.
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x0 + 80, y0, x1 - 60, y1, x1, y1);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 34);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x0 + 80, y0, x1 - 60, y1, x1, y1);
    setColor(cr, palette::steel);
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
    // A little valve wheel on the pipe.
    circle(cr, m.canvas.width() / 2.0, m.canvas.height() / 2.0, 18);
    part(cr, palette::red, 4);
}

// Both states share the dark base disc, so swapping the pictures moves only the cap. When on, the
// cap stands 6 higher, coloured and with the oil icon; when off, it sits flush, grey and with a
// check mark, and `color` is ignored.
void tapButton(Canvas& c, bool on, const Color& color)
{
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = c.width() / 2.0 - 8;
    circle(cr, cx, cy + 6, r);
    fillFlat(cr, palette::darkGrey);
    outline(cr, line::thick);
    const double lift = on ? 6 : 0;
    circle(cr, cx, cy - lift, r - 10);
    fillRadial(cr, on ? color : palette::grey, cx - r * 0.3, cy - r * 0.4 - lift, r * 1.3, 0.4);
    outline(cr, line::normal);
    if (on) {
        tools::oilIcon(cr, cx, cy - lift, r * 1.1);
        gloss(cr, cx - r * 0.5, cy - r * 0.8 - lift, r, r * 0.28, 0.45);
    } else {
        drawIcon(cr, Icon::Check, cx, cy, r * 1.1);
    }
}

void yellowBar(Canvas& c)
{
    cairo_t* cr = c.cr();
    // Two bands 26 high along the top and bottom edges; nothing is painted between them, so the
    // scene underneath stays visible there.
    hazardBand(cr, 0, 0, 1024, 26);
    hazardBand(cr, 0, 768 - 26, 1024, 26);
}

// A sign with a label. With a `tap`, a hand taps beside the words, its finger
// tilted towards the button it means, so the sign reads without the words.
Canvas pointerSign(const std::string& text, const Color& base, const HandPose* tap = nullptr)
{
    Canvas c(400, 110);
    cairo_t* cr = c.cr();
    pillButton(cr, 8, 8, 384, 90, base);
    if (!tap) {
        label(cr, text, 200, 52, 40, palette::white, palette::ink, 330);
        return c;
    }
    // The words keep to the side away from the hand.
    label(cr, text, tap->left ? 252 : 148, 52, 32, palette::white, palette::ink, 220);
    // The ripple goes down before the hand so that the finger lies over it, and both come after
    // the words.
    tapRipple(cr, tap->tipX, tap->tipY, hint_hand::ripple);
    pointingHand(cr, *tap);
    return c;
}

// ---------------------------------------------------------------- fuel

void fuelBackground(Canvas& c)
{
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 1024, 768);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.42, 0.78, 0.98);
    cairo_pattern_add_color_stop_rgb(p, 0.7, 0.78, 0.93, 1.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Sun and clouds.
    circle(cr, 560, 70, 50);
    fillRadial(cr, palette::yellow, 548, 58, 66, 0.35);
    outline(cr, line::normal);
    for (auto [x, y, s] : {std::tuple{360.0, 120.0, 1.0}, {680.0, 90.0, 0.8}}) {
        // Six x, y pairs around the cloud's centre, scaled by s. The count handed to blob() is in
        // points, not numbers, so it has to change along with the list.
        const double xy[] = {x - 70 * s, y + 20 * s, x - 50 * s, y - 18 * s, x - 10 * s, y - 34 * s,
                             x + 36 * s, y - 24 * s, x + 70 * s, y + 4 * s,  x + 50 * s, y + 26 * s};
        blob(cr, xy, 6);
        fillFlat(cr, palette::white);
        outline(cr, 4);
    }
    // Hills and the station's canopy.
    ellipse(cr, 200, 640, 420, 160);
    fillShaded(cr, palette::lime, 480, 800, 0.2);
    outline(cr, line::normal);
    ellipse(cr, 860, 660, 420, 150);
    fillShaded(cr, palette::green.lighter(0.2), 510, 810, 0.2);
    outline(cr, line::normal);
    // The forecourt.
    cairo_rectangle(cr, 0, 600, 1024, 168);
    fillShaded(cr, Color::hex(0x8C96A3), 600, 768, 0.15);
    cairo_move_to(cr, 0, 600);
    cairo_line_to(cr, 1024, 600);
    outline(cr, line::thick);
    // Seven dashes 160 apart; the last one starts at x 990 and is cut by the right edge of the
    // window.
    for (double x = 30; x < 1024; x += 160) {
        roundedRect(cr, x, 690, 90, 14, 6);
        fillFlat(cr, palette::white);
        outline(cr, 3);
    }
    // The tube the fuel level rises in (x 765, from design y 37).
    roundedRect(cr, 765 - 54, 768 - 560, 108, 540, 50);
    fillShadedX(cr, palette::white.alpha(0.9), 711, 819, 0.15);
    outline(cr, line::thick);
    for (double y = 768 - 60; y > 768 - 540; y -= 48) {
        cairo_move_to(cr, 711, y);
        cairo_line_to(cr, 730, y);
    }
    outline(cr, 4);
}

void pumpBody(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    const double w = m.canvas.width(), h = m.canvas.height();
    roundedRect(cr, 10, 10, w - 20, h - 20, 40);
    fillShaded(cr, palette::red, 10, h - 10, 0.25);
    outline(cr, line::thick);
    // The white panel takes the lower half of the body, with the icon near its middle. The upper
    // half stays free because the start button and the display, separate pictures, stand over it.
    roundedRect(cr, 34, h * 0.5, w - 68, h * 0.42, 24);
    fillFlat(cr, palette::white.alpha(0.9));
    outline(cr, line::normal);
    tools::fuelIcon(cr, w / 2, h * 0.72, w * 0.5);
    gloss(cr, 28, 24, 20, h * 0.4, 0.4);
}

void pumpDisplay(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    const double h = m.canvas.height();
    // The screen fits between the start button (its right edge at design x
    // ~405) and the tank (its left edge at ~495), so neither cuts its digits.
    const double l = m.X(392), r = m.X(498), mid = m.X(452);
    roundedRect(cr, l, 8, r - l, h - 16, 18);
    part(cr, palette::darkGrey, line::thick);
    roundedRect(cr, l + 14, 22, r - l - 28, h - 44, 10);
    fillFlat(cr, Color::hex(0x1E3A2A));
    outline(cr, 4);
    // Friendly digits, right of the button's edge.
    label(cr, "88", mid, h / 2, h * 0.36, palette::lime, Color::hex(0x1E3A2A), r - l - 40, 1);
}

void fuelHose(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    const double w = m.canvas.width(), h = m.canvas.height();
    cairo_move_to(cr, 12, h - 40);
    // The first control point lies below the canvas only to make the hose sag; the curve itself
    // goes no lower than about y 173 of 200. As with the feed pipe, a second, narrower stroke of
    // the same curve leaves a 6 pixel ink border.
    cairo_curve_to(cr, 40, h + 10, w * 0.7, h * 0.5, w - 40, 40);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 26);
    cairo_stroke(cr);
    cairo_move_to(cr, 12, h - 40);
    cairo_curve_to(cr, 40, h + 10, w * 0.7, h * 0.5, w - 40, 40);
    setColor(cr, palette::darkGrey.lighter(0.25));
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
    // The nozzle at the tank's filler.
    cairo_save(cr);
    // Moves the origin to the end of the hose, so the nozzle is drawn in its own coordinates and
    // follows if that end moves with the canvas size. With y down, -0.6 radians tilts it upwards
    // by about 34 degrees.
    cairo_translate(cr, w - 40, 40);
    cairo_rotate(cr, -0.6);
    roundedRect(cr, -10, -16, 56, 32, 10);
    part(cr, palette::yellow);
    roundedRect(cr, 44, -6, 26, 12, 4);
    part(cr, palette::steel, 3);
    cairo_restore(cr);
}

void startButton(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = c.width() / 2.0 - 8;
    circle(cr, cx, cy + 6, r);
    fillFlat(cr, palette::darkGrey);
    outline(cr, line::thick);
    // Built like the lit state of tapButton(), but with the cap raised by 4 instead of 6.
    circle(cr, cx, cy - 4, r - 10);
    fillRadial(cr, palette::green, cx - r * 0.3, cy - r * 0.45, r * 1.3, 0.4);
    outline(cr, line::normal);
    tools::fuelIcon(cr, cx, cy - 4, r * 1.2);
    gloss(cr, cx - r * 0.5, cy - r * 0.8, r, r * 0.28, 0.45);
}

void fuelBase(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    const double h = m.canvas.height();
    // The island stands under the pump and the tank and ends left of the level
    // tube (design x ~708..822): drawn across it, it cut the tube in two.
    const double right = m.X(695);
    roundedRect(cr, 8, 14, right - 8, h - 22, 24);
    fillShaded(cr, palette::lightGrey, 14, h, 0.2);
    outline(cr, line::thick);
    // The stripes run from 30 to right - 22, which leaves 22 of plain concrete at both ends of the
    // island.
    hazardBand(cr, 30, h - 34, right - 52, 18);
}

// Gives either the wheel of eight coloured wedges or, with `inner`, only the yellow hub. Both are
// centred on a canvas of the same size, so the hub lands on the wheel's middle when the two share
// a position.
void pinwheel(Canvas& c, const Color& a, const Color& b, bool inner)
{
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = c.width() / 2.0 - 8;
    if (inner) {
        circle(cr, cx, cy, r * 0.25);
        part(cr, palette::yellow);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        const double a0 = i * kPi / 4, a1 = a0 + kPi / 4;
        // Centre, rim, arc and close make one 45 degree wedge. An even number of wedges lets the
        // two colours alternate all the way round without two equal neighbours.
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
        fillFlat(cr, i % 2 ? a : b);
        outline(cr, 4);
    }
}

void gaugeHousing(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    const double w = m.canvas.width(), h = m.canvas.height();
    roundedRect(cr, 8, 8, w - 16, h - 16, 40);
    part(cr, palette::navy, line::thick);
}

// The dial face: an arc around the needle's pivot, which is at picture
// (111, 120) of this 200 x 140 picture (design (816, 630)).
void gaugeFace(Canvas& c)
{
    cairo_t* cr = c.cr();
    // The pivot is fixed in pixels and holds only for the 200 x 140 picture centred on design
    // (805, 680): 805 - 100 + 111 = 816 and 680 + 70 - 120 = 630. Resizing or moving the face
    // means working these numbers out again.
    const double px = 111, py = 120, r = 86;
    cairo_new_path(cr);
    // Angles are in radians with -pi / 2 pointing straight up, so the face opens about 40 degrees
    // to the left and 49 to the right of upright.
    cairo_arc(cr, px, py, r, -kPi / 2 - 0.7, -kPi / 2 + 0.85);
    cairo_line_to(cr, px, py);
    cairo_close_path(cr);
    part(cr, palette::white);
    // Red (empty) near the start, green (full) around 25 degrees.
    cairo_new_path(cr);
    cairo_arc(cr, px, py, r - 14, -kPi / 2 - 0.68, -kPi / 2 - 0.25);
    setColor(cr, palette::red);
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
    // The green band covers about 14 to 47 degrees right of upright, so a needle turned to its 25
    // degree limit, about 0.44 radians, points into it. The line width of 14 set for the red band
    // still applies.
    cairo_arc(cr, px, py, r - 14, -kPi / 2 + 0.25, -kPi / 2 + 0.82);
    setColor(cr, palette::green);
    cairo_stroke(cr);
    for (int i = 0; i <= 8; ++i) {
        // 1.55 is the whole opening, 0.7 + 0.85, so the nine ticks start and end on the edges of
        // the face. If either edge changes, this sum has to change too.
        const double a = -kPi / 2 - 0.7 + i * (1.55 / 8);
        cairo_move_to(cr, px + (r - 26) * std::cos(a), py + (r - 26) * std::sin(a));
        cairo_line_to(cr, px + (r - 36) * std::cos(a), py + (r - 36) * std::sin(a));
    }
    outline(cr, 3);
    label(cr, "E", px + 60 * std::cos(-kPi / 2 - 0.45), py + 60 * std::sin(-kPi / 2 - 0.45), 18, palette::red,
          palette::ink, 0, 2);
    label(cr, "F", px + 60 * std::cos(-kPi / 2 + 0.55), py + 60 * std::sin(-kPi / 2 + 0.55), 18,
          palette::green, palette::ink, 0, 2);
}

void needle(Canvas& c)
{
    // Pivot at the bottom centre (anchor (0.5, 0)), pointing up.
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_move_to(cr, w / 2 - 6, h - 10);
    cairo_line_to(cr, w / 2, 6);
    cairo_line_to(cr, w / 2 + 6, h - 10);
    cairo_close_path(cr);
    part(cr, palette::red, 3);
    // Drawn last so that the hub, 16 across, covers the needle's 12 wide base.
    circle(cr, w / 2, h - 10, 8);
    part(cr, palette::darkGrey, 3);
}

void stationSign(Piece& m)
{
    cairo_t* cr = m.canvas.cr();
    const double w = m.canvas.width(), h = m.canvas.height();
    roundedRect(cr, 8, 8, w - 16, h - 16, 20);
    part(cr, palette::yellow, line::thick);
    drop(cr, w / 2, h / 2 + 14, h * 0.22);
    part(cr, palette::fuel);
}

} // namespace

void registerRefillAssets(Studio& studio)
{
    // Each picture has its own block, so its canvas is released before the next one is made. The
    // backgrounds go out as JPEG because they fill the whole window; the other pictures are PNG,
    // which keeps their unpainted parts transparent.
    studio.add("care oil overlay", [](Output& out) {
        {
            Canvas c(1024, 768);
            oilBackground(c);
            out.jpeg("CV_OF_BG_SCALEBLE.jpg", c, 92);
        }
        {
            Piece m(540, 420, 430, 391);
            oilMachine(m);
            out.png("CV_OF_ACCE_DESIGN1.png", m.canvas);
        }
        {
            Piece m(500, 130, 406, 526);
            oilHeader(m);
            out.png("CV_OF_ACCE_DESIGN2.png", m.canvas);
        }
        {
            Piece m(190, 190, 459, 376);
            porthole(m);
            out.png("CV_OF_ACCE_DESIGN5.png", m.canvas);
        }
        // The first pass writes the two gears and the second their shadows, at the same sizes. The
        // counter turns into the bool that gearPicture() takes.
        for (int shadow = 0; shadow < 2; ++shadow) {
            {
                Canvas c(210, 210);
                gearPicture(c, palette::yellow, shadow);
                out.png(shadow ? "CV_OF_SHADOW2.png" : "CV_OF_OBJECT_2.png", c);
            }
            {
                Canvas c(170, 170);
                gearPicture(c, palette::teal, shadow);
                out.png(shadow ? "CV_OF_SHADOW.png" : "CV_OF_OBJECT.png", c);
            }
        }
        {
            // The three tank layers must keep one size, as tankLayer() derives the shared glass
            // box from it. Their file names carry two different prefixes, so search for both.
            Canvas c(190, 330);
            tankLayer(c, 0, palette::oil);
            out.png("CV_OF_ACCE_DESIGN7.png", c);
        }
        {
            Canvas c(190, 330);
            tankLayer(c, 1, palette::oil);
            out.png("CV_OV_ACCE_DESIGN77.png", c);
        }
        {
            Canvas c(190, 330);
            tankLayer(c, 2, palette::oil);
            out.png("CV_OV_ACCE_DESIGN777.png", c);
        }
        {
            Canvas c(70, 520);
            levelBar(c, palette::oil);
            out.png("Main_Oil.png", c);
        }
        {
            Canvas c(60, 280);
            scaleLine(c);
            out.png("CV_OF_SCALE_LINE.png", c);
        }
        {
            Canvas c(60, 40);
            scaleMarker(c);
            out.png("CV_OF_SCALE_BUTTON.png", c);
        }
        {
            Piece m(210, 120, 708, 492);
            feedPipe(m);
            out.png("CV_OF_ACCE_DESIGN6.png", m.canvas);
        }
        {
            Canvas c(150, 150);
            tapButton(c, true, palette::green);
            out.png("CV_OF_BUTTON_ON.png", c);
        }
        {
            Canvas c(150, 150);
            tapButton(c, false, palette::green);
            out.png("CV_OF_BUTTON_OFF.png", c);
        }
        {
            Canvas c(1024, 768);
            yellowBar(c);
            out.png("CV_OF_ACCE_DESIGN10-YELLOW-BAR.png", c);
        }
        out.png("OIL_TAP_TO_FILL.png", pointerSign("TAP TO FILL", palette::orange, &hint_hand::oilTap));
        out.png("OIL_TANK_IS_FULL.png", pointerSign("TANK IS FULL", palette::green));
    });
    studio.add("care oil pouring", [](Output& out) {
        // Played 35 down to 20: 35 is the resting spout, then the stream starts,
        // flows and thins to a last drop at 20.
        for (int f = 35; f >= 20; --f) {
            const int i = 35 - f; // 0..15 in playing order
            // Over the playing index the flow is 0, then 0.25, 0.5, 0.75, then 1 for indices 4 to
            // 11, then 0.75, 0.5, 0.25 and 0. The divisions need the double literals, since
            // integer ones would give 0 for the opening steps.
            const double flow = i == 0 ? 0.0 : i < 4 ? i / 4.0 : i < 12 ? 1.0 : std::max(0.0, (15 - i) / 4.0);
            Canvas c(140, 360);
            pourFrame(c, flow, i * 0.9, palette::oil, 110, 330);
            out.png("CV_Oil_Fill_Animation" + std::to_string(f) + ".png", c);
        }
    });
    studio.add("care fuel overlay", [](Output& out) {
        {
            Canvas c(1024, 768);
            fuelBackground(c);
            out.jpeg("CV_FF_FLAT_SCALABLE.jpg", c, 92);
        }
        {
            Piece m(300, 500, 400, 363);
            pumpBody(m);
            out.png("CV_FF_DESIGN1.png", m.canvas);
        }
        {
            Piece m(260, 120, 452, 513);
            pumpDisplay(m);
            out.png("CV_FF_DEISIGN2.png", m.canvas);
        }
        {
            Piece m(190, 200, 617, 461);
            fuelHose(m);
            out.png("CV_FF_DEISIGN3.png", m.canvas);
        }
        {
            Canvas c(140, 140);
            startButton(c);
            out.png("CV_FF_fuel_start_buytton.png", c);
        }
        {
            Canvas c(200, 300);
            tankLayer(c, 0, palette::fuel);
            out.png("CV_FF_Tank1.png", c);
        }
        {
            Canvas c(200, 300);
            tankLayer(c, 1, palette::fuel);
            out.png("CV_FF_Tank2.png", c);
        }
        {
            Canvas c(200, 300);
            tankLayer(c, 2, palette::fuel);
            out.png("CV_FF_Tank3.png", c);
        }
        {
            Canvas c(90, 560);
            levelBar(c, palette::fuel);
            out.png("CV_FF_Main_Fual_2.png", c);
        }
        {
            Piece m(520, 110, 595, 120);
            fuelBase(m);
            out.png("CV_FF_DESIGN5.png", m.canvas);
        }
        {
            Canvas c(230, 230);
            pinwheel(c, palette::pink, palette::sky, false);
            out.png("CV_FF_DESIGN6.png", c);
        }
        {
            Canvas c(230, 230);
            pinwheel(c, palette::pink, palette::sky, true);
            out.png("CV_FF_DESIGN7.png", c);
        }
        {
            Piece m(230, 180, 792, 654);
            gaugeHousing(m);
            out.png("CV_FF_DESIGN8.png", m.canvas);
        }
        {
            Canvas c(200, 140);
            gaugeFace(c);
            out.png("CV_FF_DESIGN9.png", c);
        }
        {
            Canvas c(24, 90);
            needle(c);
            out.png("CV_FF_DESIGN10.png", c);
        }
        {
            Piece m(110, 110, 958, 677);
            stationSign(m);
            out.png("CV_FF_DESIGN11.png", m.canvas);
        }
        out.png("Fual_TAP_TO_FILL.png", pointerSign("TAP TO FILL", palette::orange, &hint_hand::fuelTap));
        out.png("Fual_TANK_IS_FULL.png", pointerSign("TANK IS FULL", palette::green));
    });
    studio.add("care fuel pouring", [](Output& out) {
        for (int f = 30; f >= 20; --f) {
            const int i = 30 - f; // 0..10 in playing order
            // The shorter fuel version: 0, 1/3, 2/3, full for indices 3 to 7, then 2/3, 1/3 and 0.
            // The file number counts down while the index counts up, so frame 30 is the resting
            // spout and frame 20 the last drop.
            const double flow = i == 0 ? 0.0 : i < 3 ? i / 3.0 : i < 8 ? 1.0 : std::max(0.0, (10 - i) / 3.0);
            Canvas c(140, 300);
            // The spout sits at 30 instead of the oil's 110: its top edge is then 2 pixels below
            // the top of this 300 high frame, and the stream is 224 long against 204 for oil.
            pourFrame(c, flow, i * 0.9, palette::fuel, 30, 270);
            out.png("CV_Fual_Fill_Animations" + std::to_string(f) + ".png", c);
        }
    });
}

} // namespace assetgen
