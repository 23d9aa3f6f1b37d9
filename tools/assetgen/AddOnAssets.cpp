// The fifteen animated add-ons of the accessories screen: their looping frames,
// their panel thumbnails (200 x 136 tiles) and the pictures dragged from the
// panel (the first frame at full size). Every frame of one add-on has the same
// size and the motion is periodic, so the loops run smoothly.
#include "Registry.hpp"
#include "UiKit.hpp"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace assetgen
{

namespace
{
// Draws the accessories as vector pictures and hands them to the asset tool as export jobs. One
// list pairs the size and output file names of an add-on with a drawing routine. A job finds its
// entry by position, calls the routine once per frame index, then twice more with index 0 for the
// dragged picture and the panel tile. The routines depend only on their arguments and keep nothing
// between calls, so a frame does not need the one before it. They use cairo coordinates with y
// growing downwards and paint back to front, so the order of calls decides what covers what.
constexpr double kPi = 3.14159265358979323846;

// The sines run through one, two or three whole cycles while t goes from 0 to 1, so t = 1 gives
// the same shape as t = 0 and values above 1 simply wrap. The length swings between about 0.81 and
// 1.19 times len. Callers draw the flame before the body so that the body hides its blunt right
// end.
void flame(cairo_t* cr, double x, double y, double len, double half, double t, const Color& outer,
           const Color& inner)
{
    // A flame pointing left from (x, y): flickers with t (periodic).
    const double f = 1 + 0.18 * std::sin(t * 2 * kPi) + 0.08 * std::sin(t * 6 * kPi);
    const double l = len * f;
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass paints the full outer flame, the second a core at 55 percent on top of
        // it. Both start at the same x, so the core sits against the nozzle.
        const double k = pass ? 0.55 : 1.0;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y - half * k);
        cairo_curve_to(cr, x - l * 0.4 * k, y - half * k * 1.2, x - l * 0.7 * k,
                       y - half * 0.4 * k + std::sin(t * 4 * kPi) * 3, x - l * k,
                       y + std::sin(t * 2 * kPi) * half * 0.2);
        cairo_curve_to(cr, x - l * 0.7 * k, y + half * 0.4 * k, x - l * 0.4 * k, y + half * k * 1.2, x,
                       y + half * k);
        cairo_close_path(cr);
        part(cr, pass ? inner : outer, pass ? 3 : 4);
    }
}

// lookX and lookY are directions, not pixels. The pupil moves by 0.4 r and has radius 0.42 r, so a
// look of length 1 reaches 0.82 r and stays inside the white; a length above about 1.45 would push
// it over the rim.
void eye(cairo_t* cr, double x, double y, double r, double lookX, double lookY)
{
    circle(cr, x, y, r);
    fillRadial(cr, palette::white, x - r * 0.3, y - r * 0.3, r * 1.3, 0.05);
    // The minimum keeps small eyes readable: r = 14 would give a line of 1.7 and gets 3, while r =
    // 36 gets 4.3.
    outline(cr, std::max(3.0, r * 0.12));
    circle(cr, x + lookX * r * 0.4, y + lookY * r * 0.4, r * 0.42);
    fillFlat(cr, palette::ink);
    // fillFlat leaves the path in place, which is why other drawings can outline a shape right
    // after filling it. The pupil must be dropped here or the white glint would fill it again.
    cairo_new_path(cr);
    circle(cr, x + lookX * r * 0.4 - r * 0.14, y + lookY * r * 0.4 - r * 0.14, r * 0.12);
    fillFlat(cr, palette::white);
    cairo_new_path(cr);
}

using Draw = std::function<void(cairo_t*, double w, double h, int frame, int frames)>;

// The number of names in frames is also the frame count passed to draw. Several routines test for
// fixed frame indices, so adding or removing a name means checking the routine too.
struct AddOn {
    int w, h;
    std::vector<std::string> frames;
    Draw draw;
};

// ---------------------------------------------------------------- the drawings

