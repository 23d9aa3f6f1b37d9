// The browser page's pictures: the installable app's icons (the desktop icon's
// drawing, full bleed, so a launcher may cut it to any mask) and the picture
// the page lays over the game while a phone is held upright. That one has no
// words, it must speak to a child who cannot read: on the left the phone
// upright, the game small between black bars; a big arrow turning over to the
// right; there the same phone lying down, the game filling its screen.
// Every shape wears a white sticker rim, so it stands out on the page's dark
// blue as well as on a light background.
#include "IconArt.hpp"
#include "Registry.hpp"
#include "Style.hpp"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace assetgen
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr int kIconSizes[] = {192, 512};
constexpr int kTurnSize = 512;

// The phone's long and short sides and corner; both phones stand on y = 444.
constexpr double kLong = 244, kShort = 140, kCorner = 26;
constexpr double kUprightX = 104, kUprightY = 444 - kLong / 2;
constexpr double kLyingX = 370, kLyingY = 444 - kShort / 2;
constexpr double kRim = 26, kInk = 10;
const Color kRimColor = palette::white.alpha(0.92);

void rim(cairo_t* cr, double width = kRim)
{
    setColor(cr, kRimColor);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
}

// One phone centred on (cx, cy), upright or lying with its top to the right
// (turned clockwise, the way the arrow goes). Its screen shows the game: small
// between dark bars when upright, filling the screen when lying.
void phone(cairo_t* cr, double cx, double cy, bool lying)
{
    const double w = lying ? kLong : kShort, h = lying ? kShort : kLong;
    const double x = cx - w / 2, y = cy - h / 2;
    roundedRect(cr, x, y, w, h, kCorner);
    rim(cr);
    fillShadedX(cr, palette::blue, x, x + w, 0.22);
    outline(cr, kInk);

    // The screen: a thin border on the long sides, room for the earpiece and
    // the button at the ends.
    const double side = 14, end = 34;
    const double sx = x + (lying ? end : side), sy = y + (lying ? side : end);
    const double sw = w - 2 * (lying ? end : side), sh = h - 2 * (lying ? side : end);
    roundedRect(cr, sx, sy, sw, sh, 8);
    fillFlat(cr, palette::ink.lighter(0.1));
    cairo_save(cr);
    cairo_clip(cr);
    if (lying) {
        // The scene as wide as the screen, the car at its middle.
        cairo_translate(cr, sx, sy + sh / 2 - sw * 0.6);
        drawFullBleedIcon(cr, sw);
    } else {
        cairo_translate(cr, sx, sy + (sh - sw) / 2);
        drawFullBleedIcon(cr, sw);
    }
    cairo_restore(cr);
    roundedRect(cr, sx, sy, sw, sh, 8);
    outline(cr, 5);
    gloss(cr, x + 16, y + 10, lying ? 90 : 56, 10, 0.5);

    // The earpiece at the top end, the round button at the bottom end.
    const double ex = lying ? x + w - end / 2 : cx, ey = lying ? cy : y + end / 2;
    roundedRect(cr, ex - (lying ? 5 : 22), ey - (lying ? 22 : 5), lying ? 10 : 44, lying ? 44 : 10, 5);
    fillFlat(cr, palette::navy);
    outline(cr, 4);
    circle(cr, lying ? x + end / 2 : cx, lying ? cy : y + h - end / 2, 9);
    fillFlat(cr, palette::navy.lighter(0.2));
    outline(cr, 4);
}

