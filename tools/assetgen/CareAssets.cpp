// The care screen's frame: the shared garage background, the chain with the six
// activity buttons, the swinging NEXT sign, the back button and the red point.
//
// The activity buttons stand at design y 725 (675 + 50 window pixels) under a
// chain at y 740, 175 units apart: each is a 150 x 150 picture whose disc
// (radius 60) hangs in front of the chain; its top 32 pixels are above the
// window edge. The NEXT sign hangs from its top edge at (953, 311).
#include "CareTools.hpp"
#include "Registry.hpp"
#include "UiKit.hpp"

#include <cmath>

namespace assetgen
{

void drawGarageBackground(Canvas& c);

namespace
{
constexpr double kPi = 3.14159265358979323846;

void chain(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double y = c.height() / 2.0;
    // Oval links, alternating face-on and edge-on.
    for (double x = -10; x < c.width() + 20; x += 26) {
        const bool face = int(std::lround(x / 26)) % 2 == 0;
        if (face) {
            roundedRect(cr, x - 16, y - 10, 32, 20, 10);
            setColor(cr, palette::ink);
            cairo_set_line_width(cr, 9);
            cairo_stroke_preserve(cr);
            setColor(cr, palette::steel);
            cairo_set_line_width(cr, 4.5);
            cairo_stroke(cr);
        } else {
            roundedRect(cr, x - 16, y - 4, 32, 8, 4);
            fillShaded(cr, palette::steel, y - 4, y + 4, 0.3);
            outline(cr, 3);
        }
    }
}

void nextSign(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width();
    // Hook and two strings.
    circle(cr, w / 2, 10, 7);
    fillFlat(cr, palette::steel);
    outline(cr, 3);
    cairo_move_to(cr, w / 2, 12);
    cairo_line_to(cr, 26, 58);
    cairo_move_to(cr, w / 2, 12);
    cairo_line_to(cr, w - 26, 58);
    outline(cr, 4, palette::brown.darker(0.3));
    // Board.
    roundedRect(cr, 8, 52, w - 16, 126, 22);
    setColor(cr, palette::ink.alpha(0.3));
    cairo_fill(cr);
    roundedRect(cr, 8, 48, w - 16, 126, 22);
    fillShaded(cr, palette::green, 48, 174, 0.3);
    outline(cr, line::thick);
    roundedRect(cr, 18, 58, w - 36, 106, 16);
    setColor(cr, palette::white.alpha(0.45));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    label(cr, "NEXT", w / 2, 86, 36, palette::white, palette::ink, w - 40);
    // Big arrow under the word.
    cairo_save(cr);
    drawIcon(cr, Icon::Next, w / 2, 136, 70, palette::yellow);
    cairo_restore(cr);
    gloss(cr, 24, 54, w - 48, 18, 0.35);
}

} // namespace

void registerCareAssets(Studio& studio)
{
    registerCareToolAssets(studio);
    registerInteriorAssets(studio);
    registerSparkleAssets(studio);
    registerRefillAssets(studio);
    studio.add("care background", [](Output& out) {
        Canvas c(2048, 768);
        drawGarageBackground(c);
        out.png("CARE_ACCE_VIEW_BG_LEVELED.png", c);
    });
    studio.add("care chain", [](Output& out) {
        Canvas c(1040, 40);
        chain(c);
        out.png("CHAIN_FOR-BUTTONS.png", c);
    });
    studio.add("care activity buttons", [](Output& out) {
        out.png("CV_MB_WASH.png", hangingButton(palette::sky, tools::washIcon));
        out.png("CV_MB_DENT_REMOVER.png", hangingButton(palette::orange, tools::dentIcon));
        out.png("CV_MB_INSIDE_CLEAN.png", hangingButton(palette::purple, tools::vacuumIcon));
        out.png("CV_MB_AIR_PUMP.png", hangingButton(palette::green, tools::pumpIcon));
        out.png("CV_MB_OIL_FILL.png", hangingButton(palette::yellow.darker(0.05), tools::oilIcon));
        out.png("CV_MB_FUEL_FILL.png", hangingButton(palette::red, tools::fuelIcon));
    });
    studio.add("care next sign", [](Output& out) {
        Canvas c(140, 190);
        nextSign(c);
        out.png("CV_MB_NEXT_BUTTON.png", c);
    });
    studio.add("care back button", [](Output& out) {
        out.png("BACK_BUTTON.png", roundButtonCanvas(130, palette::red, Icon::Back, 0.95));
    });
    studio.add("care red point", [](Output& out) {
        Canvas c(40, 40);
        cairo_t* cr = c.cr();
        circle(cr, 20, 20, 15);
        fillRadial(cr, palette::red, 15, 14, 18, 0.4);
        outline(cr, 3.5);
        circle(cr, 15, 15, 4);
        fillFlat(cr, palette::white.alpha(0.8));
        cairo_new_path(cr);
        out.png("red_point.png", c);
    });
}

} // namespace assetgen