void rocket(cairo_t* cr, double w, double h, int f, int n)
{
    // t stops one step short of 1: with five frames it is 0, 0.2, 0.4, 0.6 and 0.8, and the next
    // step would be frame 0 again. Reaching 1 would show the same flame twice in a row.
    const double t = double(f) / n, cy = h / 2;
    flame(cr, 62, cy, 60, 18, t, palette::orange, palette::yellow);
    roundedRect(cr, 56, cy - 26, w - 110, 52, 26);
    part(cr, palette::white);
    cairo_new_path(cr);
    // The nose starts 4 units left of the hull's right end (162 against 166 at a width of 220), so
    // it covers the hull's rounded corners.
    cairo_move_to(cr, w - 58, cy - 26);
    cairo_curve_to(cr, w - 30, cy - 24, w - 12, cy - 10, w - 8, cy);
    cairo_curve_to(cr, w - 12, cy + 10, w - 30, cy + 24, w - 58, cy + 26);
    cairo_close_path(cr);
    part(cr, palette::red);
    // d mirrors the fin about the centre line, giving one above and one below.
    for (double d : {-1.0, 1.0}) {
        cairo_move_to(cr, 70, cy + d * 24);
        cairo_line_to(cr, 56, cy + d * 44);
        cairo_line_to(cr, 96, cy + d * 24);
        cairo_close_path(cr);
        part(cr, palette::red, 4);
    }
    circle(cr, w - 82, cy, 12);
    part(cr, palette::glass, 4);
}

void jet(cairo_t* cr, double w, double h, int f, int n)
{
    const double t = double(f) / n;
    for (double y : {h * 0.32, h * 0.68}) {
        // The lower engine runs half a cycle ahead, so the two flames do not flicker in step. Its
        // t can pass 1, which the periodic flame allows.
        flame(cr, 56, y, 50, 13, t + (y > h / 2 ? 0.5 : 0), palette::sky, palette::white);
        roundedRect(cr, 50, y - 16, w - 70, 32, 12);
        part(cr, palette::steel);
        ellipse(cr, 52, y, 8, 14);
        part(cr, palette::darkGrey, 3);
    }
    // Painted last so that the crossbar lies over both engines and ties them together.
    roundedRect(cr, w - 80, h * 0.2, 50, h * 0.6, 12);
    part(cr, palette::darkGrey);
}

void turbo(cairo_t* cr, double w, double h, int f, int n)
{
    const double t = double(f) / n, cx = w * 0.6, cy = h / 2, r = h * 0.38;
    // The flame's root lies 6 units inside the housing's left edge, and the housing drawn next
    // covers it.
    flame(cr, cx - r + 6, cy, 48, 22, t, palette::red, palette::yellow);
    circle(cr, cx, cy, r);
    part(cr, palette::darkGrey, line::thick);
    circle(cr, cx, cy, r * 0.8);
    fillFlat(cr, palette::lightGrey);
    cairo_new_path(cr);
    // Fan blades turn one seventh of a blade step per frame: a smooth spin.
    for (int i = 0; i < 6; ++i) {
        // A loop turns the fan by only 60 degrees, about 8.6 per frame with seven frames. The six
        // blades are alike, so a turn by one blade step looks like frame 0. Another blade count
        // needs both kPi / 3 terms changed to match.
        const double a = i * kPi / 3 + t * kPi / 3;
        cairo_move_to(cr, cx, cy);
        cairo_curve_to(cr, cx + r * 0.5 * std::cos(a - 0.3), cy + r * 0.5 * std::sin(a - 0.3),
                       cx + r * 0.78 * std::cos(a - 0.2), cy + r * 0.78 * std::sin(a - 0.2),
                       cx + r * 0.78 * std::cos(a + 0.25), cy + r * 0.78 * std::sin(a + 0.25));
        cairo_close_path(cr);
        part(cr, palette::orange, 3);
    }
    circle(cr, cx, cy, r * 0.2);
    part(cr, palette::yellow, 3);
}