// A fat yellow arrow arching clockwise from over the upright phone's top to
// just above the lying phone, its head pointing down at it.
void turnArrow(cairo_t* cr)
{
    const double cx = 250, cy = 318, radius = 196, half = 22, wing = 24, head = 64;
    const double a0 = -142 * kPi / 180, a1 = -30 * kPi / 180;
    auto at = [&](double r, double a) { return std::pair{cx + r * std::cos(a), cy + r * std::sin(a)}; };
    // The clockwise tangent at the arrow's end, for the head's tip.
    const double tx = -std::sin(a1), ty = std::cos(a1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius + half, a0, a1);
    const auto [ox, oy] = at(radius + half + wing, a1);
    cairo_line_to(cr, ox, oy);
    const auto [mx, my] = at(radius, a1);
    cairo_line_to(cr, mx + tx * head, my + ty * head);
    const auto [ix, iy] = at(radius - half - wing, a1);
    cairo_line_to(cr, ix, iy);
    cairo_arc_negative(cr, cx, cy, radius - half, a1, a0);
    // A round tail.
    const auto [px, py] = at(radius, a0);
    cairo_arc(cr, px, py, half, a0 + kPi, a0 + 2 * kPi);
    cairo_close_path(cr);
    rim(cr);
    fillShaded(cr, palette::yellow, cy - radius - half, cy - radius * 0.3, 0.25);
    outline(cr, kInk);
    // A white streak along the arc, the game's gloss on a curved shape.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 7);
    setColor(cr, palette::white.alpha(0.6));
    cairo_arc(cr, cx, cy, radius + half * 0.45, a0 + 0.15, a1 - 0.35);
    cairo_stroke(cr);
}

// Two twinkles by the lying phone: that is the good way round.
void twinkles(cairo_t* cr)
{
    for (auto [x, y, r] : {std::tuple{232.0, 330.0, 24.0}, std::tuple{304.0, 256.0, 19.0}}) {
        sparkle(cr, x, y, r);
        rim(cr, 14);
        cairo_new_path(cr);
        sparkle(cr, x, y, r);
        paintShape(cr, palette::yellow, 5);
    }
}

void drawTurnDevice(cairo_t* cr)
{
    cairo_save(cr);
    cairo_translate(cr, -8, -16); // as far from the left as from the right edge, from the top as the bottom
    phone(cr, kUprightX, kUprightY, false);
    phone(cr, kLyingX, kLyingY, true);
    twinkles(cr);
    turnArrow(cr);
    cairo_restore(cr);
}

// A review picture beside the contact sheets: the turn picture on the page's
// dark blue, and the app icon as launchers cut it (a circle, a rounded
// square), with the circle a mask always keeps dashed over the uncut icon.
void writeReview(const std::string& outDir)
{
    namespace fs = std::filesystem;
    constexpr int page = 560, icon = 192, gap = 24;
    Canvas c(page + 3 * (icon + gap) + gap, page);
    cairo_t* cr = c.cr();
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
    cairo_paint(cr);
    setColor(cr, Color::hex(0x1D2A3A));
    cairo_rectangle(cr, 0, 0, page, page);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, (page - kTurnSize) / 2.0, (page - kTurnSize) / 2.0);
    drawTurnDevice(cr);
    cairo_restore(cr);
    for (int k = 0; k < 3; ++k) {
        const double x = page + gap + k * (icon + gap), y = (page - icon) / 2.0;
        cairo_save(cr);
        if (k == 0) circle(cr, x + icon / 2.0, y + icon / 2.0, icon / 2.0);
        if (k == 1) roundedRect(cr, x, y, icon, icon, icon * 0.22);
        if (k < 2) cairo_clip(cr);
        cairo_translate(cr, x, y);
        drawFullBleedIcon(cr, icon);
        cairo_restore(cr);
    }
    const double dash[] = {8, 6};
    cairo_set_dash(cr, dash, 2, 0);
    circle(cr, page + gap + 2 * (icon + gap) + icon / 2.0, page / 2.0, icon * 0.4);
    outline(cr, 2, palette::white);
    fs::create_directories(outDir + "/contact");
    const std::string path = outDir + "/contact/web_page.png";
    cairo_surface_flush(c.surface());
    if (cairo_surface_write_to_png(c.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

void registerWebAssets(Studio& studio)
{
    studio.add("web icon", [](Output& out) {
        for (int size : kIconSizes) {
            Canvas c(size, size);
            drawFullBleedIcon(c.cr(), size);
            out.png("web_icon_" + std::to_string(size) + ".png", c);
        }
    });
    studio.add("web turn device", [](Output& out) {
        Canvas c(kTurnSize, kTurnSize);
        drawTurnDevice(c.cr());
        out.png("turn_device.png", c);
    });
    studio.add("web page review", [outDir = studio.outDir()](Output&) { writeReview(outDir); });
}

} // namespace assetgen
