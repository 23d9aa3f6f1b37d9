// The desktop icon: a little red car in front of the garage's half-open
// shutter, on a sky-blue tile. One drawing in a 512-unit square serves every
// size: the hicolor PNGs (48 to 512 px) and the scalable SVG. Outlines keep at
// least a pixel and a bit at the small sizes so the shapes stay apart.
// The browser's app icons are the same drawing, full bleed (IconArt.hpp).
#include "IconArt.hpp"
#include "Registry.hpp"
#include "Style.hpp"
#include "UiKit.hpp"

#include <cairo-svg.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace assetgen
{

namespace
{

constexpr double kUnits = 512;
constexpr int kPngSizes[] = {48, 64, 128, 256, 512};

// The full-bleed icon's scene: shrunk about this point of the tile's drawing,
// which lands on the square's centre, so the car and the star over the door
// sit inside the central circle a launcher's mask always keeps.
constexpr double kBleedScale = 0.86;
constexpr double kBleedCentreY = 300;

class IconPainter
{
  public:
    IconPainter(cairo_t* cr, double pixels) : m_cr(cr), m_pixels(pixels), m_scale(pixels / kUnits) {}

    void draw()
    {
        cairo_t* cr = m_cr;
        cairo_save(cr);
        cairo_scale(cr, m_scale, m_scale);
        tile();
        cairo_save(cr);
        tilePath();
        cairo_clip(cr);
        facade();
        shutter();
        road();
        cairo_restore(cr);
        tilePath();
        outline(cr, line(16));
        car();
        cairo_restore(cr);
    }

    void drawFullBleed()
    {
        cairo_t* cr = m_cr;
        cairo_save(cr);
        cairo_scale(cr, m_scale, m_scale);
        // The road runs past the edges: keep it on the square wherever it is drawn.
        cairo_rectangle(cr, 0, 0, kUnits, kUnits);
        cairo_clip_preserve(cr);
        fillShaded(cr, palette::sky, 0, kUnits, 0.22);
        cairo_new_path(cr);
        cairo_translate(cr, kUnits / 2, kUnits / 2);
        cairo_scale(cr, kBleedScale, kBleedScale);
        cairo_translate(cr, -kUnits / 2, -kBleedCentreY);
        // Outlines keep their least width in pixels of the shrunk drawing.
        m_scale = m_pixels / kUnits * kBleedScale;
        m_roadReach = (kUnits / 2) / kBleedScale;
        facade();
        shutter();
        road();
        car();
        m_scale = m_pixels / kUnits;
        cairo_restore(cr);
    }

  private:
    // An outline width in units, never thinner than 1.3 pixels.
    double line(double units) const { return std::max(units, 1.3 / m_scale); }

    void tilePath() const { roundedRect(m_cr, 22, 22, 468, 468, 96); }

    void tile() const
    {
        tilePath();
        fillShaded(m_cr, palette::sky, 22, 490, 0.22);
        cairo_new_path(m_cr);
    }

    void facade() const
    {
        cairo_t* cr = m_cr;
        // Brick wall with a few rows of mortar, like the start screen's.
        const Color brick = Color::hex(0xE06A4A);
        cairo_rectangle(cr, 60, 120, 392, 320);
        fillShaded(cr, brick, 120, 440, 0.12);
        // Below about 100 pixels the joints would only be noise: plain brick.
        if (m_scale * kUnits >= 100) {
            cairo_save(cr);
            cairo_clip_preserve(cr);
            setColor(cr, brick.darker(0.25));
            cairo_set_line_width(cr, line(5));
            cairo_new_path(cr);
            for (double y = 160; y < 440; y += 40) {
                cairo_move_to(cr, 60, y);
                cairo_line_to(cr, 452, y);
                const double shift = (int(y / 40) % 2) ? 0 : 24;
                for (double x = 36 + shift; x < 452; x += 48) {
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x, y + 40);
                }
            }
            cairo_stroke(cr);
            cairo_restore(cr);
            cairo_rectangle(cr, 60, 120, 392, 320);
        }
        outline(cr, line(12));
        // The navy band of the start screen's lintel, with its yellow star.
        roundedRect(cr, 40, 84, 432, 74, 24);
        paintShape(cr, palette::navy, line(12));
        star(cr, 256, 121, 34, 0.5);
        paintShape(cr, palette::yellow, line(7));
    }

    void shutter() const
    {
        cairo_t* cr = m_cr;
        // The opening: dark inside, the steel frame round it.
        roundedRect(cr, 118, 176, 276, 270, 14);
        paintShape(cr, palette::steel, line(12));
        cairo_rectangle(cr, 140, 196, 232, 250);
        fillShaded(cr, palette::ink.lighter(0.28), 196, 446, 0.15);
        cairo_new_path(cr);
        // A warm lamp glow inside, so the garage looks open and welcoming.
        cairo_pattern_t* glow = cairo_pattern_create_radial(256, 330, 10, 256, 330, 120);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.93, 0.6, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.93, 0.6, 0);
        cairo_set_source(cr, glow);
        cairo_rectangle(cr, 140, 196, 232, 250);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        // The curtain, half rolled up: three slats and the bottom bar.
        for (int i = 0; i < 3; ++i) {
            const double y = 196 + i * 30;
            roundedRect(cr, 144, y, 224, 30, 7);
            fillShaded(cr, Color::hex(0xC9D6E3), y, y + 30, 0.25);
            outline(cr, line(6));
        }
        roundedRect(cr, 138, 284, 236, 40, 10);
        fillShaded(cr, Color::hex(0x8CA3BD), 284, 324, 0.2);
        outline(cr, line(10));
        roundedRect(cr, 216, 296, 80, 16, 8);
        paintShape(cr, palette::yellow, line(6));
    }

    void road() const
    {
        cairo_t* cr = m_cr;
        if (m_roadReach > 0) {
            // Full bleed: the road runs out of both sides and the bottom.
            const double left = kUnits / 2 - m_roadReach, bottom = kBleedCentreY + m_roadReach;
            cairo_rectangle(cr, left - 20, 430, 2 * m_roadReach + 40, bottom - 430 + 20);
        } else {
            cairo_rectangle(cr, 0, 430, 512, 90);
        }
        fillShaded(cr, palette::darkGrey.lighter(0.15), 430, 500, 0.1);
        outline(cr, line(12));
        for (double x : {-120.0, 40.0, 200.0, 360.0, 520.0}) {
            if (m_roadReach == 0 && (x < 0 || x > 400)) continue; // the tile shows three

            roundedRect(cr, x, 462, 100, 14, 7);
            fillFlat(cr, palette::yellow);
            cairo_new_path(cr);
        }
    }

    void car() const
    {
        cairo_t* cr = m_cr;
        const double lw = line(13);
        floorShadow(cr, 256, 458, 170, 18, 0.3);
        // Cabin and its window, with two friendly eyes looking out.
        cairo_move_to(cr, 152, 346);
        cairo_curve_to(cr, 172, 270, 200, 256, 256, 256);
        cairo_curve_to(cr, 312, 256, 340, 270, 360, 346);
        cairo_close_path(cr);
        paintShape(cr, palette::red, lw);
        cairo_move_to(cr, 182, 342);
        cairo_curve_to(cr, 196, 292, 214, 280, 256, 280);
        cairo_curve_to(cr, 298, 280, 316, 292, 330, 342);
        cairo_close_path(cr);
        fillShaded(cr, palette::glass, 280, 342, 0.2);
        outline(cr, line(8));
        for (double x : {230.0, 282.0}) {
            ellipse(cr, x, 314, 13, 16);
            fillFlat(cr, palette::white);
            outline(cr, line(5));
            circle(cr, x + 3, 317, 7);
            fillFlat(cr, palette::ink);
            cairo_new_path(cr);
        }
        // Body, with a gloss streak, headlights and a smiling bumper.
        roundedRect(cr, 92, 334, 328, 82, 36);
        paintShape(cr, palette::red, lw);
        gloss(cr, 124, 346, 140, 16, 0.5);
        for (double x : {118.0, 394.0}) {
            circle(cr, x, 372, 15);
            fillFlat(cr, palette::yellow.lighter(0.3));
            outline(cr, line(6));
        }
        cairo_move_to(cr, 226, 384);
        cairo_curve_to(cr, 240, 398, 272, 398, 286, 384);
        outline(cr, line(8));
        // Wheels.
        for (double x : {160.0, 352.0}) {
            circle(cr, x, 420, 40);
            fillFlat(cr, palette::tyre);
            outline(cr, lw);
            circle(cr, x, 420, 17);
            fillShaded(cr, palette::steel, 403, 437, 0.3);
            outline(cr, line(5));
        }
    }

    cairo_t* m_cr;
    double m_pixels;
    double m_scale;
    double m_roadReach = 0; // units from the centre to the square's edge, full bleed only
};

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string iconSvg()
{
    std::string svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendToString, &svg, kUnits, kUnits);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    IconPainter(cr, kUnits).draw();
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface); // writes the document's end
    const cairo_status_t surfaceStatus = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS || surfaceStatus != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("the SVG icon could not be drawn");
    return svg;
}

} // namespace

void drawFullBleedIcon(cairo_t* cr, double pixels) { IconPainter(cr, pixels).drawFullBleed(); }

void registerIconAssets(Studio& studio)
{
    studio.add("icon", [](Output& out) {
        for (int size : kPngSizes) {
            Canvas c(size, size);
            IconPainter(c.cr(), size).draw();
            out.png("garage_icon_" + std::to_string(size) + ".png", c);
        }
        out.text("garage_icon.svg", iconSvg());
    });
}

} // namespace assetgen