// Works from the blade back to the pommel: guard, grip and pommel overlap their neighbours by a
// few units and hide the joints. The frame count is not used, as only index 1 differs from the
// rest.
void sword(cairo_t* cr, double w, double h, int f, int)
{
    const double cy = h / 2;
    // Blade.
    cairo_new_path(cr);
    cairo_move_to(cr, 70, cy - 12);
    cairo_line_to(cr, w - 30, cy - 12);
    cairo_line_to(cr, w - 8, cy);
    cairo_line_to(cr, w - 30, cy + 12);
    cairo_line_to(cr, 70, cy + 12);
    cairo_close_path(cr);
    part(cr, palette::steel.lighter(0.3));
    cairo_move_to(cr, 76, cy);
    cairo_line_to(cr, w - 24, cy);
    outline(cr, 3, palette::steel.darker(0.2));
    // Guard and grip.
    roundedRect(cr, 56, cy - 30, 16, 60, 6);
    part(cr, palette::yellow);
    roundedRect(cr, 14, cy - 9, 44, 18, 8);
    part(cr, palette::brown);
    circle(cr, 12, cy, 10);
    part(cr, palette::yellow, 4);
    if (f == 1) {
        // The second frame: a red ribbon flutters from the grip and the blade gleams.
        cairo_move_to(cr, 10, cy + 6);
        cairo_curve_to(cr, 0, cy + 30, 20, cy + 36, 6, cy + 40);
        outline(cr, 9, palette::red);
        for (double x : {w * 0.55, w * 0.8}) {
            sparkle(cr, x, cy - 18, 14);
            fillFlat(cr, palette::white);
            outline(cr, 2.5);
        }
    }
}

// Stacks three zigzag flames of the same width on one baseline, at heights 1, 0.72 and 0.44, so
// the darker layers show above the brighter ones.
void fireDecal(cairo_t* cr, double w, double h, int f, int n)
{
    const double t = double(f) / n;
    const Color outer[] = {palette::red, palette::orange, palette::yellow};
    for (int k = 0; k < 3; ++k) {
        const double s = 1.0 - k * 0.28;
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.1, h - 10);
        for (int i = 0; i <= 5; ++i) {
            const double x = w * (0.1 + 0.8 * i / 5.0);
            // The factor runs from 0.55 to 1, so at height 140 the tips of the tallest layer move
            // between y 66 and y 14. The 1.7 i term gives the tongues different phases. The
            // absolute value makes a tongue rise twice per loop, and the loop still closes.
            const double tip =
                h - 10 - (h - 24) * s * (0.55 + 0.45 * std::fabs(std::sin(i * 1.7 + t * 2 * kPi)));
            // The valley before a tip stays at 0.3 of the layer height, below the lowest tip
            // factor of 0.55, so a tongue never turns inside out.
            cairo_line_to(cr, x - w * 0.06, h - 10 - (h - 24) * s * 0.3);
            cairo_line_to(cr, x, tip);
        }
        cairo_line_to(cr, w * 0.9, h - 10);
        cairo_close_path(cr);
        part(cr, outer[k], k == 0 ? 5 : 3);
    }
}

// Draws around a local origin that is moved to (cx, cy) and turned there; a positive angle is
// clockwise on screen. The save and restore pair keeps this out of the caller's later drawing,
// such as the sparkle in thumbsUp. Some outline widths are fixed and do not follow s; both callers
// pass 1.
void glove(cairo_t* cr, double cx, double cy, double s, double angle, bool thumbUp)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // Cuff.
    roundedRect(cr, -26 * s, 34 * s, 52 * s, 30 * s, 10 * s);
    part(cr, palette::sky);
    if (thumbUp) {
        // A fist with its fingers curled to the right and the thumb up on the left.
        roundedRect(cr, -32 * s, -18 * s, 64 * s, 56 * s, 20 * s);
        part(cr, palette::white);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 6 * s, (-4 + i * 13) * s);
            cairo_line_to(cr, 30 * s, (-4 + i * 13) * s);
        }
        outline(cr, 3.5 * s);
        roundedRect(cr, -30 * s, -60 * s, 22 * s, 54 * s, 11 * s);
        part(cr, palette::white);
    } else {
        for (int i = 0; i < 4; ++i) {
            // The distance from 1.5 is 1.5, 0.5, 0.5, 1.5, which lowers the outer fingers by 12
            // and the middle ones by 4, so the tips form an arch.
            roundedRect(cr, (-32 + i * 16) * s, (-56 + std::abs(i - 1.5) * 8) * s, 16 * s, 50 * s, 8 * s);
            part(cr, palette::white, 4);
        }
        // The palm comes after the fingers to cover their lower ends, which reach at least 14
        // units below its top edge.
        roundedRect(cr, -34 * s, -16 * s, 68 * s, 54 * s, 20 * s);
        part(cr, palette::white);
        roundedRect(cr, 26 * s, -10 * s, 30 * s, 16 * s, 8 * s);
        part(cr, palette::white, 4);
    }
    cairo_restore(cr);
}

// With three frames the sine gives 0, 0.87 and -0.87, so the hand stands upright, leans about 17
// degrees right, then 17 degrees left.
void wavingHand(cairo_t* cr, double w, double h, int f, int n)
{
    const double a = std::sin(double(f) / n * 2 * kPi) * 0.35;
    glove(cr, w / 2, h * 0.55, 1.0, a, false);
}

// Frame 1 lifts the fist by 8, tilts it the other way and adds a sparkle; any other index gives
// the resting pose.
void thumbsUp(cairo_t* cr, double w, double h, int f, int)
{
    glove(cr, w / 2, h * 0.56 - (f == 1 ? 8 : 0), 1.0, f == 1 ? 0.1 : -0.05, true);
    if (f == 1) {
        sparkle(cr, w * 0.82, h * 0.2, 12);
        fillFlat(cr, palette::yellow);
        outline(cr, 2.5);
    }
}

void horn(cairo_t* cr, double w, double h, int f, int)
{
    const double cy = h / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, 20, cy - 10);
    cairo_line_to(cr, w * 0.55, cy - 14);
    cairo_curve_to(cr, w * 0.62, cy - 18, w * 0.66, cy - 40, w * 0.7, cy - 44);
    cairo_line_to(cr, w * 0.7, cy + 44);
    cairo_curve_to(cr, w * 0.66, cy + 40, w * 0.62, cy + 18, w * 0.55, cy + 14);
    cairo_line_to(cr, 20, cy + 10);
    cairo_close_path(cr);
    part(cr, palette::yellow);
    // The ellipse has the same centre line and half height, 44, as the flared end of the tube, so
    // it closes the bell exactly.
    ellipse(cr, w * 0.7, cy, 10, 44);
    part(cr, palette::orange, 4);
    circle(cr, 26, cy, 16);
    part(cr, palette::red);
    // Sound waves: one set per frame, alternating in size.
    for (int i = 1; i <= 2 + f; ++i) {
        cairo_arc(cr, w * 0.7, cy, 14 + i * 12, -0.6, 0.6);
        outline(cr, 4);
    }
}

// Horn, body, face and arm are painted in that order, so the body covers the horn's base. The
// index f counts from 0, so the blink is f == 1 and the raised arm f == 2.
void monster(cairo_t* cr, double w, double h, int f, int)
{
    const double cx = w / 2, cy = h * 0.58;
    // Horn and body.
    cairo_move_to(cr, cx - 10, cy - 50);
    cairo_line_to(cr, cx + 4, cy - 84);
    cairo_line_to(cr, cx + 14, cy - 48);
    cairo_close_path(cr);
    part(cr, palette::yellow, 4);
    // Six points as x, y pairs, running from the lower left over the top to the lower right. The
    // count passed to blob is the number of points, not of array elements.
    const double xy[] = {cx - 58, cy + 50, cx - 62, cy - 10, cx - 30, cy - 56,
                         cx + 30, cy - 56, cx + 62, cy - 10, cx + 58, cy + 50};
    blob(cr, xy, 6);
    fillRadial(cr, palette::lime, cx - 20, cy - 30, 90, 0.35);
    outline(cr, line::normal);
    // Eyes blink on frame 2, the arm waves on frame 3.
    if (f == 1) {
        cairo_move_to(cr, cx - 30, cy - 14);
        cairo_line_to(cr, cx - 10, cy - 14);
        cairo_move_to(cr, cx + 10, cy - 14);
        cairo_line_to(cr, cx + 30, cy - 14);
        outline(cr, 5);
    } else {
        eye(cr, cx - 20, cy - 14, 14, 0.3, 0);
        eye(cr, cx + 20, cy - 14, 14, 0.3, 0);
    }
    // cairo_arc joins a line from any current point, so the path must be empty before the mouth.
    // With y downwards, 0.2 to kPi - 0.2 is the lower part of the circle, and closing it makes a
    // flat-topped grin.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + 12, 22, 0.2, kPi - 0.2);
    cairo_close_path(cr);
    part(cr, palette::red.darker(0.2), 4);
    for (double x : {-8.0, 8.0}) {
        cairo_move_to(cr, cx + x - 5, cy + 16);
        cairo_line_to(cr, cx + x, cy + 26);
        cairo_line_to(cr, cx + x + 5, cy + 16);
        cairo_close_path(cr);
        fillFlat(cr, palette::white);
        // Without this the second tooth, and then the arm's stroke, would still carry the tooth
        // just filled.
        cairo_new_path(cr);
    }
    // Negative is up: the hand end moves from cy - 10 to cy - 40 while the shoulder stays put.
    const double armUp = f == 2 ? -30 : 0;
    cairo_move_to(cr, cx + 56, cy + 6);
    cairo_line_to(cr, cx + 80, cy - 10 + armUp);
    outline(cr, 14);
    // The same line again, 8 wide over 14, leaves a rim of 3 on both sides.
    cairo_move_to(cr, cx + 56, cy + 6);
    cairo_line_to(cr, cx + 80, cy - 10 + armUp);
    outline(cr, 8, palette::lime);
}

// Only the sideways look changes, left on frame 0 and right otherwise; the 0.1 keeps the gaze
// slightly lowered.
void googlyEyes(cairo_t* cr, double w, double h, int f, int)
{
    const double look = f == 0 ? -1 : 1;
    eye(cr, w * 0.3, h / 2, h * 0.4, look, 0.1);
    eye(cr, w * 0.72, h / 2, h * 0.4, look, 0.1);
}

void scratch(cairo_t* cr, double w, double h, int f, int)
{
    // Frame 0: claw marks; 1: a tiger paw reaching in; 2: the paw scratching.
    auto marks = [&](double alpha) {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, w * (0.3 + 0.15 * i), h * 0.2);
            cairo_curve_to(cr, w * (0.34 + 0.15 * i), h * 0.45, w * (0.28 + 0.15 * i), h * 0.65,
                           w * (0.22 + 0.15 * i), h * 0.85);
            outline(cr, 12, palette::ink.alpha(alpha));
            cairo_move_to(cr, w * (0.3 + 0.15 * i), h * 0.2);
            cairo_curve_to(cr, w * (0.34 + 0.15 * i), h * 0.45, w * (0.28 + 0.15 * i), h * 0.65,
                           w * (0.22 + 0.15 * i), h * 0.85);
            outline(cr, 5, palette::white.alpha(alpha));
        }
    };
    if (f == 0) {
        marks(1.0);
        return;
    }
    marks(0.5);
    // At height 150 the paw moves from y 48 to y 90, over the half-faded marks drawn just before.
    // Toes, claws and stripes are placed from py and move with it.
    const double py = f == 1 ? h * 0.32 : h * 0.6;
    circle(cr, w * 0.5, py, 30);
    fillRadial(cr, palette::orange, w * 0.45, py - 10, 40, 0.3);
    outline(cr, line::normal);
    for (int i = 0; i < 3; ++i) {
        circle(cr, w * (0.36 + 0.14 * i), py - 30, 11);
        part(cr, palette::orange, 4);
        cairo_move_to(cr, w * (0.36 + 0.14 * i), py - 40);
        cairo_line_to(cr, w * (0.36 + 0.14 * i) + 2, py - 54);
        outline(cr, 5, palette::white);
    }
    for (double x : {-12.0, 12.0}) {
        cairo_move_to(cr, w * 0.5 + x, py - 14);
        cairo_line_to(cr, w * 0.5 + x * 1.2, py + 14);
        outline(cr, 5, palette::ink);
    }
}

void spikes(cairo_t* cr, double w, double h, int f, int)
{
    roundedRect(cr, 8, h - 26, w - 16, 20, 8);
    part(cr, palette::darkGrey);
    const int n = 5;
    for (int i = 0; i < n; ++i) {
        // Spreads the spikes evenly between margins of 24: at width 210 they stand at 24, 64.5,
        // 105, 145.5 and 186.
        const double x = 24 + i * (w - 48) / (n - 1.0);
        cairo_move_to(cr, x - 16, h - 24);
        cairo_line_to(cr, x, 8);
        cairo_line_to(cr, x + 16, h - 24);
        cairo_close_path(cr);
        fillShadedX(cr, palette::steel, x - 16, x + 16, 0.35);
        outline(cr, 4);
        // Frame 0 lights spikes 0, 2 and 4, frame 1 lights 1 and 3, so the gleam hops between
        // neighbours.
        if ((i + f) % 2 == 0) {
            sparkle(cr, x - 3, 20, 9);
            fillFlat(cr, palette::white);
            cairo_new_path(cr);
        }
    }
}

// The picture's origin is moved to the hinge, so the feathers start at (0, 0) and the whole wing
// turns about that point. The hinge cap is drawn after the restore, in picture coordinates, to
// cover the feather roots.
void wing(cairo_t* cr, double w, double h, int f, int n)
{
    // Flap: the wing tip swings up and down through one cycle over the frames.
    const double p = double(f) / n;
    const double a = std::sin(p * 2 * kPi) * 0.35;
    // Feathers spread on the way down and fold on the way up, so the two
    // passes through the same angle look different.
    const double spread = 1.0 + 0.25 * std::cos(p * 2 * kPi);
    const double bx = 26, by = h * 0.7;
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    cairo_rotate(cr, -0.15 + a);
    for (int k = 0; k < 4; ++k) {
        // These turns add up, as nothing is restored inside the loop: the feathers stand at 0, 1,
        // 3 and 6 times 0.06 * (spread - 1). The last one is therefore at most 0.09 radians, about
        // 5 degrees, off the first, and a spread below 1 turns it the other way.
        cairo_rotate(cr, 0.06 * (spread - 1.0) * k);
        // Feathers shrink from 0.76 to 0.37 of the width and the short ones lie on top, so the
        // long ones show beyond them.
        const double len = w * (0.76 - 0.13 * k);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, len * 0.3, -h * 0.5 + k * 12, len * 0.8, -h * 0.4 + k * 14, len,
                       -h * 0.22 + k * 16);
        cairo_curve_to(cr, len * 0.7, -h * 0.05 + k * 12, len * 0.4, 8, 0, 10);
        cairo_close_path(cr);
        part(cr, k % 2 ? palette::white : palette::sky.lighter(0.5), 4);
    }
    cairo_restore(cr);
    circle(cr, bx, by, 12);
    part(cr, palette::yellow, 4);
}

void spinner(cairo_t* cr, double w, double h, int f, int n)
{
    const double cx = w / 2, cy = h / 2, r = w * 0.44;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // With five frames a step is 12 degrees, and the star outline repeats after 60.
    cairo_rotate(cr, double(f) / n * 2 * kPi / 6); // six points: a sixth of a turn per loop
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        // Even corners lie on the outer radius and odd ones at 0.45 of it, so twelve corners make
        // six points.
        const double rr = i % 2 ? r * 0.45 : r;
        if (i == 0)
            cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
        else
            cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
    }
    cairo_close_path(cr);
    fillRadial(cr, palette::steel, -10, -10, r * 1.3, 0.4);
    outline(cr, line::normal);
    circle(cr, 0, 0, r * 0.22);
    part(cr, palette::red, 4);
    cairo_restore(cr);
}

// The poses are tied to indices 0 to 4 and the frame count is ignored, so a longer sequence would
// repeat the resting pose at its end.
void cannon(cairo_t* cr, double w, double h, int f, int n)
{
    // A toy turret: the barrel recoils and puffs a star on frames 1-3.
    const double recoil = f == 1 ? 10 : f == 2 ? 6 : f == 3 ? 2 : 0;
    roundedRect(cr, 20, h * 0.55, w * 0.5, h * 0.35, 16);
    part(cr, palette::green.darker(0.1));
    for (int i = 0; i < 3; ++i) {
        circle(cr, 44 + i * 30, h * 0.88, 12);
        part(cr, palette::darkGrey, 4);
    }
    cairo_new_path(cr);
    // From kPi to 2 * kPi is the upper half circle when y points down; closing it gives the dome
    // its flat base on the hull.
    cairo_arc(cr, w * 0.3, h * 0.56, w * 0.16, kPi, 2 * kPi);
    cairo_close_path(cr);
    part(cr, palette::green);
    roundedRect(cr, w * 0.36 - recoil, h * 0.34, w * 0.38, 22, 8);
    part(cr, palette::green.darker(0.2));
    if (f == 4) {
        // A last wisp of smoke at the muzzle.
        circle(cr, w * 0.78, h * 0.36, 7);
        fillFlat(cr, palette::white.alpha(0.8));
        outline(cr, 2, palette::grey);
    }
    if (f >= 1 && f <= 3) {
        // Puff and star shrink together: the puff's radius goes 22, 17.6, 11 and the star's 16,
        // 12.8, 8.
        const double s = f == 1 ? 1.0 : f == 2 ? 0.8 : 0.5;
        circle(cr, w * 0.84, h * 0.38, 22 * s);
        fillFlat(cr, palette::white);
        outline(cr, 3);
        star(cr, w * 0.84, h * 0.38, 16 * s);
        part(cr, palette::yellow, 3);
    }
    (void)n;
}

// Both ends are included, so 1 and 5 give five names, and a greater than b gives an empty list.
// fmt must hold exactly one int conversion such as %d, and a name longer than 95 characters would
// be cut.
std::vector<std::string> seq(const std::string& fmt, int a, int b)
{
    std::vector<std::string> v;
    for (int i = a; i <= b; ++i) {
        char buf[96];
        std::snprintf(buf, sizeof buf, fmt.c_str(), i);
        v.push_back(buf);
    }
    return v;
}

// The position in this list, counted from 1, becomes the number in the job name, the dragged
// picture and the panel tile. Inserting or reordering entries renumbers those files, so new ones
// belong at the end. Names that do not count up with the frames are written out instead of using
// seq.
std::vector<AddOn> catalogue()
{
    return {
        {220, 120, seq("AV_AOBJ_BOOSTER%d_IPAD.png", 1, 5), rocket},
        {190, 110, seq("AV_AOBJ_BOOSTER%d_IPAD2.png", 1, 3), jet},
        {200, 160, seq("AV_AOBJ_BOOSTER%d_IPAD3.png", 1, 7), turbo},
        {240, 100, {"AV_AOBJ_SWORD_IPAD.png", "AV_AOBJ_BLOOD_IPAD.png"}, sword},
        {180, 140, seq("AV_AOBJ_FIRE%d_IPAD.png", 1, 5), fireDecal},
        {150,
         160,
         {"AV_AOBJ_HAND1_IPAD.png", "AV_AOBJ_HAND2_IPAD.png", "AV_AOBJ_HAND3_IPAD.png"},
         wavingHand},
        {190, 120, {"AV_AOBJ_HORN1_IPAD.png", "AV_AOBJ_HORN2_IPAD.png"}, horn},
        {180,
         180,
         {"AV_AOBJ_MONSTER1_IPAD.png", "AV_AOBJ_MONSTER2_IPAD.png", "AV_AOBJ_MONSTER3_IPAD.png"},
         monster},
        {170, 90, {"AV_AOBJ_EYE1_IPAD.png", "AV_AOBJ_EYE2_IPAD.png"}, googlyEyes},
        {170,
         150,
         {"AV_AOBJ_CAR SCRACH_IPAD3.png", "AV_AOBJ_HAND2_IPAD3.png", "AV_AOBJ_HAND_IPAD3.png"},
         scratch},
        {140, 160, {"AV_AOBJ_HAND1_IPAD2.png", "AV_AOBJ_HAND2_IPAD2.png"}, thumbsUp},
        {210, 80, {"AV_AOBJ_NAIL1_IPAD.png", "AV_AOBJ_NAIL2_IPAD.png"}, spikes},
        {200, 160, seq("AV_AOBJ_WING%d_IPAD.png", 1, 6), wing},
        {150, 150, seq("AV_AOBJ_NAIL%d_IPAD2.png", 1, 5), spinner},
        {210, 130, seq("AV_AOBJ_TANK%d_IPAD.png", 1, 5), cannon},
    };
}

} // namespace

void registerAddOnAssets(Studio& studio)
{
    const auto all = catalogue();
    for (size_t k = 0; k < all.size(); ++k) {
        // The job captures only the index and builds the list again, so it holds no reference to
        // all and can still run after this function has returned. This relies on catalogue()
        // giving the same order on each call.
        studio.add("accessories add-on " + std::to_string(k + 1), [k](Output& out) {
            const AddOn a = catalogue()[k];
            const int n = int(a.frames.size());
            for (int f = 0; f < n; ++f) {
                Canvas c(a.w, a.h);
                a.draw(c.cr(), a.w, a.h, f, n);
                out.png(a.frames[f], c);
            }
            // The dragged picture: the first frame at full size.
            {
                Canvas c(a.w, a.h);
                a.draw(c.cr(), a.w, a.h, 0, n);
                out.png("AV_Hidden_Thumb_Object_" + std::to_string(k + 1) + ".png", c);
            }
            // The panel tile: the add-on scaled into a 200 x 136 card.
            Canvas t(200, 136);
            cairo_t* cr = t.cr();
            roundedRect(cr, 6, 6, 188, 124, 24);
            fillShaded(cr, palette::purple.lighter(0.6), 6, 130, 0.15);
            outline(cr, line::normal);
            // The smaller ratio fits the add-on into 160 x 106 without distortion. The rocket, 220
            // x 120, gets min(0.727, 0.883) = 0.727 and becomes 160 x 87, placed at (20, 24.4).
            const double s = std::min(160.0 / a.w, 106.0 / a.h);
            cairo_save(cr);
            // Moving comes before scaling so that the offset counts in card pixels. The drawing
            // still receives its full size, and its outlines get thinner along with the shapes.
            cairo_translate(cr, 100 - a.w * s / 2, 68 - a.h * s / 2);
            cairo_scale(cr, s, s);
            a.draw(cr, a.w, a.h, 0, n);
            cairo_restore(cr);
            out.png("Animated_Object_Thumb_" + std::to_string(k + 1) + ".png", t);
        });
    }
}

} // namespace assetgen
